// The police's road-direction check as a player meets it: a minute on the right-hand lane of an open
// road and a minute on the verge beside it, both with the traffic's heading, and a minute on the grass
// beside the other lane draw no ticket; on the left-hand lane against the traffic the ticket comes, but
// not for backing down a lane with its traffic.
// Manoeuvring on every dock's lot, off it onto the grass and standing there draw none either. With
// the lowest detail the police fine at once, so a ticket shows on the screen the moment an offence is
// reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine_testing/png_decode.h"
#include "route_driver.h"

namespace {

constexpr const char* ticket_text = "driving against the traffic";
// The points of a leg on the verge (4 m apart) and its crawl (m/s): the leg takes a minute.
constexpr size_t verge_points = 40;
constexpr float verge_crawl = 2.5f;

class road_direction_test : public drive_fixture_t {
protected:
    // Follows `line` for `seconds` of game time (or to its end) at most `top_speed` m/s, backing along it
    // when `backwards`; fails at a ticket drawn. The keys are let go at the end. The number of route
    // points the truck passed.
    size_t follow(const std::vector<route_point_t>& line, truck_tracker_t& tracker, const float seconds,
                  const float top_speed, const char* leg, const bool backwards = false)
    {
        route_driver_t::settings_t settings;
        settings.top_speed = top_speed;
        settings.backwards = backwards;
        // Backing, the line is led in from the truck's tail.
        truck_pose_t going = tracker.pose();
        if (backwards)
            going.forward = going.forward * -1.0f;
        route_driver_t driver(route_driver_t::lead_in(going, line, 1200.0f), settings);
        const float dt = static_cast<float>(game_.frame_seconds());
        for (int i = 0; i < static_cast<int>(seconds / dt) && !driver.arrived(); ++i) {
            EXPECT_TRUE(game_.frame());
            EXPECT_TRUE(tracker.update()) << leg << ": the truck was not drawn";
            // Forwards, as a careful driver: slowing behind what goes its way ahead and keeping to the
            // right of what comes the other way, through a junction too.
            if (!backwards) {
                const std::vector<drawn_vehicle_t> vehicles = drawn_vehicles();
                driver.cap_speed(driver.speed_clear_of(tracker.pose(), vehicles));
                driver.keep_right_of(tracker.pose(), vehicles);
            }
            driver.step(tracker.pose(), dt);
            const std::string drawn = drawn_text();
            if (drawn.find(ticket_text) != std::string::npos) {
                ADD_FAILURE() << leg << ": a ticket after " << static_cast<float>(i) * dt << " s at "
                              << tracker.pose().position.x << " " << tracker.pose().position.z;
                break;
            }
        }
        driver.release_keys();
        return driver.nearest_index();
    }

    // Follows `line` forwards at a crawl until a ticket is drawn, for at most `seconds`; true when it was.
    bool until_ticket(const std::vector<route_point_t>& line, truck_tracker_t& tracker, const float seconds)
    {
        route_driver_t::settings_t slow;
        slow.top_speed = 5.0f;
        route_driver_t driver(route_driver_t::lead_in(tracker.pose(), line, 1200.0f), slow);
        const float dt = static_cast<float>(game_.frame_seconds());
        bool ticket = false;
        for (int i = 0; i < static_cast<int>(seconds / dt) && !driver.arrived() && !ticket; ++i) {
            if (!game_.frame() || !tracker.update())
                break;
            driver.step(tracker.pose(), dt);
            ticket = drawn_text().find(ticket_text) != std::string::npos;
        }
        driver.release_keys();
        return ticket;
    }

    // The points of `route` from `first` on, moved `across` cm to the right of the road's middle (a
    // negative distance goes left), as far as the route stays on the open road it is on at `first`.
    std::vector<route_point_t> beside(const std::vector<route_point_t>& route, size_t first, float across) const
    {
        std::vector<route_point_t> line;
        for (size_t i = first; i < route.size(); ++i) {
            if (route[i].edge != route[first].edge || roads_.network().edges[route[i].edge].kind != map_edge_road)
                break;
            route_point_t point = route[i];
            const vec3_t right = (point.lane - point.middle).normalized();
            point.lane = point.middle + right * across;
            line.push_back(point);
        }
        return line;
    }

