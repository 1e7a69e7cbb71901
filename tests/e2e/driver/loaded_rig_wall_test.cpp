// A loaded rig driven off its lane nose-on into the road's wall at 35 to 45 degrees, where the long S-curve on
// the way from Tarsk Quarry towards Halvik leaves the tractor down on the skirt with a corner of its
// chassis over the road's edge: with Up held it scrapes along the wall, turns with it and drives on,
// and so it does with the wheel turned away from the wall, at the game's frame step and at 15 frames a
// second. The rig once crawled there along the wall at a walking child's pace for good.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine/host.h"
#include "quarry_rig_fixture.h"

namespace {

// The quarry's road has no guard rails: the rig meets its wall two thirds of the way along its first
// leg, the first open road after the yard's lane (on the S-curve towards Halvik, where a play tester's
// rig was held, the rails now hold a rig on the road short of the wall).
// The road's far end, where the way goes on.
const vec3_t curve_end{80000.0f, 300.0f, -22000.0f};

class loaded_rig_road_wall_test : public quarry_rig_test_t {
protected:
    // The rig towed from the quarry down the roads at road speed to its lane 40 m before the place,
    // then turned off the lane to the left there, nose-on into the wall at 35 to 45 degrees.
    void drive_into_the_wall(const double frame_rate)
    {
        // No traffic: the rig passes the weigh station loaded, and the police that would come for it
        // could stop it anywhere on the way, the wall too.
        add_player_settings("set g_traffic \"0\"\n");
        hitch_at_the_quarry(frame_rate);
        ASSERT_FALSE(HasFatalFailure());
        const int32_t entry = dock_of("tarsk_quarry.def");
        const int32_t end = roads_.nearest_node(curve_end);
        ASSERT_GE(end, 0);
        std::vector<route_point_t> route;
        ASSERT_TRUE(roads_.route(entry, end, 400.0f, route));
        size_t leg = 0;
        while (leg < route.size() && roads_.network().edges[route[leg].edge].kind != map_edge_road)
            ++leg;
        ASSERT_LT(leg, route.size()) << "the way leaves the yard on no open road";
        size_t leg_end = leg;
        while (leg_end + 1 < route.size() && route[leg_end + 1].edge == route[leg].edge)
            ++leg_end;
        ASSERT_GT(leg_end, leg + 1) << "the quarry road's first leg is too short to drive at";
        const size_t place = leg + 2 * (leg_end - leg) / 3;
        const truck_pose_t road{route[place].middle, (route[place + 1].middle - route[place].middle).normalized()};
        size_t stop = place;
        while (stop > 1 && ground_distance(route[stop].middle, route[place].middle) < 4000.0f)
            --stop;
        const vec3_t stop_at = route[stop].middle;
        leave_yard_onto(route, *tracker_, entry);
        ASSERT_FALSE(HasFatalFailure());
        route_driver_t::settings_t road_speed;
        road_speed.top_speed = 14.0f;
        route_driver_t driver(route_driver_t::lead_in(tracker_->pose(), route, 1200.0f), road_speed);
        const float dt = static_cast<float>(game_.frame_seconds());
        for (int i = 0;
             i < static_cast<int>(400.0f / dt) && ground_distance(tracker_->pose().position, stop_at) > 1000.0f; ++i) {
            ASSERT_TRUE(step());
            driver.cap_speed(driver.speed_clear_of(tracker_->pose(), drawn_vehicles()));
            driver.step(tracker_->pose(), dt);
        }
        driver.release_keys();
        ASSERT_LT(ground_distance(tracker_->pose().position, stop_at), 1000.0f)
            << "the rig did not come to the S-curve";

        // Off the lane to the left by the keys, Up and left until the rig heads 45 degrees off the road,
        // or, meeting the wall a little sooner, stands turned more than 35 degrees against it: it rolls
        // to a stop nose-on at the wall.
        const vec3_t right{-road.forward.z, 0.0f, road.forward.x};
        hold_key("up", true);
        hold_key("left", true);
        const int second = static_cast<int>(1.0f / dt);
        std::vector<vec3_t> track;
        for (int i = 0; i < static_cast<int>(30.0f / dt); ++i) {
            ASSERT_TRUE(step());
            const float off_the_road = -tracker_->pose().forward.dot(right);
            track.push_back(tracker_->pose().position);
            const bool standing = i >= second && ground_distance(track[i - second], track[i]) < 100.0f;
            if (off_the_road >= 0.7f || (off_the_road > 0.57f && standing))
                break;
        }
        hold_key("up", false);
        hold_key("left", false);
        ASSERT_TRUE(frames(120) && tracker_->update());
        const float out = -(tracker_->pose().position - road.position).dot(right);
        ASSERT_GT(out, 200.0f) << "the rig did not get off its lane to the wall";
        ASSERT_LT(out, 1350.0f) << "the rig went through the wall";
    }

    // Up held for 20 s against the wall (with the key `away` too, when given): the rig leaves the wall
    // and gets farther than `metres` from where it stood, its trailer still hitched. The farthest it got
    // counts, not where it ends: with the wheel held turned away the rig drives a full circle in those
    // 20 s and comes back near the wall, wherever it went.
    void hold_up_at_the_wall(const char* away, const float metres)
    {
        ASSERT_NO_FATAL_FAILURE(drive_into_the_wall(GetParam()));
        ASSERT_TRUE(towing()) << "the trailer came off on the way";
        const vec3_t from = tracker_->pose().position;
        hold_key("up", true);
        if (away)
            hold_key(away, true);
        vec3_t farthest = from;
        for (int i = 0; i < static_cast<int>(20.0 / game_.frame_seconds()); ++i) {
            ASSERT_TRUE(step());
            if (ground_distance(tracker_->pose().position, from) > ground_distance(farthest, from))
                farthest = tracker_->pose().position;
        }
        hold_key("up", false);
        if (away)
            hold_key(away, false);
        ASSERT_TRUE(frames(2) && tracker_->update());
        EXPECT_GT(ground_distance(farthest, from), metres * 100.0f)
            << "the rig stayed at the wall, at most as far as " << farthest.x << " " << farthest.z;
        EXPECT_TRUE(towing()) << "the trailer came off at the wall";
        tap("F10");
        ASSERT_TRUE(frames(2));
    }
};

TEST_P(loaded_rig_road_wall_test, nose_on_at_45_degrees_with_up_held_the_rig_scrapes_along_and_drives_on)
{
    // Crawling along the wall for 13 s before it turned along it, the rig made 10 m.
    hold_up_at_the_wall(nullptr, 15.0f);
    keep_screenshots("loaded_rig_road_wall_up_" + std::to_string(static_cast<int>(GetParam())) + "fps");
}

TEST_P(loaded_rig_road_wall_test, nose_on_at_45_degrees_with_up_held_and_the_wheel_turned_away_the_rig_drives_off)
{
    hold_up_at_the_wall("right", 10.0f);
    keep_screenshots("loaded_rig_road_wall_away_" + std::to_string(static_cast<int>(GetParam())) + "fps");
}

INSTANTIATE_TEST_SUITE_P(frame_rates, loaded_rig_road_wall_test, ::testing::Values(60.0, 15.0), rate_name);

}  // namespace
