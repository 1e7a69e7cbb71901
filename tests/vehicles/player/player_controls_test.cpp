/*
 * Tests how the player's truck turns console variables and direct calls into control behaviour:
 * the control mode, the pedal axis mapping, force-feedback friction against speed, the 911 rescue
 * and the automatic wipers. Each test gets its truck from the fixture's player(), sets variables
 * through set(), then calls apply_control_settings() or steps the truck's parts, and checks the
 * state they leave. Variables this fixture creates stay in variables_ for the life of the fixture,
 * so a later set() on the same name only changes the value.
 */
#include <gtest/gtest.h>

#include "player_fixture.h"
#include "common/engine_api.h"
#include "engine/cvar.h"
#include "../truck_state_access.h"
#include <memory>
#include <vector>
#include "../body_state_access.h"

namespace {

class player_controls_test : public player_test_t {
protected:
    // Registers (or sets) a console variable for the truck to read.
    void set(const char* name, const char* value)
    {
        // A variable that already exists, whether registered earlier by this fixture or elsewhere,
        // only gets its new value, so a test can set the same name twice without registering it
        // twice.
        if (cvar_t* const variable = api::cvar_get(name)) {
            variable->set(value);
            return;
        }
        // The new variable is handed over by raw pointer, so the owning unique_ptr is kept in
        // variables_ to keep the object alive as long as the fixture.
        variables_.push_back(std::make_unique<cvar_t>(name, value, cvar_t::type_text, nullptr, 0u));
        api::cvar_register_variable(variables_.back().get(), 0);
    }

    // Owns every variable this fixture registered.
    std::vector<std::unique_ptr<cvar_t>> variables_;
};

TEST_F(player_controls_test, the_control_mode_follows_the_joystick_and_the_mouse_setting)
{
    car_player_e* truck = player();
    const struct {
        const char* joystick;
        const char* mouse;
        uint8_t mode;
    } cases[] = {{"-1", "1", 2}, {"-1", "0", 0}, {"0", "1", 1}, {"0", "0", 1}};
    for (const auto& c : cases) {
        set("i_joystick1", c.joystick);
        set("g_mouse_control", c.mouse);
        // The variables are read here; each case sets both before applying them.
        truck->apply_control_settings();
        EXPECT_EQ(truck->input().control_mode(), c.mode) << "joystick " << c.joystick << ", mouse " << c.mouse;
    }
}

// With combine on, the brake reads the throttle's axis, so one axis drives both pedals with
// opposite scales. With combine off, the brake keeps its own axis and the throttle is mapped
// through an offset and a scale.
TEST_F(player_controls_test, combined_axes_make_the_brake_the_throttle_axis_with_opposite_signs)
{
    car_player_e* truck = player();
    set("g_joy_axis_throttle", "1");
    set("g_joy_axis_brake", "2");
    set("g_joy_axis_combine", "1");
    truck->apply_control_settings();
    EXPECT_EQ(truck->input().brake_axis(), 1);
    EXPECT_EQ(truck->input().throttle_scale(), -1.0f);
    EXPECT_EQ(truck->input().brake_scale(), 1.0f);
    set("g_joy_axis_combine", "0");
    set("g_joy_axis_brake", "2");
    truck->apply_control_settings();
    EXPECT_EQ(truck->input().brake_axis(), 2);
    // Offset 0.5 with scale -0.5 maps -1 to 0.5 + 0.5 = 1 and +1 to 0.5 - 0.5 = 0.
    EXPECT_EQ(truck->input().throttle_offset(), 0.5f);
    EXPECT_EQ(truck->input().throttle_scale(), -0.5f) << "an axis at -1 gives a full pedal, at +1 none";
}

TEST_F(player_controls_test, the_friction_refresh_follows_the_speed_in_miles_per_hour)
{
    car_player_e* truck = player();
    set("i_joystick1", "0");
    set("g_joy_axis_ff", "1");
    truck->apply_control_settings();
    // Fatal check: the friction values below are only meaningful with force feedback on.
    ASSERT_TRUE(truck->force_feedback().on());
    const struct {
        float metres_per_second;
        int32_t word;
    } cases[] = {{0.0f, 2500}, {8.0f, 4473}, {30.0f, 10000}};
    for (const auto& c : cases) {
        // speed_cms is in centimetres a second, so 8 m/s is stored as 800.
        body_state_access::state(*truck).speed_cms = c.metres_per_second * 100.0f;
        truck->force_feedback().refresh_friction(2.5f);
        EXPECT_EQ(truck->force_feedback().friction()[5], c.word) << c.metres_per_second << " m/s";
        EXPECT_EQ(truck->force_feedback().friction()[6], c.word);
    }
    set("g_joy_axis_ff", "0");
    // Reapplying with g_joy_axis_ff at "0" switches force feedback off again.
    truck->apply_control_settings();
    EXPECT_FALSE(truck->force_feedback().on());
}

TEST_F(player_controls_test, call_911_rescues_charges_and_repairs_only_above_half_damage)
{
    car_player_e* truck = player();
    // The casts reach set_fuel and call911_repair through the base classes that declare them.
    static_cast<ctrl_truck_t*>(truck)->set_fuel(70.0f);
    body_state_access::state(*truck).damage = 0.3f;
    static_cast<rescue_owner_t*>(truck)->call911_repair();
    EXPECT_EQ(truck->truck_state().fuel, 70.0f);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.3f);
    EXPECT_FALSE(engine_log_has("<car_player_e> pager: @@ui_911_repaired@@"));
    // At damage 0.3 the rescue still resets the traffic and charges the stub's call911_cost of
    // 5000 as -5000, but leaves fuel and damage as they were.
    EXPECT_EQ(traffic_->resets, 1);
    ASSERT_EQ(economy_->charges.size(), 1u);
    EXPECT_EQ(economy_->charges[0], -5000);

