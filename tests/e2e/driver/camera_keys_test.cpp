// The camera keys as a new player meets them, with the keys and the mouse only: backing up, the top-down
// camera ("3") keeps looking straight down with the truck's nose up the screen; the orbit camera ("5")
// holds its place around the truck until the mouse turns it, and then holds the new place; the chase
// camera ("2") stays behind a truck that comes back onto an open road across the field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/matrix.h"
#include "road/network/map_edge.h"
#include "route_driver.h"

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

TEST_F(camera_keys_test, a_truck_back_on_the_road_from_the_field_keeps_its_chase_camera_behind_it)
{
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("lumen_foods.def", tracker, route));
    // Up to 30 m short of the first open road that leaves a junction 200 m or more along the way.
    size_t road = 0;
    float along = 0.0f;
    for (size_t i = 1; i < route.size() && !road; ++i) {
        along += ground_distance(route[i].lane, route[i - 1].lane);
        if (along > 20000.0f && roads_.network().edges[route[i].edge].kind == map_edge_road &&
            map_edge_kind_is_prefab(roads_.network().edges[route[i - 1].edge].kind))
            road = i;
    }
    ASSERT_GT(road, 8u) << "the way leaves a junction on an open road";
    route.resize(road - 8);
    drive(route, *tracker, 300.0f, "to the junction");
    ASSERT_FALSE(HasFatalFailure());

    // Off the junction's corner onto the field, on along the road 24 m off its middle, and back across it.
    const truck_pose_t start = tracker->pose();
    route_driver_t::settings_t settings;
    settings.top_speed = 5.0f;
    route_driver_t driver(line_through(start, start,
                                       {{6.0f, 12.0f, 45.0f},
                                        {20.0f, 30.0f, 20.0f},
                                        {24.0f, 55.0f, 0.0f},
                                        {24.0f, 75.0f, 0.0f},
                                        {16.0f, 88.0f, -70.0f},
                                        {2.0f, 92.0f, -88.0f},
                                        {-6.0f, 92.0f, -90.0f}}),
                          settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    int lifted = 0;
    for (int i = 0; i < static_cast<int>(60.0f / dt) && !driver.arrived(); ++i) {
        ASSERT_TRUE(frames(1));
        // The chase view looks down at the truck 15 degrees from 21 m behind it.
        vec3_t offset;
        ASSERT_NO_FATAL_FAILURE(camera_from_truck(*tracker, offset));
        driver.step(tracker->pose(), dt);
        mat4_t to_world;
        ASSERT_TRUE(main_view_camera(to_world));
        const vec3_t look = mult_normal_matrix_fast(to_world, vec3_t(0.0f, 0.0f, -1.0f));
        if ((look.y < -0.5f || offset.length() < 1500.0f) && lifted++ == 0)
            ADD_FAILURE() << "the chase camera left its place behind the truck: " << offset.length() / 100.0f
                          << " m off it, looking " << look.y << " down";
    }
    driver.release_keys();
    EXPECT_TRUE(driver.arrived()) << "the truck did not come back across the road";
}

}  // namespace
