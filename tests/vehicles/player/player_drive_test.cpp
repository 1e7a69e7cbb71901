/*
 * Drives the player's truck through scripted input and direct state changes and checks the driving
 * controls: the default key bindings, a repeatable straight run, steering rates, the wait before
 * reverse, the clearing of pending direction changes, switch repeat and hazard priority, limits on
 * shifting down and on detaching, blinker timing and speed needle travel. Scripts queue input
 * events timed from the moment they are queued, and frames() runs whole engine frames, so each
 * expectation depends on how many frames have passed since its script was queued.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"
#include "common/input_actions.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"

namespace {

using player_drive_test = player_test_t;

TEST_F(player_drive_test, the_default_keys_drive_steer_shift_and_change_the_camera)
{
    car_player_e* truck = player();
    apply_default_bindings();
    // The engine starts off so that the e key's effect on the engine state can be seen.
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    // Engine key, then throttle, a left turn, a gear up and the cabin camera.
    script("0 press e\n0.1 release e\n0.5 press up\n1 press left\n1.2 release left\n1.5 press a\n1.6 release a\n"
           "2 press 1\n2.1 release 1\n");
    frames(45);
    EXPECT_GT(truck->body_state().controls.throttle, 0.0f);
    EXPECT_NE(truck->truck_state().engine_state, car_truck_e::engine_off);
    frames(10);
    EXPECT_GT(truck->body_state().controls.steering, 0.0f) << "left turns the wheels left (positive)";
    const int32_t gear_before = truck->body_state().gear;
    frames(30);
    EXPECT_GT(truck->body_state().gear, gear_before);
    frames(30);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_cabin);
}

TEST_F(player_drive_test, a_scripted_drive_moves_the_truck_forward_the_same_way_every_run)
{
    // Two runs from freshly built fixtures; their end points are compared exactly, so any
    // difference between the runs fails the test.
    vec3_t ends[2];
    for (vec3_t& end : ends) {
        car_player_e* truck = player();
        const vec3_t start = truck->get_position();
        // Impulse 100 is held for 10 s of script time.
        script("0 impulse 100 1\n10 impulse 100 0\n");
        frames(600);
        end = truck->get_position();
        // Positions are in centimetres: 5000 is 50 m.
        EXPECT_LT(end.z, start.z - 5000.0f) << "it drove more than 50 m forward (-Z)";
        EXPECT_GT(truck->odometer().distance_driven(), 5000.0);
        // TearDown and SetUp rebuild the world so the second run starts from the same state as the
        // first.
        TearDown();
        SetUp();
    }
    EXPECT_EQ(ends[0].x, ends[1].x);
    EXPECT_EQ(ends[0].z, ends[1].z);
}

TEST_F(player_drive_test, steering_keys_turn_at_their_rates_and_the_wheel_centres_back_to_exactly_zero)
{
    car_player_e* truck = player();
    // Impulse 102 is held for 0.5 s, then 103 for 0.1 s: 25 degrees a second for 0.5 s gives 12.5,
    // and 50 degrees a second for 0.1 s takes 5 back.
    script("0 impulse 102 1\n0.5 impulse 102 0\n0.5 impulse 103 1\n0.6 impulse 103 0\n");
    // The keys an input step reads turn the wheel in the physics steps of the frame after it.
    frames(26);
    EXPECT_NEAR(truck->body_state().controls.steering, 12.5f, 0.3f) << "25 degrees a second to the left";
    frames(5);
    EXPECT_NEAR(truck->body_state().controls.steering, 12.5f - 5.0f, 0.5f)
        << "back from the left at 50 degrees a second";
    // The remaining 7.5 degrees at 40 degrees a second take about 0.19 s, so these frames are
    // enough for the wheel to settle exactly on 0.
    frames(20);
    EXPECT_EQ(truck->body_state().controls.steering, 0.0f) << "40 degrees a second back, stopping at 0";
    script("0 impulse 102 1\n");
    // Held for 150 frames, 102 would pass 30 degrees at 25 a second, so 30 is where the wheel
    // stops.
    frames(150);
    EXPECT_EQ(truck->body_state().controls.steering, 30.0f);
}

TEST_F(player_drive_test, backward_from_first_gear_waits_a_second_standing_then_engages_reverse)
{
    car_player_e* truck = player();
    // The truck stands in gear 1 with the automatic box while backward (impulse 101) is held.
    body_state_access::state(*truck).gear = 1;
    truck_state_access::state(*truck).automatic = 1;
    script("0 impulse 101 1\n");
    frames(2);
    EXPECT_EQ(truck->body_state().gear, -1) << "standing: the gear comes out";
    EXPECT_TRUE(truck->input().reverse_pending());
    // While reverse waits, the gear reads -1 and the brake is full.
    EXPECT_EQ(truck->body_state().controls.brake, 1.0f);
    frames(50);
    EXPECT_FALSE(truck->input().reverse_pending()) << "after more than 1 s the shift to reverse is asked";
    frames(100);
    // Gear 0 is reverse here, and the held backward key now drives the throttle.
    EXPECT_EQ(truck->body_state().gear, 0);
    EXPECT_EQ(truck->body_state().controls.throttle, 1.0f) << "in reverse, backward drives";
}

// Into reverse and back out with the keys: each change of direction ends with nothing left pending. A
// change left pending fired at the next opposite press while the truck still rolled, throwing a gear in
// without stopping first.
TEST_F(player_drive_test, into_reverse_and_back_to_first_leaves_no_change_pending)
{
    car_player_e* truck = player();
    body_state_access::state(*truck).gear = 1;
    script("0 impulse 101 1\n");
    // The frame caps of 300 and 600 end a failing run instead of looping forever.
    for (int frame = 0; frame < 300 && truck->body_state().gear != 0; ++frame)
        frames(1);
    ASSERT_EQ(truck->body_state().gear, 0) << "reverse engages";
    EXPECT_FALSE(truck->input().reverse_pending()) << "the change into reverse is done";

    // Backward is released and forward pressed at the same script time.
    script("0 impulse 101 0\n0 impulse 100 1\n");
    for (int frame = 0; frame < 600 && truck->body_state().gear != 1; ++frame)
        frames(1);
    ASSERT_EQ(truck->body_state().gear, 1) << "first gear engages";
    EXPECT_FALSE(truck->input().forward_pending());
    EXPECT_FALSE(truck->input().reverse_pending());
    // Thirty more frames show that no change left pending fires and puts the box back into
    // reverse.
    frames(30);
    EXPECT_GE(truck->body_state().gear, 1) << "no change left over turns the box back to reverse";
    EXPECT_EQ(truck->body_state().controls.throttle, 1.0f);
}

TEST_F(player_drive_test, one_accepted_switch_holds_back_the_others_and_a_held_key_toggles_every_0_2_s)
{
    car_player_e* truck = player();
    // The light switch, impulse 152, is held for 1 s; bit 0 of lights follows it.
    script("0 impulse 152 1\n1 impulse 152 0\n");
    int toggles = 0;
    uint8_t last = truck->body_state().controls.lights & 1u;
    for (int i = 0; i < 50; ++i) {
        frames(1);
        if ((truck->body_state().controls.lights & 1u) != last)
            ++toggles;
        last = truck->body_state().controls.lights & 1u;
    }
    EXPECT_EQ(toggles, 4) << "every 11 frames of 0.02 s";
    truck->input().set_switch_timer(1.0f);
    // Hazard (164) is pressed and released, then 153 is pressed at once; the blinker it asks for
    // is refused.
    script("0 impulse 164 1\n0.02 impulse 164 0\n0.02 impulse 153 1\n");
    frames(3);
    EXPECT_TRUE(truck->instruments().hazard_on());
    EXPECT_FALSE(truck->instruments().blinker_on(true)) << "the blinker is refused while hazard is on";
}

TEST_F(player_drive_test, gear_down_is_refused_from_3000_rpm_and_detach_at_10_m_s_asks_to_slow_down)
{
    car_player_e* truck = player();
    truck_state_access::state(*truck).automatic = 0;
    body_state_access::state(*truck).gear = 3;
    truck->input().set_switch_timer(1.0f);
    // At 3000 rpm the manual shift down (151) is refused: no clutching and gear 3 stays.
    truck_state_access::state(*truck).rpm = 3000;
    script("0 impulse 151 1\n0.1 impulse 151 0\n");
    frames(1);
    EXPECT_EQ(truck->truck_state().clutching, 0);
    EXPECT_EQ(truck->body_state().gear, 3);
    truck->input().set_switch_timer(1.0f);
    // The key is still held, so once the switch timer is set again the next frame reads it again;
    // at 2999 rpm the shift is taken.
    truck_state_access::state(*truck).rpm = 2999;
    frames(1);
    EXPECT_EQ(truck->truck_state().clutching, 1) << "the shift down with the clutch has begun";

    frames(10);
    // 1000 cm/s is 10 m/s, enough for the detach key (156) to be answered with the slow-down
    // message.
    body_state_access::state(*truck).speed_cms = 1000.0f;
    truck->input().set_switch_timer(1.0f);
    script("0 impulse 156 1\n");
    frames(1);
    EXPECT_TRUE(engine_log_has("<car_player_e> pager: @@ui_slow_down@@"));
}

TEST_F(player_drive_test, a_blinker_lights_at_once_goes_out_after_0_4_s_and_lights_again_after_0_8_s)
{
    car_player_e* truck = player();
    truck->instruments().toggle_blinker(true);
    const struct {
        float time;
        bool lit;
    } cases[] = {{0.0f, true}, {0.38f, true}, {0.42f, false}, {0.78f, false}, {0.84f, true}};
    float t = 0.0f;
    for (const auto& step : cases) {
        // Steps of 0.02 s up to each checkpoint, with 1e-4 allowed for float build-up; the zero
        // step then reads the lamp without moving time.
        while (t < step.time - 1e-4f) {
            truck->instruments().update_lights(0.02f);
            t += 0.02f;
        }
        truck->instruments().update_lights(0.0f);
        EXPECT_EQ((truck->body_state().controls.lights & 8u) != 0, step.lit) << "at " << step.time << " s";
    }
    // Toggling the same side again switches the blinker off; bit 16, the right lamp, is never set.
    truck->instruments().toggle_blinker(true);
    truck->instruments().update_lights(0.02f);
    EXPECT_EQ(truck->body_state().controls.lights & 16u, 0) << "the right lamp never lit";
}

TEST_F(player_drive_test, the_speed_needle_points_3_degrees_a_mile_per_hour_at_150_degrees_a_second)
{
    car_player_e* truck = player();
    // 10 mph aims the needle at 30 degrees; each 0.1 s at 150 degrees a second moves it 15, so it
    // reaches 30 on the second step and holds there on the third.
    body_state_access::state(*truck).speed_cms = 10.0f / (0.0006213711f * 3600.0f) * 100.0f;
    truck->instruments().update_gauges(0.1f);
    EXPECT_NEAR(truck->instruments().speed_needle(), 15.0f, 1e-3f);
    truck->instruments().update_gauges(0.1f);
    EXPECT_NEAR(truck->instruments().speed_needle(), 30.0f, 1e-3f);
    truck->instruments().update_gauges(0.1f);
    EXPECT_NEAR(truck->instruments().speed_needle(), 30.0f, 1e-3f) << "no overshoot";
}

}  // namespace
