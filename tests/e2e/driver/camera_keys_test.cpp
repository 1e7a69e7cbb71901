// The camera keys as a new player meets them, with the keys and the mouse only: backing up, the top-down
// camera ("3") keeps looking straight down with the truck's nose up the screen; the orbit camera ("5")
// holds its place around the truck until the mouse turns it, and then holds the new place.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/matrix.h"

namespace {

// `v` along the ground, of length 1 (zero when it stands straight up or down).
vec3_t ground_direction(vec3_t v)
{
    v.y = 0.0f;
    return v.length_sq() > 0.0f ? v.normalized() : vec3_t();
}

class camera_keys_test : public drive_fixture_t {
protected:
    // Where the camera of the newest frame's main view stands, seen from the truck; fails the test
    // when that frame drew no main view or no truck.
    void camera_from_truck(truck_tracker_t& tracker, vec3_t& out_offset)
    {
        mat4_t to_world;
        ASSERT_TRUE(main_view_camera(to_world));
        ASSERT_TRUE(tracker.update());
        out_offset = mult_zero_matrix(to_world) - tracker.pose().position;
    }
};

TEST_F(camera_keys_test, backing_up_the_top_down_camera_looks_straight_down_with_the_nose_up_the_screen)
{
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    ASSERT_TRUE(press("3"));
    ASSERT_TRUE(press("e"));
    const truck_pose_t start = tracker->pose();
    // Held Down brakes, then after a second standing engages reverse and backs the truck.
    hold_key("Down", true);
    float backed = 0.0f;
    int turned = 0;
    for (int i = 0; i < 1500 && backed < 400.0f; ++i) {
        ASSERT_TRUE(frames(1));
        ASSERT_TRUE(tracker->update());
        mat4_t to_world;
        ASSERT_TRUE(main_view_camera(to_world));
        const vec3_t look = mult_normal_matrix_fast(to_world, vec3_t(0.0f, 0.0f, -1.0f));
        const vec3_t screen_up = ground_direction(mult_normal_matrix_fast(to_world, vec3_t(0.0f, 1.0f, 0.0f)));
        const float nose = screen_up.dot(ground_direction(tracker->pose().forward));
        if ((look.y > -0.99f || nose < 0.95f) && turned++ == 0)
            ADD_FAILURE() << "backing " << backed << " cm, the camera looks along (" << look.x << ", " << look.y << ", "
                          << look.z << ") with the nose at " << nose << " of the screen's up";
        backed = -(tracker->pose().position - start.position).dot(start.forward);
    }
    hold_key("Down", false);
    EXPECT_GE(backed, 400.0f) << "the truck did not back 4 m\n" << log_tail();
}

TEST_F(camera_keys_test, the_orbit_camera_holds_its_place_until_the_mouse_turns_it)
{
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    ASSERT_TRUE(press("5"));
    ASSERT_TRUE(frames(10));
    vec3_t held, later;
    ASSERT_NO_FATAL_FAILURE(camera_from_truck(*tracker, held));
    ASSERT_TRUE(frames(200));
    ASSERT_NO_FATAL_FAILURE(camera_from_truck(*tracker, later));
    EXPECT_LT((later - held).length(), 5.0f) << "the orbit camera moved with no key or mouse touched";

    ASSERT_TRUE(queue_input("0 motion 40 0\n"));
    ASSERT_TRUE(frames(10));
    vec3_t turned;
    ASSERT_NO_FATAL_FAILURE(camera_from_truck(*tracker, turned));
    EXPECT_GT((turned - held).length(), 100.0f) << "the mouse did not turn the orbit camera";
    EXPECT_NEAR(turned.length(), held.length(), 5.0f) << "turning, the camera keeps its distance from the truck";
    ASSERT_TRUE(frames(200));
    ASSERT_NO_FATAL_FAILURE(camera_from_truck(*tracker, later));
    EXPECT_LT((later - turned).length(), 5.0f) << "the orbit camera went on turning after the mouse stopped";
}

}  // namespace
