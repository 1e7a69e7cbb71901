// A loaded rig turned round on the road as a player does it with the keys: a new career in Brenmoor,
// the gravel trailer hitched at Tarsk Quarry's yard and towed out onto the road. Driven by keys at the
// game's frame step and at 15 frames a second. Every check reads what the engine drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "quarry_rig_fixture.h"

namespace {

class trailer_turn_test : public quarry_rig_test_t {
protected:
    // The trailer hitched at the quarry at `frame_rate` frames a second, the rig driven out of the yard
    // and `metres` down the road towards the weigh station, to a stop on its lane.
    void tow_onto_the_road(const double frame_rate, const float metres)
    {
        hitch_at_the_quarry(frame_rate);
        ASSERT_FALSE(HasFatalFailure());
        const int32_t station = weigh_station();
        ASSERT_GE(station, 0);
        const int32_t entry = dock_of("tarsk_quarry.def");
        std::vector<route_point_t> route;
        ASSERT_TRUE(roads_.route(entry, roads_.network().edges[station].nodes[0], 400.0f, route));
        leave_yard_onto(route, *tracker_, entry);
        ASSERT_FALSE(HasFatalFailure());
        size_t keep = 0;
        float along = 0.0f;
        while (keep + 1 < route.size() && along < metres * 100.0f) {
            along += ground_distance(route[keep].lane, route[keep + 1].lane);
            ++keep;
        }
        road_ = route;
        route.resize(keep + 1);
        route_driver_t::settings_t road_speed;
        road_speed.top_speed = 12.0f;
        drive(route, *tracker_, 200.0f, "out of the quarry", road_speed);
        ASSERT_FALSE(HasFatalFailure());
        // The rig may still creep as it comes to rest: the truck is followed, so that the hitch is
        // judged where the truck was drawn.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(step());
    }

    // What turning round did: how far the truck turned (degrees) and the widest angle its trailer
    // followed at going forwards, whether the trailer was lost going forwards, and the last angle
    // between them drawn before the trailer was lost backing.
    struct turn_round_t {
        float turned = 0.0f;
        float widest = 0.0f;
        bool lost_forwards = false;
        float before_lost = 0.0f;
        bool lost_backing = false;
    };

    // Turns the rig round at a walking pace (the pedal held up to 3 m/s): forwards with the wheel held
    // left until the truck stops (at the verge's edge), then backing with the wheel held right, as a
    // player backs to turn round in three moves, until the trailer is lost or the truck stands.
    void turn_round(turn_round_t& out);

