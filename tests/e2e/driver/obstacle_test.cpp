// A new player's truck driven by the keys into what stands beside its way: a job trailer waiting in the
// trader's yard at a career's start, and the truck dealer's showroom beside Brenmoor's south street,
// near where a free game starts. Each stops the truck against it while Up is held, and the truck backs away from it
// again. A trailer hitched and let go at once still lets the truck drive out from under it. The company's headquarters
// beside a career's start is only drawn: the truck drives into it. Where the truck and the obstacle stand is read from
// what the model library drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"

namespace {

// How far the truck's drawn box may reach into the obstacle's drawn box in the ground plane: the boxes
// are upright round parts that the truck meets at an angle, and the drawn parts reach a little beyond
// the collision shapes.
constexpr float most_reach_in = 60.0f;
// How near the truck's drawn box comes to the obstacle's when it stands against it.
constexpr float least_reach_in = -40.0f;

class obstacle_test : public drive_fixture_t {
protected:
    // Runs a frame and follows the truck; false when the game ended or the truck was not drawn.
    bool step() { return game_.frame() && tracker_->update(); }

    // Follows the truck from where the game placed it, seen from behind.
    void follow_truck()
    {
        tracker_ = placed_truck(&make_);
        ASSERT_TRUE(tracker_) << log_tail();
        tap("2");
        ASSERT_TRUE(frames(10));
        ASSERT_TRUE(step());
    }

    // The drawn box of the truck's own models in the newest frame.
    drawn_box_t truck_box() const
    {
        return drawn_box_near("/makes/truck/" + make_ + "/", tracker_->pose().position, 1000.0f);
    }

    // Follows `line` (the closed-loop driver at a slow pace), then keeps Up held for 4 s more, the wheel
    // let go: the truck must never reach into the obstacle (the drawn parts
    // of the models whose paths start with `obstacle_path`, within `obstacle_reach` of `obstacle_at`),
    // and must end standing against it. A screenshot is kept under `shots`.
    void push_into(const std::vector<route_point_t>& line, const std::string& obstacle_path, const vec3_t& obstacle_at,
                   const float obstacle_reach, const char* shots)
    {
        route_driver_t::settings_t settings;
        settings.top_speed = 4.0f;
        route_driver_t driver(line, settings);
        const float dt = static_cast<float>(game_.frame_seconds());
        const int per_second = static_cast<int>(1.0f / dt);
        const int driven = 40 * per_second;
        const int pushed = 4 * per_second;
        std::vector<vec3_t> seen;
        float into = 0.0f;
        // Where the obstacle was last drawn: a view that looks away from it draws none.
        drawn_box_t obstacle = drawn_box_near(obstacle_path, obstacle_at, obstacle_reach);
        ASSERT_FALSE(obstacle.empty()) << "the obstacle is not drawn";
        for (int i = 0; i < driven + pushed; ++i) {
            ASSERT_TRUE(step());
            if (i < driven) {
                driver.step(tracker_->pose(), dt);
            } else if (i == driven) {
                driver.release_keys();
                hold_key("up", true);
            }
            seen.push_back(tracker_->pose().position);
            const drawn_box_t drawn = drawn_box_near(obstacle_path, obstacle_at, obstacle_reach);
            if (!drawn.empty())
                obstacle = drawn;
            into = truck_box().ground_overlap(obstacle);

            ASSERT_LT(into, most_reach_in) << "frame " << i << ": the truck reaches into the obstacle, at "
                                           << tracker_->pose().position.x << " " << tracker_->pose().position.z;
        }
        tap("F10");
        ASSERT_TRUE(frames(30));
        hold_key("up", false);
        keep_screenshots(shots);
        EXPECT_GT(into, least_reach_in) << "the truck does not reach the obstacle";
        EXPECT_LT(ground_distance(seen.back(), seen[seen.size() - 3 * per_second]), 30.0f)
            << "the truck does not stand at the obstacle, at " << seen.back().x << " " << seen.back().z;
    }

    // Backs for 3 s: the truck must come free of the obstacle.
    void back_away()
    {
        const vec3_t stood = tracker_->pose().position;
        hold_key("down", true);
        for (int i = 0; i < 180; ++i)
            ASSERT_TRUE(step());
        hold_key("down", false);
        EXPECT_GT(ground_distance(tracker_->pose().position, stood), 150.0f) << "the truck does not come away";
    }

