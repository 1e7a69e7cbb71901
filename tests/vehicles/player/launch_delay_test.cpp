// How long the sample truck takes, by the default keys at 50 frames a second, from a pedal going down at
// a standstill to the truck's first motion, and how long a gear taken up by hand is held by the
// automatic gearbox.
#include "sample_rig_fixture.h"

namespace {

class launch_delay_test : public sample_rig_test_t {
protected:
    // Frames of 0.02 s from the key going down until the truck moves 10 cm/s along `sign` × its heading;
    // -1 when it has not within `seconds`.
    int frames_to_motion(const car_player_e& truck, float sign, float seconds)
    {
        for (int i = 1; i <= static_cast<int>(seconds / 0.02f); ++i) {
            frames(1, 0.02);
            if (sign * truck.body_state().heading.dot(truck.body->current->linear_velocity) > 10.0f)
                return i;
        }
        return -1;
    }
};

TEST_F(launch_delay_test, from_a_standstill_the_truck_moves_after_the_engine_start_and_the_direction_change_only)
{
    ground_.ground_kind = 4;
    // The running engine drives at once; one that is off starts first (its sound fades in over a second);
    // backing from first gear waits the second the gearbox stands in neutral before reverse engages.
    const struct {
        const char* key;
        bool engine_off;
        float sign;
        int earliest;
        int latest;
    } cases[] = {{"up", false, 1.0f, 1, 5}, {"up", true, 1.0f, 50, 56}, {"down", false, -1.0f, 50, 58}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.engine_off ? " engine off" : " engine running"));
        car_player_e* const truck = sample_truck();
        if (c.engine_off)
            truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
        script(std::string("0 press ") + c.key + "\n");
        const int frames_taken = frames_to_motion(*truck, c.sign, 5.0f);
        EXPECT_GE(frames_taken, c.earliest);
        EXPECT_LE(frames_taken, c.latest);
        TearDown();
        SetUp();
    }
}

TEST_F(launch_delay_test, a_gear_taken_up_by_hand_at_low_revs_is_held_two_seconds_before_the_box_takes_it_back)
{
    ground_.ground_kind = 4;
    car_player_e* const truck = sample_truck();
    // Rolling in first gear at about 1300 rpm (second gear's 1000), long past the box's two seconds
    // since it last shifted.
    script("0 press up\n1.5 release up\n2.6 press a\n2.65 release a\n");
    frames(125, 0.02);
    ASSERT_EQ(truck->body_state().gear, 1);
    frames(15, 0.02);
    EXPECT_EQ(truck->body_state().gear, 2) << "A shifts up";
    frames(60, 0.02);
    EXPECT_EQ(truck->body_state().gear, 2) << "still held more than a second later";
    frames(60, 0.02);
    EXPECT_EQ(truck->body_state().gear, 1) << "taken back once two seconds passed at low revs";
}

}  // namespace