    // The road from the quarry's gate to the weigh station, as tow_onto_the_road drove out along it.
    std::vector<route_point_t> road_;
};

// The angle (degrees) between the truck's heading and the trailer's along the ground.
float articulation(const truck_pose_t& truck, const drawn_trailer_t& trailer)
{
    const vec3_t t = vec3_t{truck.forward.x, 0.0f, truck.forward.z}.normalized();
    return std::acos(std::clamp(t.dot(trailer.forward), -1.0f, 1.0f)) * 57.29578f;
}

// The place `out` cm from the middle of `road` towards its lanes' side (negative: the other side),
// `metres` along it from its point nearest `from` (negative: back towards its start), facing along it.
truck_pose_t beside_road(const std::vector<route_point_t>& road, const vec3_t& from, const float metres,
                         const float out)
{
    size_t at = nearest_route_point(road, 0, from);
    for (float along = 0.0f; along < std::fabs(metres) * 100.0f && (metres < 0.0f ? at > 0 : at + 2 < road.size());) {
        const size_t next = metres < 0.0f ? at - 1 : at + 1;
        along += ground_distance(road[at].lane, road[next].lane);
        at = next;
    }
    const vec3_t to_lanes = (road[at].lane - road[at].middle).normalized();
    return {road[at].middle + to_lanes * out, (road[at + 1].lane - road[at].lane).normalized()};
}

// The heading's turn from `from` to `to` (radians), the short way round.
float turn_between(const vec3_t& from, const vec3_t& to)
{
    float turn = std::atan2(to.x, -to.z) - std::atan2(from.x, -from.z);
    if (turn > 3.14159265f)
        turn -= 6.2831853f;
    if (turn < -3.14159265f)
        turn += 6.2831853f;
    return turn;
}

void trailer_turn_test::turn_round(turn_round_t& out)
{
    const float dt = static_cast<float>(game_.frame_seconds());
    float radians = 0.0f;
    float standing = 0.0f;
    truck_pose_t last = tracker_->pose();
    const auto walk = [&](const char* pedal, const std::function<bool()>& done) {
        bool held = false;
        for (int i = 0; i < static_cast<int>(60.0f / dt) && !done(); ++i) {
            ASSERT_TRUE(step());
            const float speed = ground_distance(tracker_->pose().position, last.position) / 100.0f / dt;
            radians += turn_between(last.forward, tracker_->pose().forward);
            last = tracker_->pose();
            standing = speed < 0.2f ? standing + dt : 0.0f;
            if ((speed < 3.0f) != held) {
                held = !held;
                hold_key(pedal, held);
            }
        }
        hold_key(pedal, false);
    };
    const auto lost = [] { return screen_text().find("Trailer lost") != std::string::npos; };
    hold_key("left", true);
    walk("up", [&] {
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        if (const drawn_trailer_t* trailer = nearest_trailer(trailers, tracker_->pose().position))
            out.widest = std::max(out.widest, articulation(tracker_->pose(), *trailer));
        return lost() || standing > 1.5f || std::fabs(radians) > 3.1f;
    });
    hold_key("left", false);
    out.turned = std::fabs(radians) * 57.29578f;
    out.lost_forwards = lost();
    if (HasFatalFailure() || out.lost_forwards)
        return;
    hold_key("right", true);
    standing = 0.0f;
    walk("down", [&] {
        out.lost_backing = lost();
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        const drawn_trailer_t* trailer = nearest_trailer(trailers, tracker_->pose().position);
        if (!out.lost_backing && trailer)
            out.before_lost = articulation(tracker_->pose(), *trailer);
        return out.lost_backing || standing > 3.0f;
    });
    hold_key("right", false);
}

// A rig turned round on the road with the wheel held left at a walking pace keeps its trailer, which
// follows at the angle a truck at full lock draws; stopped at the verge's edge and backed with the wheel
// held the other way, the trailer swings further round until it stands past a right angle to the truck:
// only then is it lost, the game's jack-knife. It stands level on its legs where it was lost, and holds
// the truck it lies across from backing on through it.
TEST_P(trailer_turn_test, a_rig_turned_round_keeps_its_trailer_until_backed_into_a_jackknife)
{
    tow_onto_the_road(GetParam(), 150.0f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(towing());
    turn_round_t turn;
    turn_round(turn);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(turn.lost_forwards) << "lost turning round forwards, after " << turn.turned << " degrees";
    EXPECT_GT(turn.turned, 90.0f) << "the rig did not turn round";
    EXPECT_GT(turn.widest, 20.0f);
    EXPECT_LT(turn.widest, 45.0f) << "the trailer swung wide of the truck turning forwards";
    ASSERT_TRUE(turn.lost_backing) << "backed round with the wheel held and the trailer stayed hitched at "
                                   << turn.before_lost << " degrees";
    EXPECT_GT(turn.before_lost, 85.0f) << "the trailer was lost short of a right angle to the truck";
    // Besides the pager's line, the loss is told in the big notice across the screen.
    bool notice = false;
    for (int i = 0; i < static_cast<int>(2.0 / game_.frame_seconds()); ++i) {
        ASSERT_TRUE(game_.frame());
        notice = notice || screen_text().find("Trailer lost !") != std::string::npos;
    }
    EXPECT_TRUE(notice) << screen_text();

    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    ASSERT_NE(nearest_trailer(trailers, tracker_->pose().position), nullptr);
    const drawn_trailer_t left = *nearest_trailer(trailers, tracker_->pose().position);
    EXPECT_TRUE(left.legs) << "the lost trailer stands without its legs";
    EXPECT_LT(std::fabs(std::asin(left.axis.y)) * 57.3f, 3.0f) << "the lost trailer does not stand level";
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("turn_round_") + std::to_string(static_cast<int>(GetParam())) + "fps");

    // Backed on for 3 s, the truck is held where the trailer lies across its back, not driven on through
    // the trailer's nose.
    const vec3_t held = tracker_->pose().position;
    hold_key("down", true);
    for (int i = 0; i < static_cast<int>(3.0 / game_.frame_seconds()); ++i)
        ASSERT_TRUE(step());
    hold_key("down", false);
    EXPECT_LT(ground_distance(tracker_->pose().position, held), 50.0f) << "the truck backed through its lost trailer";
}

// A rig backed straight down the road with Down held for three seconds, at the walk reverse gives: the
// trailer, pushed, swings out only slowly and stays in line with the truck. Let go, the truck in reverse
// comes to rest within a few metres instead of coasting on backwards with no key held.
TEST_P(trailer_turn_test, a_rig_backed_straight_keeps_its_trailer_in_line_and_stops_when_let_go)
{
    tow_onto_the_road(GetParam(), 150.0f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(towing());
    const float dt = static_cast<float>(game_.frame_seconds());
    hold_key("down", true);
    float widest = 0.0f;
    float speed = 0.0f;
    truck_pose_t last = tracker_->pose();
    for (int i = 0; i < static_cast<int>(3.0f / dt); ++i) {
        ASSERT_TRUE(step());
        speed = ground_distance(tracker_->pose().position, last.position) / 100.0f / dt;
        last = tracker_->pose();
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        const drawn_trailer_t* trailer = nearest_trailer(trailers, last.position);
        ASSERT_NE(trailer, nullptr);
        widest = std::max(widest, articulation(last, *trailer));
    }
    hold_key("down", false);
    EXPECT_GT(speed, 1.5f) << "the rig did not back at a walk";
    EXPECT_TRUE(towing()) << "the trailer was lost backing straight";
    EXPECT_LT(widest, 10.0f) << "the trailer swung out backing straight for 3 s";

    const vec3_t let_go = last.position;
    bool still = false;
    for (int i = 0; i < static_cast<int>(6.0f / dt) && !still; ++i) {
        ASSERT_TRUE(step());
        still = ground_distance(tracker_->pose().position, last.position) < 5.0f * dt;
        last = tracker_->pose();
    }
    EXPECT_TRUE(still) << "the truck rolled on backwards with no key held";
    EXPECT_LT(ground_distance(last.position, let_go), 500.0f) << "the truck rolled far backwards once let go";
}

INSTANTIATE_TEST_SUITE_P(frame_rates, trailer_turn_test, ::testing::Values(60.0, 15.0), rate_name);

// The trailer lost across the road, at 15 frames a second (where the sample's traffic comes along that
// road within the quarter hour): the cars stop only for the player's truck and for knocked cars, so
// those that come run into the trailer and are drawn within its length and a car's width of its sides.
TEST_F(trailer_turn_test, the_cars_that_come_along_the_road_run_into_a_trailer_lost_across_it)
{
    tow_onto_the_road(15.0, 150.0f);
    ASSERT_FALSE(HasFatalFailure());
    turn_round_t turn;
    turn_round(turn);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(turn.lost_backing);
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    ASSERT_NE(nearest_trailer(trailers, tracker_->pose().position), nullptr);
    const drawn_trailer_t lost = *nearest_trailer(trailers, tracker_->pose().position);

    // Let go, the bobtail stands under the trailer's nose on the verge, turned back towards the quarry,
    // the trailer's body reaching from its back across the road. The traffic comes from within a few
    // hundred metres of the player, so the driver takes the truck beyond the trailer towards the station:
    // out forwards along the verge past the trailer's rear, over to the far verge, and backed down it.
    const truck_pose_t under = tracker_->pose();
    const truck_pose_t past_rear = beside_road(road_, lost.kingpin, -25.0f, -750.0f);
    const truck_pose_t far_verge = beside_road(road_, lost.kingpin, -60.0f, 800.0f);
    const truck_pose_t down_the_road = beside_road(road_, lost.kingpin, 80.0f, 800.0f);
    std::vector<route_point_t> out = curve_to(under, past_rear.position, past_rear.forward * -1.0f, -1);
    const std::vector<route_point_t> over =
        curve_to({past_rear.position, past_rear.forward * -1.0f}, far_verge.position, far_verge.forward * -1.0f, -1);
    out.insert(out.end(), over.begin(), over.end());
    manoeuvre(out, *tracker_, false, 90.0f, nullptr);
    ASSERT_FALSE(HasFatalFailure()) << "the truck did not drive out from under its lost trailer";
    manoeuvre(line_between(tracker_->pose().position, down_the_road.position, -1), *tracker_, true, 300.0f, nullptr);
    ASSERT_FALSE(HasFatalFailure()) << "the truck did not back down the far verge beyond the trailer";

    const vec3_t side{-lost.forward.z, 0.0f, lost.forward.x};
    int came = 0;
    int inside = 0;
    for (int i = 0; i < static_cast<int>(900.0 / game_.frame_seconds()); ++i) {
        ASSERT_TRUE(game_.frame());
        for (const drawn_box_t& car : drawn_boxes("/models/ai/")) {
            const vec3_t middle = (car.low + car.high) * 0.5f - lost.kingpin;
            const float back = -(middle.x * lost.forward.x + middle.z * lost.forward.z);
            const float across = middle.x * side.x + middle.z * side.z;
            came += middle.length() < 3000.0f ? 1 : 0;
            if (back > -300.0f && back < 1700.0f && std::fabs(across) < 350.0f && inside++ == 0)
                tap("F10");
        }
    }
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots("lost_trailer_traffic");
    EXPECT_GT(came, 0) << "no car came within 30 m of the trailer";
    EXPECT_GT(inside, 0) << "no car came up against the lost trailer";
}

}  // namespace
