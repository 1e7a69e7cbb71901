/*
 * Drives a test truck through its gearbox, engine, fuel, torque, repair and in-gear stopping
 * rules, one behaviour per test. Most tests build a truck on flat ground, let it settle for a
 * second, then change its state through the access helpers (which reach state the public interface
 * leaves read-only) and step the world with run, run_seconds or process_run_frame. Some tests call
 * a single truck method directly, such as torque, repair or engine_update, and check its result
 * without a physics step. Turning automatic to 0 keeps the automatic gearbox from changing a gear
 * that a test has set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../vehicle_fixture.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"
#include "../truck_make_access.h"

namespace {

using car_truck_test = vehicle_test_t;

TEST_F(car_truck_test, full_throttle_accelerates_and_the_gearbox_shifts_up_past_3000_rpm)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    run_seconds(1.0f);
    truck->controls().throttle = 1.0f;
    int highest_gear = truck->body_state().gear;
    int shifts = 0;
    int last_gear = truck->body_state().gear;
    uint16_t top_rpm = 0;
    for (int i = 0; i < 1500; ++i) {
        run(1);
        top_rpm = std::max(top_rpm, truck->truck_state().rpm);
        // While a gear change is under way the gear reads -1. last_gear skips those frames, so a
        // change 1 → -1 → 2 counts as one shift, and a step out of -1 is never counted.
        if (truck->body_state().gear > last_gear && last_gear != -1)
            ++shifts;
        if (truck->body_state().gear != -1)
            last_gear = truck->body_state().gear;
        highest_gear = std::max(highest_gear, truck->body_state().gear);
    }
    EXPECT_GT(forward_speed(*truck), 1500.0f) << "faster than 15 m/s after 30 s";
    EXPECT_GE(highest_gear, 3);
    EXPECT_GE(shifts, 2);
    // rpm is a uint16_t, so top_rpm is one too, and std::max needs both arguments of the same
    // type.
    EXPECT_LE(top_rpm, 3000) << "rpm is capped after every update";
}

TEST_F(car_truck_test, an_upshift_starts_when_the_rpm_passes_3000)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    run_seconds(1.0f);
    truck->controls().throttle = 1.0f;
    // The 2000-step cap ends the loop even if the truck never leaves first gear, and the
    // expectations below then fail instead of the test hanging.
    while (truck->body_state().gear == 1 && world_->physics().step_count() < 2000)
        run(1);
    EXPECT_EQ(truck->body_state().gear, -1) << "the clutch is out while the gear changes";
    // The expectation is on wheel rpm times the first-gear ratio times 3.42 at the moment the
    // clutch went out, so the change began only after that product passed 3000.
    EXPECT_GT(truck->body_state().wheel_rpm * truck->truck_make().ratios[1] * 3.42f, 3000.0f);
    run(1);
    EXPECT_EQ(truck->body_state().gear, 2) << "with a clutch time of 0 the change completes the next frame";
    EXPECT_FLOAT_EQ(truck->truck_state().current_ratio, truck->truck_make().ratios[2]);
}

TEST_F(car_truck_test, a_loaded_truck_pulls_away_alike_at_10_and_at_50_frames_a_second)
{
    // The same truck with a load of 20 t at full throttle for 8 s, in frames of 0.02 s (one physics step
    // each) and of 0.1 s (five steps each): the engine's force acts for the whole of every frame.
    float speeds[2] = {};
    int gears[2] = {};
    const float frames[2] = {0.02f, 0.1f};
    // Inside this loop the counter named run hides the fixture's run method, which is why the loop
    // body steps the world only through run_seconds and process_run_frame.
    for (int run = 0; run < 2; ++run) {
        // The two trucks stand 2000 apart across the way, at x 1000 and 3000, so the second run
        // does not meet the first truck, which stays in the world.
        test_truck_e* truck = truck_at({1000.0f + 2000.0f * static_cast<float>(run), 400.0f, 190000.0f});
        truck->set_mass(23000.0f);
        run_seconds(1.0f);
        // 8 s gives lround(8 / 0.02) = 400 frames in the first run and lround(8 / 0.1) = 80 in the
        // second.
        for (int i = 0; i < static_cast<int>(std::lround(8.0f / frames[run])); ++i) {
            truck->controls().throttle = 1.0f;
            process_run_frame(frames[run]);
        }
        speeds[run] = forward_speed(*truck);
        gears[run] = truck->body_state().gear;
        truck->controls().throttle = 0.0f;
    }
    EXPECT_GE(gears[0], 2) << "past first gear in 8 s";
    EXPECT_EQ(gears[1], gears[0]);
    // For example, if the first run ends at 2000 cm/s, the second must end between 1940 and 2060.
    EXPECT_NEAR(speeds[1], speeds[0], speeds[0] * 0.03f);
}

TEST_F(car_truck_test, neutral_gives_no_rpm_and_no_drive_and_reverse_pushes_backwards)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    run_seconds(1.0f);
    truck->controls().throttle = 1.0f;
    truck_state_access::state(*truck).automatic = 0;
    // Gear -1 is neutral. With automatic at 0 nothing puts the truck back into a gear, so the full
    // throttle can drive neither the rpm nor the wheels.
    body_state_access::state(*truck).gear = -1;
    run_seconds(1.0f);
    EXPECT_EQ(truck->truck_state().rpm, 0);
    EXPECT_NEAR(forward_speed(*truck), 0.0f, 5.0f);

    // Gear 0 is reverse. The gear and current_ratio are set together, the same pairing a completed
    // change leaves behind.
    body_state_access::state(*truck).gear = 0;
    truck_state_access::state(*truck).current_ratio = truck->truck_make().ratios[0];
    run_seconds(2.0f);
    EXPECT_LT(forward_speed(*truck), -50.0f);
}

// Whoever drives hands the gearbox, engine and cruise requests over in the controls record; the truck
// takes each once, at its next frame, and a request it cannot follow is dropped rather than kept.
TEST_F(car_truck_test, the_truck_takes_the_records_requests_once_at_its_next_frame)
{
    using controls_t = vehicle_controls_t;
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    run_seconds(1.0f);
    truck_state_access::state(*truck).automatic = 0;

    truck->controls().shift_up = true;
    // A request only sits in the controls record until the truck's next frame reads it.
    EXPECT_EQ(truck->body_state().gear, 1) << "nothing changes before the truck's frame";
    run(1);
    EXPECT_EQ(truck->truck_state().clutching, 1);
    EXPECT_EQ(truck->truck_state().shift_from_gear, 1);
    EXPECT_FALSE(truck->controls().shift_up) << "taken once";
    // Two more frames finish the change that the first frame started with the clutch.
    run(2);
    EXPECT_EQ(truck->body_state().gear, 2);

    // A move to neutral takes effect in one frame, with no clutching.
    truck->controls().gear_move = controls_t::gear_move_t::neutral;
    run(1);
    EXPECT_EQ(truck->body_state().gear, -1);
    truck->controls().gear_move = controls_t::gear_move_t::first_to_reverse;
    run(3);
    EXPECT_EQ(truck->body_state().gear, 0) << "from first one gear down, with the clutch";
    EXPECT_FLOAT_EQ(truck->truck_state().current_ratio, truck->truck_make().ratios[0]);

    // speed_cms is in cm/s, and cruise_speed is kept in m/s: 500 cm/s becomes 5.
    body_state_access::state(*truck).speed_cms = 500.0f;
    truck->controls().cruise = controls_t::cruise_t::hold;
    run(1);
    EXPECT_EQ(truck->truck_state().cruise, 1);
    EXPECT_FLOAT_EQ(truck->truck_state().cruise_speed, 5.0f) << "the speed the truck had, in m/s";
    truck->controls().cruise = controls_t::cruise_t::cancel;
    run(1);
    EXPECT_EQ(truck->truck_state().cruise, 0);
    EXPECT_EQ(truck->truck_state().cruise_speed, 0.0f);

    // Each row gives the key event written into the record and the engine state expected one frame
    // later. The unread row shows that a record with no new key event leaves the state as it was.
    const struct {
        controls_t::engine_key_t key;
        int32_t state;
    } key_steps[] = {{controls_t::engine_key_t::pressed, car_truck_e::engine_stopped},
                     {controls_t::engine_key_t::unread, car_truck_e::engine_stopped},
                     {controls_t::engine_key_t::released, car_truck_e::engine_stopping}};
    for (const auto& step : key_steps) {
        truck->controls().engine_key = step.key;
        run(1);
        EXPECT_EQ(truck->truck_state().engine_state, step.state);
    }
    // A shift_down with the engine off is refused. Three frames with the engine running and the
    // gear unchanged then show that the refusal cleared the request.
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    const int32_t gear = truck->body_state().gear;
    truck->controls().shift_down = true;
    run(1);
    EXPECT_EQ(truck->body_state().gear, gear) << "no shift with the engine off";
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
    run(3);
    EXPECT_EQ(truck->body_state().gear, gear) << "the refused request was dropped";
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    truck->controls().start_engine = true;
    run(1);
    EXPECT_EQ(truck->truck_state().engine_state, car_truck_e::engine_starting);
}

TEST_F(car_truck_test, an_empty_tank_stops_the_engine_once_with_one_message)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    // 0.001 of fuel is used up within 10 frames at full throttle.
    truck->set_fuel(0.001f);
    truck->controls().throttle = 1.0f;
    run(10);
    EXPECT_EQ(truck->truck_state().fuel, 0.0f);
    EXPECT_EQ(truck->truck_state().engine_state, car_truck_e::engine_stopped);
    ASSERT_EQ(truck->messages.size(), 1u);
    EXPECT_EQ(truck->messages[0], "@@ui_fuel_low@@");
    // 50 more frames show that the tank stays at exactly 0, never below, and that the stop and its
    // message are not repeated.
    run(50);
    EXPECT_EQ(truck->truck_state().fuel, 0.0f);
    EXPECT_EQ(truck->truck_state().engine_state, car_truck_e::engine_stopped);
    EXPECT_EQ(truck->messages.size(), 1u);
}

TEST_F(car_truck_test, fuel_burns_with_the_throttle_unless_the_engine_is_off)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    run(50);
    // With the engine off, 50 frames leave the tank at its starting 100.
    EXPECT_EQ(truck->truck_state().fuel, 100.0f);
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
    // In neutral the throttle drives no load, so the expected burn depends only on throttle and
    // time.
    body_state_access::state(*truck).gear = -1;
    truck_state_access::state(*truck).automatic = 0;
    truck->controls().throttle = 1.0f;
    run(50);
    EXPECT_NEAR(truck->truck_state().fuel, 100.0f - (0.07f + 0.005f) * 1.0f, 1e-3f);
}

TEST_F(car_truck_test, the_torque_table_follows_the_power_and_the_damage)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    // Power 80: peak 80 x 0.01 x 5000 + 600 = 4600; t[30] = 1150, t[20] = (4600 - 45) x 0.25.
    EXPECT_EQ(truck->truck_make().torque_table[30], 1150);
    EXPECT_EQ(truck->truck_make().torque_table[20], 1138);
    // The table steps every 100 rpm: 2050 lies halfway between entry 20 (1138) and entry 21, which
    // the test expects to be 1140.
    EXPECT_FLOAT_EQ(truck->torque(2050), 1138.0f + (1140 - 1138) * 0.5f);
    body_state_access::state(*truck).damage = 0.5f;
    // Damage scales the torque by 1 minus the damage: 1150 at 3000 rpm × (1 − 0.5) = 575.
    EXPECT_FLOAT_EQ(truck->torque(3000), 575.0f);
    EXPECT_FLOAT_EQ(truck->torque(5950), 1.0f) << "past the table";
    // The torque table belongs to the make, so a change to full_power shows only after
    // fill_torque_table rebuilds it.
    truck_make_access::make(*truck).full_power = 1;
    truck->fill_torque_table();
    EXPECT_EQ(truck->truck_make().torque_table[30], 1250);
}

TEST_F(car_truck_test, a_repair_larger_than_the_damage_leaves_no_damage_and_every_bone_at_rest)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    body_state_access::state(*truck).damage = 0.5f;
    body_state_access::state(*truck).wrecked = 1;
    body_state_access::state(*truck).deform_count = 2;
    body_state_access::state(*truck).deform_bones[0] = {0, {0.0f, 0.0f, -1.0f}, 0.4f};
    body_state_access::state(*truck).deform_bones[1] = {1, {1.0f, 0.0f, 0.0f}, 0.2f};
    body_state_access::state(*truck).corners[0].amount = 0.6f;
    // Damage falls by the repair amount, 0.5 → 0.25. Bone and corner amounts are expected to
    // shrink by that same ratio, 0.4 → 0.2 and 0.6 → 0.3, and the wrecked flag is expected to
    // clear.
    truck->repair(0.25f);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.25f);
    EXPECT_FLOAT_EQ(truck->body_state().deform_bones[0].amount, 0.2f);
    EXPECT_FLOAT_EQ(truck->body_state().corners[0].amount, 0.3f);
    EXPECT_EQ(truck->body_state().wrecked, 0);
    // A repair larger than the damage floors everything at 0 rather than going negative.
    truck->repair(2.0f);
    EXPECT_EQ(truck->body_state().damage, 0.0f);
    EXPECT_EQ(truck->body_state().deform_bones[0].amount, 0.0f);
    EXPECT_EQ(truck->body_state().deform_bones[1].amount, 0.0f);
    EXPECT_EQ(truck->body_state().corners[0].amount, 0.0f);
}

}  // namespace

// A truck in gear is stopped when it moves over the ground against its gear (rolling back down a slope,
// or forwards in reverse), but not while its body settles on its springs with the nose tilted, nor while
// it slides sideways, nor in neutral.
TEST_F(car_truck_test, in_gear_only_motion_over_the_ground_against_the_gear_stops_the_truck)
{
    // Each case sets a gear, a heading and a velocity, and says whether one engine_update should
    // bring the velocity to exactly zero.
    struct case_t {
        const char* what;
        int32_t gear;
        vec3_t heading;
        vec3_t velocity;
        bool stopped;
    };
    const vec3_t nose_up = vec3_t{0.0f, 0.26f, -0.97f}.normalized();
    // Only motion over the ground along the heading counts. The settling cases move straight up or
    // down, so they have no ground motion even though the tilted heading has a vertical part.
    // Rolling back down the slope moves (0, -8, 30), whose ground motion +30 along z runs against
    // the heading's -z.
    const case_t cases[] = {
        {"settling, nose up", 1, nose_up, {0.0f, -40.0f, 0.0f}, false},
        {"settling, nose up, in reverse", 0, nose_up, {0.0f, 40.0f, 0.0f}, false},
        {"rolling back on the level", 1, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 30.0f}, true},
        {"rolling back down the slope", 1, nose_up, {0.0f, -8.0f, 30.0f}, true},
        {"rolling forwards in reverse", 0, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -30.0f}, true},
        {"sliding sideways", 1, {0.0f, 0.0f, -1.0f}, {30.0f, 0.0f, 0.0f}, false},
        {"rolling back in neutral", -1, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 30.0f}, false},
    };
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    run_seconds(1.0f);
    truck_state_access::state(*truck).automatic = 0;
    // The in-gear stop is only expected with the truck standing on the ground, so at least three
    // wheels must touch after settling.
    ASSERT_GE(truck->body_state().wheels_in_contact, 3);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        body_state_access::state(*truck).gear = c.gear;
        body_state_access::state(*truck).heading = c.heading;
        truck->body->current->linear_velocity = c.velocity;
        // engine_update is called directly with one step's dt and no physics step, so the velocity
        // read next is what the engine update alone left.
        truck->engine_update(dt);
        const vec3_t after = truck->body->current->linear_velocity;
        EXPECT_EQ(after.length_sq() == 0.0f, c.stopped);
    }
}