    // Follows `route` on its lane from point `from` up to point `to`, over whatever junction lies
    // between, when `to` lies further on than a change of lane takes. The point the truck reached.
    size_t on_along_the_lane(const std::vector<route_point_t>& route, const size_t from, const size_t to,
                             truck_tracker_t& tracker)
    {
        if (to <= from + 4)
            return from;
        follow(std::vector<route_point_t>(route.begin() + static_cast<std::ptrdiff_t>(from),
                                          route.begin() + static_cast<std::ptrdiff_t>(to) + 1),
               tracker, 120.0f, 12.0f, "on along the lane");
        return to;
    }

    // The first index of `route` from `from` on that begins a run of `length` points on one open road:
    // a run over two of them may cross the junction or the lane between them.
    size_t open_road_run(const std::vector<route_point_t>& route, size_t from, size_t length) const
    {
        size_t run = 0;
        for (size_t i = from; i < route.size(); ++i) {
            const bool open = roads_.network().edges[route[i].edge].kind == map_edge_road;
            run = !open ? 0 : run > 0 && route[i].edge == route[i - 1].edge ? run + 1 : 1;
            if (run == length)
                return i + 1 - length;
        }
        return route.size();
    }
};

TEST_F(road_direction_test, the_right_hand_lane_and_its_verge_draw_no_ticket_and_the_left_hand_lane_does)
{
    add_player_settings("set g_details \"0\"\n");
    // From Brenmoor towards Halvik: its long open road east of the town.
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("lumen_foods.def", tracker, route));
    // A minute on the right-hand lane, onto the open road.
    size_t at = follow(route, *tracker, 60.0f, 12.0f, "the right-hand lane");
    if (HasFailure())
        return;
    // A minute on the verge, 2 m past the surface's edge, at a crawl; 40 points are 160 m of one open
    // road, the verge and the grass beside the other lane both, so that neither leg leaves its road.
    const size_t verge_start = open_road_run(route, at + 4, 2 * verge_points + 4);
    ASSERT_LT(verge_start, route.size()) << "the way to Halvik has 340 m of one open road ahead";
    at = on_along_the_lane(route, at, verge_start, *tracker);
    if (HasFailure())
        return;
    std::vector<route_point_t> verge = beside(route, verge_start, route[verge_start].half_width + 200.0f);
    verge.resize(verge_points);
    at = verge_start + follow(verge, *tracker, 60.0f, verge_crawl, "the verge");
    if (HasFailure())
        return;
    // Over the road onto the grass beside its other lane, on along it the same way: the grass there
    // is no lane to drive against, however the truck heads on it.
    const size_t far_start = at + 4;
    std::vector<route_point_t> far_verge = beside(route, far_start, -(route[far_start].half_width + 200.0f));
    ASSERT_GE(far_verge.size(), verge_points) << "the open road goes on 160 m beside the other lane";
    far_verge.resize(verge_points);
    at = far_start + follow(far_verge, *tracker, 60.0f, verge_crawl, "the verge beside the other lane");
    if (HasFailure())
        return;

    // On along the lane to the next long open road, then over onto its left-hand lane, against the
    // traffic: the check's counter needs a dozen failed tests, one a second.
    const size_t left_start = open_road_run(route, at + 4, 60);
    ASSERT_LT(left_start, route.size()) << "240 m of open road ahead";
    at = on_along_the_lane(route, at, left_start, *tracker);
    if (HasFailure())
        return;
    const std::vector<route_point_t> left =
        beside(route, left_start, -(route[left_start].lane - route[left_start].middle).length());
    EXPECT_TRUE(until_ticket(left, *tracker, 40.0f)) << "no ticket on the left-hand lane against the traffic";
    tap("F10");
    ASSERT_TRUE(frames(20));
}

