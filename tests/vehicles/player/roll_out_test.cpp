// How far the sample game's truck rolls after a tap of the pedal: the pedal is a switch, so a tap is full
// drive force for as long as the key is down, then air drag and rolling resistance alone until the
// truck stands.
#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"
#include "common/input_actions.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"

namespace {

// The Part-level figures of the truck's straight-line motion, integrated frame by frame: drive force
// (torque × drive factor × ratio × throttle × 10.058824), air drag (coefficient × s²) and rolling
// resistance (s × coefficient × drag factor), all × 100 over the body's mass, and the standstill rule
// below 0.5 cm/s without throttle. Distance in centimetres after `seconds`, with the pedal down for
// the first `tap` seconds.
float figured_roll_out(const car_truck_e& truck, const float tap, const float seconds, const float frame)
{
    const float drag_factor = 1.0f;  // every wheel on the road
    const float mass = truck.body->mass;
    const float ratio = truck.truck_make().ratios[1];
    float v = 0.0f, x = 0.0f;
    int rpm = 0;
    const int tap_frames = static_cast<int>(std::lround(tap / frame));
    for (int k = 0; k < static_cast<int>(std::lround(seconds / frame)); ++k) {
        const float throttle = k < tap_frames ? 1.0f : 0.0f;
        const float s = v * 0.01f;
        const float drive =
            rpm < 3000 ? truck.torque(rpm) * truck.truck_make().drive_factor * ratio * throttle * 10.058824f : 0.0f;
        v += (drive - truck.body_make().air_drag * s * s - s * truck.body_make().rolling_resistance * drag_factor) *
             100.0f / mass * frame;
        if (v < 0.5f && throttle < 0.1f)
            v = 0.0f;
        x += v * frame;
        rpm = static_cast<int>(v * 0.0028951939f * 60.0f * ratio * 3.42f);
    }
    return x;
}

class roll_out_test : public player_test_t {
protected:
    bool sample_data() const override { return true; }
};

TEST_F(roll_out_test, a_tap_of_up_rolls_the_sample_truck_as_far_as_drive_force_and_drag_give)
{
    ground_.ground_kind = 4;
    for (const float tap : {0.1f, 0.2f, 0.3f}) {
        SCOPED_TRACE(tap);
        car_player_e* truck = player();
        // The first career's truck, as the scenario builds it.
        const char* names[] = {"base",         "cabin",  "interior", "pipes",        "wheels",     "engine",
                               "transmission", "brakes", "paint",    "lights_front", "lights_tail"};
        ASSERT_TRUE(static_cast<car_truck_e*>(truck)->build("tarrow", names, 11));
        truck->position = {2000.0f, 300.0f, 150000.0f};
        static_cast<car_truck_e*>(truck)->create_body(0);
        ASSERT_TRUE(static_cast<car_truck_e*>(truck)->place_on_ground(0));
        truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
        body_state_access::state(*truck).air_pressure = 100.0f;
        apply_default_bindings();
        frames(50);
        truck->odometer().restart(truck->get_position());
        const vec3_t start = truck->get_position();
        frames(50);
        const vec3_t rest = truck->get_position();
        ASSERT_LT(std::hypot(rest.x - start.x, rest.z - start.z), 0.1f) << "a truck at rest does not creep";

        script("0 press up\n" + std::to_string(tap) + " release up\n");
        frames(150);
        const vec3_t end = truck->get_position();
        const float rolled = std::hypot(end.x - start.x, end.z - start.z);
        const float figured = figured_roll_out(*truck, tap, 3.0f, dt);
        // The key is read in one frame and its force pushes from the next: within two frames of drive of
        // the figures.
        const float two_frames = figured_roll_out(*truck, tap + 2.0f * dt, 3.0f, dt) - figured;
        EXPECT_NEAR(rolled, figured, two_frames) << "rolled " << rolled << " cm";
        // A tap is for pulling up: the truck moves a metre or two, no more.
        EXPECT_LT(rolled, tap * 1000.0f);
        TearDown();
        SetUp();
    }
}

}  // namespace
