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
        route.resize(keep + 1);
        route_driver_t::settings_t road_speed;
        road_speed.top_speed = 12.0f;
        drive(route, *tracker_, 200.0f, "out of the quarry", road_speed);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(frames(30));
    }
};

// The angle (degrees) between the truck's heading and the trailer's along the ground.
float articulation(const truck_pose_t& truck, const drawn_trailer_t& trailer)
{
    const vec3_t t = vec3_t{truck.forward.x, 0.0f, truck.forward.z}.normalized();
    return std::acos(std::clamp(t.dot(trailer.forward), -1.0f, 1.0f)) * 57.29578f;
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

// A rig turned round on the road with the wheel held left at a walking pace keeps its trailer, which
// follows at the angle a truck at full lock draws; stopped at the verge's edge and backed with the wheel
// held the other way, as a player backs to turn round in three moves, the trailer swings further round
// until it stands past a right angle to the truck: only then is it lost, the game's jack-knife. It stands
// level on its legs where it was lost.
TEST_P(trailer_turn_test, a_rig_turned_round_keeps_its_trailer_until_backed_into_a_jackknife)
{
    tow_onto_the_road(GetParam(), 150.0f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(towing());
    const float dt = static_cast<float>(game_.frame_seconds());

    // Forwards at full lock, the pedal held up to 3 m/s, until the truck stops (at the verge's edge).
    float turned = 0.0f;
    float widest = 0.0f;
    float standing = 0.0f;
    truck_pose_t last = tracker_->pose();
    const auto walk = [&](const char* pedal, const std::function<bool()>& done) {
        bool held = false;
        for (int i = 0; i < static_cast<int>(60.0f / dt) && !done(); ++i) {
            ASSERT_TRUE(step());
            const float speed = ground_distance(tracker_->pose().position, last.position) / 100.0f / dt;
            turned += turn_between(last.forward, tracker_->pose().forward);
            last = tracker_->pose();
            standing = speed < 0.2f ? standing + dt : 0.0f;
            if ((speed < 3.0f) != held) {
                held = !held;
                hold_key(pedal, held);
            }
        }
        hold_key(pedal, false);
    };
    hold_key("left", true);
    walk("up", [&] {
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        if (const drawn_trailer_t* trailer = nearest_trailer(trailers, tracker_->pose().position))
            widest = std::max(widest, articulation(tracker_->pose(), *trailer));
        return screen_text().find("Trailer lost") != std::string::npos || standing > 1.5f || std::fabs(turned) > 3.1f;
    });
    hold_key("left", false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(screen_text().find("Trailer lost"), std::string::npos)
        << "lost turning round forwards, after " << std::fabs(turned) * 57.3f << " degrees";
    EXPECT_GT(std::fabs(turned) * 57.3f, 90.0f) << "the rig did not turn round";
    EXPECT_GT(widest, 20.0f);
    EXPECT_LT(widest, 45.0f) << "the trailer swung wide of the truck turning forwards";

    // Backing with the wheel held right until the trailer is lost.
    float before_lost = 0.0f;
    bool lost = false;
    hold_key("right", true);
    standing = 0.0f;
    walk("down", [&] {
        lost = screen_text().find("Trailer lost") != std::string::npos;
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        const drawn_trailer_t* trailer = nearest_trailer(trailers, tracker_->pose().position);
        if (!lost && trailer)
            before_lost = articulation(tracker_->pose(), *trailer);
        return lost || standing > 3.0f;
    });
    hold_key("right", false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(lost) << "backed round with the wheel held and the trailer stayed hitched at " << before_lost
                      << " degrees";
    EXPECT_GT(before_lost, 85.0f) << "the trailer was lost short of a right angle to the truck";
    ASSERT_TRUE(frames(static_cast<int>(2.0f / dt)));

    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    ASSERT_NE(nearest_trailer(trailers, tracker_->pose().position), nullptr);
    const drawn_trailer_t left = *nearest_trailer(trailers, tracker_->pose().position);
    EXPECT_TRUE(left.legs) << "the lost trailer stands without its legs";
    EXPECT_LT(std::fabs(std::asin(left.axis.y)) * 57.3f, 3.0f) << "the lost trailer does not stand level";
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("turn_round_") + std::to_string(static_cast<int>(GetParam())) + "fps");
}

INSTANTIATE_TEST_SUITE_P(frame_rates, trailer_turn_test, ::testing::Values(60.0, 15.0), rate_name);

}  // namespace