    // A new career in Brenmoor, its truck in Tarsk Quarry's yard ahead of the trailers waiting there,
    // followed; the trailer waiting nearest it in `waiting_` and the one farthest to its left in
    // `leftmost_` once the yard's trailers are placed and faded in, a few seconds in.
    void start_career_at_the_quarry()
    {
        std::string error;
        ASSERT_TRUE(start_career(nullptr, "Brenmoor", error)) << error;
        ASSERT_NO_FATAL_FAILURE(follow_truck());
        std::vector<drawn_trailer_t> trailers = drawn_trailers();
        for (int i = 0; i < 300 && trailers.empty(); ++i) {
            ASSERT_TRUE(step());
            trailers = drawn_trailers();
        }
        ASSERT_FALSE(trailers.empty()) << "no trailer waits in the yard";
        const truck_pose_t& pose = tracker_->pose();
        waiting_ = *nearest_trailer(trailers, pose.position);
        const vec3_t left{pose.forward.z, 0.0f, -pose.forward.x};
        leftmost_ = trailers.front();
        for (const drawn_trailer_t& trailer : trailers)
            if ((trailer.kingpin - leftmost_.kingpin).dot(left) > 0.0f)
                leftmost_ = trailer;
    }

    std::unique_ptr<truck_tracker_t> tracker_;
    std::string make_;
    drawn_trailer_t waiting_;
    drawn_trailer_t leftmost_;
};

TEST_F(obstacle_test, a_waiting_job_trailer_stops_the_truck_driven_into_its_side)
{
    ASSERT_NO_FATAL_FAILURE(start_career_at_the_quarry());
    const truck_pose_t start = tracker_->pose();
    // Ahead across the yard before the trailers' noses, round to the left out over its side onto the
    // grass, back along the trailers and round to the left into the side of the last of them.
    const vec3_t middle = leftmost_.kingpin - leftmost_.forward * 600.0f;
    const vec3_t across{-start.forward.z, 0.0f, start.forward.x};
    std::vector<route_point_t> line = line_through(
        start, start, {{0.0f, 9.5f, 0.0f}, {-7.0f, 16.5f, -90.0f}, {-22.5f, 16.5f, -90.0f}, {-29.5f, 9.5f, 180.0f}});
    const truck_pose_t beside{line.back().lane, start.forward * -1.0f};
    const std::vector<route_point_t> round = curve_to(beside, middle - across * 600.0f, across, -1);
    const std::vector<route_point_t> into = line_between(middle - across * 600.0f, middle + across * 300.0f, -1);
    line.insert(line.end(), round.begin(), round.end());
    line.insert(line.end(), into.begin(), into.end());
    ASSERT_NO_FATAL_FAILURE(push_into(line, "/makes/trailer/", middle, 900.0f, "trailer"));
    back_away();
}

TEST_F(obstacle_test, a_trailer_hitched_and_unhitched_at_once_lets_the_truck_drive_out_from_under_it)
{
    ASSERT_NO_FATAL_FAILURE(start_career_at_the_quarry());
    std::string error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    const int32_t yard = roads_.nearest_node(waiting_.kingpin);
    ASSERT_GE(yard, 0);
    hitch_waiting_trailer(*tracker_, waiting_.kingpin, waiting_.forward, roads_.network().nodes[yard].links[0]);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(frames(30));
    // Let go where it was hitched: it stands on its legs over the truck's back, and the truck drives on
    // out from under its nose.
    tap("d");
    ASSERT_TRUE(frames(60));
    const vec3_t under = tracker_->pose().position;
    const std::vector<drawn_trailer_t> left = drawn_trailers();
    ASSERT_FALSE(left.empty());
    const drawn_trailer_t standing = *nearest_trailer(left, under);
    EXPECT_TRUE(standing.legs) << "the trailer is not let go";
    hold_key("up", true);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(step());
    hold_key("up", false);
    tap("F10");
    ASSERT_TRUE(frames(30));
    keep_screenshots("unhitched");
    EXPECT_GT(ground_distance(tracker_->pose().position, under), 1500.0f) << "the truck does not drive out";
    const std::vector<drawn_trailer_t> drawn = drawn_trailers();
    const drawn_trailer_t* after = nearest_trailer(drawn, standing.kingpin);
    ASSERT_NE(after, nullptr);
    EXPECT_LT(ground_distance(after->kingpin, standing.kingpin), 30.0f) << "the truck drags the trailer along";
}

// The headquarters the target marker shows has no body: the truck driven onto the building's middle
// drives on into it.
TEST_F(obstacle_test, the_companys_headquarters_beside_the_start_lets_the_truck_drive_into_it)
{
    ASSERT_NO_FATAL_FAILURE(start_career_at_the_quarry());
    const truck_pose_t start = tracker_->pose();
    const drawn_box_t headquarters = drawn_box_near("/models/scenery/hq", start.position, 6000.0f);
    ASSERT_FALSE(headquarters.empty()) << "no headquarters stands beside the start";
    const vec3_t centre = (headquarters.low + headquarters.high) * 0.5f;
    // Ahead across the yard before the trailers' noses, round to the right past the shed's front, out
    // over the yard's side onto the grass and round onto the building's middle.
    std::vector<route_point_t> line = line_through(
        start, start, {{0.0f, 9.5f, 0.0f}, {7.0f, 16.5f, 90.0f}, {28.5f, 16.5f, 90.0f}, {34.5f, 9.5f, 180.0f}});
    const truck_pose_t turned{line.back().lane, start.forward * -1.0f};
    const std::vector<route_point_t> leg = curve_to(turned, centre, (centre - turned.position).normalized(), -1);
    line.insert(line.end(), leg.begin(), leg.end());
    route_driver_t::settings_t settings;
    settings.top_speed = 4.0f;
    route_driver_t driver(line, settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    float deepest = 0.0f;
    for (int i = 0; i < static_cast<int>(40.0f / dt) && deepest <= 3.0f * most_reach_in; ++i) {
        ASSERT_TRUE(step());
        driver.step(tracker_->pose(), dt);
        deepest = std::max(deepest, truck_box().ground_overlap(headquarters));
    }
    driver.release_keys();
    EXPECT_GT(deepest, 3.0f * most_reach_in) << "the headquarters held the truck off, at "
                                             << tracker_->pose().position.x << " " << tracker_->pose().position.z;
}

TEST_F(obstacle_test, the_truck_dealers_showroom_stops_the_truck_driven_into_its_side)
{
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    ASSERT_NO_FATAL_FAILURE(follow_truck());
    const truck_pose_t start = tracker_->pose();
    const drawn_box_t showroom = drawn_box_near("/models/scenery/showroom", start.position, 10000.0f);
    ASSERT_FALSE(showroom.empty()) << "no showroom is drawn near the start";
    // The showroom stands south-east of the start, beside the street behind the truck: off the street to
    // the right, round over the grass to head south, and down onto the middle of its north side.
    const vec3_t east{1.0f, 0.0f, 0.0f};
    const vec3_t south{0.0f, 0.0f, 1.0f};
    // Its walls and roof, not the sign that stands apart before its corner.
    const drawn_box_t walls = drawn_box_near("/models/scenery/showroom", (showroom.low + showroom.high) * 0.5f, 500.0f);
    const vec3_t side{(walls.low.x + walls.high.x) * 0.5f, start.position.y, walls.low.z};
    const vec3_t off_street = start.position + vec3_t(1200.0f, 0.0f, -1400.0f);
    const vec3_t turned = start.position + vec3_t(2200.0f, 0.0f, 0.0f);
    std::vector<route_point_t> line = curve_to(start, off_street, east, -1);
    for (const auto& [from, to, heading] : {std::tuple{truck_pose_t{off_street, east}, turned, south},
                                            std::tuple{truck_pose_t{turned, south}, side - south * 2000.0f, south}}) {
        const std::vector<route_point_t> leg = curve_to(from, to, heading, -1);
        line.insert(line.end(), leg.begin(), leg.end());
    }
    const std::vector<route_point_t> into = line_between(side - south * 2000.0f, side + south * 800.0f, -1);
    line.insert(line.end(), into.begin(), into.end());
    ASSERT_NO_FATAL_FAILURE(
        push_into(line, "/models/scenery/showroom", (walls.low + walls.high) * 0.5f, 500.0f, "showroom"));
    back_away();
}

}  // namespace