// A truck backing down the lane whose traffic goes the way it moves drives with that traffic, though it
// faces the other way, as a player backs along the road to a trailer: 100 m backed so draw no ticket.
// Standing there a minute facing against the traffic draws none either. Driven forwards on that lane it
// faces and goes against the traffic, and the ticket comes.
TEST_F(road_direction_test, backing_with_the_traffic_or_standing_draws_no_ticket_and_driving_forwards_against_it_does)
{
    add_player_settings("set g_details \"0\"\n");
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("lumen_foods.def", tracker, route));
    // On the right-hand lane 140 m into the first long open road (280 m), stopping there.
    const size_t open = open_road_run(route, 4, 70);
    ASSERT_LT(open, route.size()) << "the way to Halvik has 280 m of open road";
    follow(std::vector<route_point_t>(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(open) + 36), *tracker,
           180.0f, 12.0f, "to the open road");
    if (HasFailure())
        return;
    // 100 m back over onto the other lane and down it, the way its traffic goes, the nose the other way.
    std::vector<route_point_t> back;
    for (size_t i = open + 35; i >= open + 10; --i) {
        route_point_t point = route[i];
        point.lane = point.middle * 2.0f - point.lane;
        back.push_back(point);
    }
    const vec3_t backed_from = tracker->pose().position;
    follow(back, *tracker, 120.0f, 3.0f, "backing with the traffic", true);
    if (HasFailure())
        return;
    ASSERT_GT(ground_distance(backed_from, tracker->pose().position), 9000.0f) << "the truck backed less than 90 m";
    // Standing there a minute, the nose against the traffic, as a player stands by a trailer to hitch: a
    // standing truck drives against no traffic.
    const float dt = static_cast<float>(game_.frame_seconds());
    for (int i = 0; i < static_cast<int>(60.0f / dt); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        ASSERT_EQ(drawn_text().find(ticket_text), std::string::npos)
            << "a ticket standing on the lane after " << static_cast<float>(i) * dt << " s";
    }
    // Forwards down the lane it backed along, against its traffic.
    const std::vector<route_point_t> against =
        beside(route, open + 10, -(route[open].lane - route[open].middle).length());
    EXPECT_TRUE(until_ticket(against, *tracker, 60.0f)) << "no ticket driving forwards against the traffic";
}

}  // namespace

namespace {

class dock_lot_test : public road_direction_test, public ::testing::WithParamInterface<const char*> {
protected:
    // Drives from where the truck stands through `marks`, seen from `start`, at a walking pace (backing
    // when `backwards`); fails at a ticket drawn and where the truck does not get to the last mark.
    void through(const truck_pose_t& start, truck_tracker_t& tracker, const std::vector<start_mark_t>& marks,
                 const bool backwards, const char* leg)
    {
        const std::vector<route_point_t> line = line_through(start, tracker.pose(), marks, backwards);
        route_driver_t::settings_t settings;
        settings.backwards = backwards;
        settings.top_speed = backwards ? 1.5f : 4.0f;
        route_driver_t driver(line, settings);
        const float dt = static_cast<float>(game_.frame_seconds());
        for (int i = 0; i < static_cast<int>(60.0f / dt) && !driver.arrived(); ++i) {
            ASSERT_TRUE(game_.frame());
            ASSERT_TRUE(tracker.update());
            driver.step(tracker.pose(), dt);
            ASSERT_EQ(drawn_text().find(ticket_text), std::string::npos)
                << leg << ": a ticket at " << tracker.pose().position.x << " " << tracker.pose().position.z;
        }
        driver.release_keys();
        EXPECT_TRUE(driver.arrived()) << leg << ": the truck did not get there, at " << tracker.pose().position.x << " "
                                      << tracker.pose().position.z;
    }

    // Lets the truck stand for `seconds`; fails at a ticket drawn.
    void stand(truck_tracker_t& tracker, const float seconds, const char* leg)
    {
        const float dt = static_cast<float>(game_.frame_seconds());
        for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
            ASSERT_TRUE(game_.frame());
            ASSERT_TRUE(tracker.update());
            ASSERT_EQ(drawn_text().find(ticket_text), std::string::npos) << leg << ": a ticket while standing";
        }
    }
};