    // At damage 0.9 the fuel of 10 comes back as 50, the damage drops to 0.5 and the repaired
    // message is paged.
    static_cast<ctrl_truck_t*>(truck)->set_fuel(10.0f);
    body_state_access::state(*truck).damage = 0.9f;
    static_cast<rescue_owner_t*>(truck)->call911_repair();
    EXPECT_EQ(truck->truck_state().fuel, 50.0f);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.5f);
    EXPECT_TRUE(engine_log_has("<car_player_e> pager: @@ui_911_repaired@@"));
}

}  // namespace

namespace {

TEST_F(player_controls_test, automatic_wipers_finish_their_sweep_when_the_rain_stops_then_stay_off)
{
    car_player_e* truck = player();
    set("g_wipers_auto", "1");
    // With g_wipers_auto on, rain on the windshield alone starts the wipers, and after 0.5 s the
    // blade stands at 90 degrees.
    static_cast<environment_truck_t*>(truck)->set_windshield_rain(0.5f);
    truck->instruments().update_wipers(0.5f);
    EXPECT_EQ(truck->instruments().wiper_mode(), car_player_e::wipers_on);
    EXPECT_FLOAT_EQ(truck->instruments().wiper_angle(), 90.0f);
    static_cast<environment_truck_t*>(truck)->set_windshield_rain(0.0f);
    // Rain stops in mid-sweep: the mode moves to finishing instead of off, so the blade completes
    // its sweep.
    truck->instruments().update_wipers(0.5f);
    EXPECT_EQ(truck->instruments().wiper_mode(), car_player_e::wipers_finishing);
    EXPECT_FLOAT_EQ(truck->instruments().wiper_angle(), 120.0f) << "the sweep turns at 120 degrees";
    // Ten steps of 0.1 s bring the blade back to 0 and the mode to off; a further 0.5 s step shows
    // it stays parked.
    for (int i = 0; i < 10; ++i)
        truck->instruments().update_wipers(0.1f);
    EXPECT_EQ(truck->instruments().wiper_mode(), car_player_e::wipers_off);
    EXPECT_EQ(truck->instruments().wiper_angle(), 0.0f);
    truck->instruments().update_wipers(0.5f);
    EXPECT_EQ(truck->instruments().wiper_angle(), 0.0f);

    // Key 166 is pressed and never released, so it is read again on the later frame once the
    // switch timer is set again.
    script("0 impulse 166 1\n");
    // The tests set the switch timer to 1 before each switch press they want accepted.
    truck->input().set_switch_timer(1.0f);
    frames(1);
    // While automatic, the switch key only pages a message.
    EXPECT_TRUE(engine_log_has("<car_player_e> pager: @@ui_wipers_message@@"));
    set("g_wipers_auto", "0");
    truck->input().set_switch_timer(1.0f);
    // With automatic off, the same held key steps the mode from off to on.
    frames(1);
    EXPECT_EQ(truck->instruments().wiper_mode(), car_player_e::wipers_on)
        << "by hand the switch steps off, on, finishing";
}

}  // namespace
