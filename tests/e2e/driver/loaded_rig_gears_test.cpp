// The quarry's gravel rig driven by the keys from Tarsk Quarry towards Halvik: with Up held the automatic
// gearbox shifts up past second gear to road speed, straight on over the first crossing onto the grass
// it drives on at a run, and Down brakes it to a stop from 15 mph in the distance the brakes give a
// loaded rig. The gear is read where the HUD draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "quarry_rig_fixture.h"
#include "route_driver.h"

namespace {

// The tractor's drum brakes ("brakes" 800) slow a body of the tractor's 3000 plus the gravel's weight
// (0.87 of it) by 981 × 800 ÷ 5610 cm/s² at full pedal: 1.40 m/s².
constexpr float loaded_braking = 9.81f * 800.0f / (3000.0f * 1.87f);

class loaded_rig_gears_test : public quarry_rig_test_t {
protected:
    // The rig hitched in the quarry and out of its yard onto the way to Halvik's Lumen Harbour (up to
    // 60 m short of the way's first crossing, with `to_crossing`).
    void out_of_the_yard(std::vector<route_point_t>& route, const bool to_crossing = false)
    {
        hitch_at_the_quarry(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        const int32_t entry = dock_of("tarsk_quarry.def");
        const int32_t destination = dock_of("lumen_foods.def");
        ASSERT_GE(entry, 0);
        ASSERT_GE(destination, 0);
        ASSERT_TRUE(roads_.route(entry, destination, 400.0f, route));
        if (to_crossing) {
            size_t crossing = 0;
            while (crossing < route.size() && roads_.network().edges[route[crossing].edge].kind != map_edge_cross)
                ++crossing;
            ASSERT_LT(crossing, route.size()) << "the way to Halvik crosses no crossing";
            size_t last = crossing;
            while (last > 0 && ground_distance(route[last].lane, route[crossing].lane) < 6000.0f)
                --last;
            route.resize(last + 1);
        }
        leave_yard_onto(route, *tracker_, entry);
    }
};

TEST_P(loaded_rig_gears_test, with_up_held_the_automatic_shifts_past_second_gear_to_road_speed)
{
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(out_of_the_yard(route));
    // The driver asks for more than the rig can do and slows only for the bends and behind what goes its
    // way; meeting traffic in a bend it keeps to the right of its lane, as the wide line it takes at road
    // speed would otherwise bring the rig over the road's middle into what comes the other way.
    route_driver_t::settings_t flat_out;
    flat_out.top_speed = 30.0f;
    flat_out.bend_acceleration = 2.0f;
    route_driver_t driver(route_driver_t::lead_in(tracker_->pose(), route, 1200.0f), flat_out);
    const float dt = static_cast<float>(game_.frame_seconds());
    std::string gears;
    float fastest = 0.0f;
    for (int i = 0; i < static_cast<int>(400.0f / dt) && !driver.arrived(); ++i) {
        ASSERT_TRUE(step());
        const std::vector<drawn_vehicle_t> vehicles = drawn_vehicles();
        driver.cap_speed(driver.speed_clear_of(tracker_->pose(), vehicles));
        driver.keep_right_of(tracker_->pose(), vehicles);
        driver.step(tracker_->pose(), dt);
        const char gear = gear_shown();
        if (gear && gear != 'N' && (gears.empty() || gears.back() != gear))
            gears += gear;
        fastest = std::max(fastest, driver.speed());
    }
    driver.release_keys();
    ASSERT_TRUE(driver.arrived()) << "the rig did not come to Halvik; gears drawn " << gears;
    EXPECT_TRUE(towing()) << "the trailer came off on the way";
    EXPECT_NE(gears.find('3'), std::string::npos) << "gears drawn " << gears;
    // The bends hold a loaded rig, whose tyres grip sideways at 2.1 m/s², below 50 km/h on this way; in
    // second gear the engine's 3000 rpm would hold it at 47.9 km/h.
    EXPECT_GT(fastest * 3.6f, 47.0f) << "gears drawn " << gears;
}

TEST_P(loaded_rig_gears_test, straight_on_over_the_crossing_onto_the_grass_up_held_keeps_the_rig_going)
{
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(out_of_the_yard(route, true));
    route_driver_t::settings_t slow;
    slow.top_speed = 8.0f;
    route_driver_t driver(route_driver_t::lead_in(tracker_->pose(), route, 1200.0f), slow);
    const float dt = static_cast<float>(game_.frame_seconds());
    for (int i = 0; i < static_cast<int>(240.0f / dt) && !driver.arrived(); ++i) {
        ASSERT_TRUE(step());
        driver.step(tracker_->pose(), dt);
    }
    driver.release_keys();
    ASSERT_TRUE(driver.arrived()) << "the rig did not come to the crossing";
    // Over the T-crossing and on over the grass beyond it, whose rolling drag on all four wheels is seven
    // times the road's: a loaded rig runs there at about 34 km/h.
    hold_key("up", true);
    ASSERT_TRUE(frames(static_cast<int>(30.0 / game_.frame_seconds())) && tracker_->update());
    const vec3_t from = tracker_->pose().position;
    ASSERT_TRUE(frames(static_cast<int>(10.0 / game_.frame_seconds())) && tracker_->update());
    hold_key("up", false);
    EXPECT_GT(ground_distance(tracker_->pose().position, from), 8000.0f) << "the rig crawls on the grass";
    EXPECT_TRUE(towing()) << "the trailer came off on the grass";
}

TEST_P(loaded_rig_gears_test, down_stops_the_rig_from_15_mph_within_its_brakes_distance)
{
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(out_of_the_yard(route));
    route_driver_t::settings_t fifteen_mph;
    fifteen_mph.top_speed = 7.2f;
    route_driver_t driver(route_driver_t::lead_in(tracker_->pose(), route, 1200.0f), fifteen_mph);
    const float dt = static_cast<float>(game_.frame_seconds());
    // On up to 15 mph.
    for (int i = 0; i < static_cast<int>(60.0f / dt) && driver.speed() < 6.7f; ++i) {
        ASSERT_TRUE(step());
        driver.step(tracker_->pose(), dt);
    }
    ASSERT_GE(driver.speed(), 6.7f) << "the rig did not come to 15 mph";
    driver.release_keys();
    const float speed = driver.speed();
    const vec3_t from = tracker_->pose().position;
    hold_key("down", true);
    vec3_t last = from;
    bool stood = false;
    for (int i = 0; i < static_cast<int>(30.0f / dt) && !stood; ++i) {
        ASSERT_TRUE(step());
        stood = ground_distance(tracker_->pose().position, last) < 0.5f;
        last = tracker_->pose().position;
    }
    hold_key("down", false);
    ASSERT_TRUE(stood) << "the rig did not stop";
    // The key is seen the frame after it went down; the road's drag only shortens the way.
    const float brakes_distance = speed * speed / (2.0f * loaded_braking) + speed * 2.0f * dt;
    const float distance = ground_distance(last, from) * 0.01f;
    EXPECT_LT(distance, brakes_distance) << "from " << speed << " m/s";
    EXPECT_GT(distance, brakes_distance * 0.8f) << "from " << speed << " m/s";
}

INSTANTIATE_TEST_SUITE_P(frame_rates, loaded_rig_gears_test, ::testing::Values(60.0, 15.0), rate_name);

}  // namespace