TEST_P(dock_lot_test, manoeuvring_on_a_dock_lot_draws_no_ticket)
{
    add_player_settings("set g_details \"0\"\n");
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_career_behind_truck(GetParam(), tracker));
    // The marks below are seen from the start, in the trader's yard: the truck stands ahead of the
    // first trailer slot facing the yard's entry, 24.5 m ahead; the yard reaches 15.5 m to the left,
    // the waiting trailers stand behind the truck from 3.5 m on, the shed beside the yard's right edge.
    // The entry road's middle runs half a metre left of the truck.
    const truck_pose_t start = tracker->pose();
    // Across the lot before the trailers' noses and off its left side onto the grass beside them,
    // standing there stuck.
    ASSERT_NO_FATAL_FAILURE(through(
        start, *tracker, {{0.0f, 9.5f, 0.0f}, {-7.0f, 16.5f, -90.0f}, {-22.5f, 16.5f, -90.0f}, {-29.5f, 9.5f, 180.0f}},
        false, "off the lot onto the grass"));
    ASSERT_NO_FATAL_FAILURE(stand(*tracker, 40.0f, "standing on the grass beside the lot"));
    // Back over the lot's side and round across it, out by the entry onto the entry road's right-hand
    // lane.
    ASSERT_NO_FATAL_FAILURE(through(start, *tracker,
                                    {{-22.0f, 2.0f, 90.0f},
                                     {-12.0f, 2.0f, 90.0f},
                                     {-1.0f, 12.0f, 0.0f},
                                     {1.25f, 24.0f, 0.0f},
                                     {1.25f, 32.0f, 0.0f}},
                                    false, "round the lot and out by the entry"));
    ASSERT_NO_FATAL_FAILURE(stand(*tracker, 40.0f, "standing at the entry facing out"));
    // Backing onto the lot, at a slant into its middle, and standing there.
    ASSERT_NO_FATAL_FAILURE(
        through(start, *tracker, {{1.25f, 20.0f, 0.0f}, {-2.0f, 8.0f, 20.0f}}, true, "backing onto the lot"));
    ASSERT_NO_FATAL_FAILURE(stand(*tracker, 40.0f, "standing at a slant on the lot"));
}

INSTANTIATE_TEST_SUITE_P(every_dock, dock_lot_test, ::testing::Values("Brenmoor", "Halvik", "Ostervale"));

}  // namespace

namespace {

// The share of the middle third of the picture at `path` that its commonest colour covers (colours
// taken to 16 levels a channel): near 1 where a model's inside fills the view.
float commonest_colour_share(const std::filesystem::path& path)
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    if (!png_decode_rgb_file(path, width, height, rgb))
        return 1.0f;
    std::map<int, int> counts;
    int total = 0;
    for (int y = height / 3; y < 2 * height / 3; ++y)
        for (int x = width / 3; x < 2 * width / 3; ++x) {
            const uint8_t* const pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            ++counts[(pixel[0] >> 4) << 8 | (pixel[1] >> 4) << 4 | pixel[2] >> 4];
            ++total;
        }
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return total > 0 ? static_cast<float>(most) / static_cast<float>(total) : 1.0f;
}

// The police truck that catches a player driving against the traffic stops where it caught them for
// the ticket, 25 m from the player's truck: it does not slide on into the rig. The ticket's camera
// stands on the police truck's roof, so the picture shows the road and the truck caught, not the
// inside of the police truck's cab.
TEST_F(road_direction_test, the_police_truck_stands_clear_of_the_rig_it_caught)
{
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("lumen_foods.def", tracker, route));
    // The whole way on the left-hand lane, against the traffic, until the police's ticket shows.
    std::vector<route_point_t> left = route;
    for (route_point_t& point : left)
        point.lane = point.middle * 2.0f - point.lane;
    route_driver_t::settings_t settings;
    settings.top_speed = 8.0f;
    route_driver_t driver(route_driver_t::lead_in(tracker->pose(), left, 1200.0f), settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    bool ticket = false;
    for (int i = 0; i < static_cast<int>(240.0f / dt) && !ticket; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
        ticket = drawn_text().find(ticket_text) != std::string::npos;
    }
    driver.release_keys();
    ASSERT_TRUE(ticket) << "no police caught the truck on the left-hand lane";
    // The ticket scene's 8 s, seen from the police: the police truck drawn where it stopped.
    truck_tracker_t police("police", tracker->pose().position);
    float nearest = 1e9f;
    for (int i = 0; i < static_cast<int>(7.5f / dt); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        if (police.update())
            nearest = std::min(nearest, ground_distance(police.pose().position, tracker->pose().position));
        if (i == 240)
            tap("F10");
    }
    EXPECT_GT(nearest, 2000.0f) << "the police truck came within " << nearest << " cm of the truck it caught";
    ASSERT_LT(nearest, 1e9f) << "the police truck was not drawn";
    const std::filesystem::path shot = game_.home() + "/screenshots/aa_00000.png";
    ASSERT_TRUE(std::filesystem::exists(shot)) << "F10 photographed nothing";
    EXPECT_LT(commonest_colour_share(shot), 0.5f) << "one colour fills the ticket's view: the camera is inside a model";
    keep_screenshots("police_ticket");
}

}  // namespace
