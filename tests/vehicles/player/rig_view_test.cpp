// The sample rig as a new player first sees it: the chase camera over a long trailer, the cab's needles
// and steering wheel turning in their own planes, and the trailer's condition on an empty road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sample_rig_fixture.h"
#include "engine/gfx_record.h"
#include "vehicles/body/car_trailor.h"
#include "../body_state_access.h"
#include "../truck_state_access.h"

namespace {

class rig_view_test : public sample_rig_test_t {
protected:
    rig_view_test() : sample_rig_test_t(16, 400) {}

    // The vertices of the interior part `part` as the cabin view draws it now, in the cab's frame.
    static std::vector<vec3_t> drawn_part(car_player_e& truck, const char* part)
    {
        const size_t before = gfx_record_current().models.size();
        static_cast<car_truck_e&>(truck).draw();
        std::vector<vec3_t> out;
        const auto& models = gfx_record_current().models;
        for (size_t i = before; i < models.size(); ++i) {
            if (models[i].call.part_name != part)
                continue;
            const std::vector<float>& p = models[i].geometry.positions;
            for (size_t k = 0; k + 2 < p.size(); k += 3)
                out.emplace_back(p[k], p[k + 1], p[k + 2]);
        }
        return out;
    }
    static vec3_t middle(const std::vector<vec3_t>& points)
    {
        vec3_t sum;
        for (const vec3_t& p : points)
            sum += p;
        return points.empty() ? sum : sum / static_cast<float>(points.size());
    }
    // Degrees from `from` to `to` about the cab's z axis (toward the eye), counter-clockwise as the driver
    // sees it, in -180..180.
    static float turn_seen(const vec3_t& from, const vec3_t& to)
    {
        const float degrees = (std::atan2(to.y, to.x) - std::atan2(from.y, from.x)) * 180.0f / 3.14159265f;
        return std::remainder(degrees, 360.0f);
    }
};

// The tachometer needle hangs on its bone straight down at rest and turns clockwise over the dial's
// face as the driver sees it, 0.072 degrees a revolution: at 1250 rpm it points to 9 o'clock, still on
// the face, rather than tipping out of it toward the eye (where it looked to rest at 0, a stalled engine).
// The steering wheel turns in its own plane, the way the truck steers: 5 degrees a degree of lock.
TEST_F(rig_view_test, the_cab_needles_and_steering_wheel_turn_over_their_faces)
{
    car_player_e* truck = sample_truck();
    truck->cameras().set_mode(car_player_e::cam_cabin);
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    truck->instruments().update_gauges(2.0f);
    const std::vector<vec3_t> resting = drawn_part(*truck, "h_rpm");
    ASSERT_FALSE(resting.empty()) << "the sample interior has its rpm needle";
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
    truck_state_access::state(*truck).rpm = 1250;
    truck->instruments().update_gauges(2.0f);
    const std::vector<vec3_t> turned = drawn_part(*truck, "h_rpm");
    ASSERT_EQ(turned.size(), resting.size());
    // The needle turns whole: the line between two of its corners along its length turns as it does.
    size_t tip = 0;
    for (size_t i = 0; i < resting.size(); ++i)
        if ((resting[i] - resting[0]).length() > (resting[tip] - resting[0]).length())
            tip = i;
    const vec3_t down = resting[tip] - resting[0];
    const vec3_t left = turned[tip] - turned[0];
    EXPECT_GT(std::fabs(down.y), 6.0f) << "at rest the needle hangs upright";
    EXPECT_NEAR(turn_seen(down, left), -90.0f, 1.0f) << "a quarter turn clockwise";
    EXPECT_NEAR(left.z, down.z, 0.05f) << "the needle stays on the dial's face";

    const std::vector<vec3_t> straight = drawn_part(*truck, "sw");
    ASSERT_FALSE(straight.empty());
    truck->instruments().turn_steering_wheel(30.0f);
    const std::vector<vec3_t> locked = drawn_part(*truck, "sw");
    ASSERT_EQ(locked.size(), straight.size());
    const vec3_t hub = middle(straight);
    float nearest_z = 1e30f;
    float farthest_z = -1e30f;
    for (const vec3_t& p : locked) {
        nearest_z = std::min(nearest_z, p.z);
        farthest_z = std::max(farthest_z, p.z);
    }
    float rest_near = 1e30f;
    float rest_far = -1e30f;
    for (const vec3_t& p : straight) {
        rest_near = std::min(rest_near, p.z);
        rest_far = std::max(rest_far, p.z);
    }
    EXPECT_NEAR(nearest_z, rest_near, 0.05f) << "the wheel turns in its plane, it does not tip";
    EXPECT_NEAR(farthest_z, rest_far, 0.05f);
    // A point of the rim away from the hub turns 150 degrees counter-clockwise at full left lock.
    size_t rim = 0;
    for (size_t i = 0; i < straight.size(); ++i)
        if ((straight[i] - hub).length() > (straight[rim] - hub).length())
            rim = i;
    EXPECT_NEAR(turn_seen(straight[rim] - hub, locked[rim] - hub), 150.0f, 2.0f);
}

// Up held for 20 s on an empty flat road with a long van hitched: the chase camera stands 21 m behind
// the truck and 5 m up every frame, never lowered behind the trailer (the van is the truck's own, not an
// obstruction of the view), and nothing touches the trailer, so its condition stays whole.
TEST_F(rig_view_test, the_chase_camera_stands_over_a_hitched_trailer_and_an_empty_road_leaves_it_whole)
{
    car_player_e* truck = sample_truck();
    car_trailor_e* trailer = hitched_trailer(*truck);
    truck->cameras().set_mode(car_player_e::cam_chase);
    truck->cameras().reset_heading();
    script("0 press up\n");
    float fastest = 0.0f;
    for (int i = 0; i < 20 * 60; ++i) {
        frames(1);
        mat4_t matrix, inverse;
        truck->cameras().place(matrix, inverse);
        const vec3_t behind = truck->vector_to_local(mult_zero_matrix(matrix) - truck->get_position());
        ASSERT_NEAR(behind.y, 500.0f, 30.0f) << "frame " << i;
        ASSERT_NEAR(std::hypot(behind.x, behind.z), 2100.0f, 30.0f) << "frame " << i;
        ASSERT_EQ(truck->cameras().obstruction_pitch(), 0.0f) << "frame " << i;
        fastest = std::max(fastest, truck->metres_per_second());
    }
    script("0 release up\n");
    EXPECT_GT(fastest, 8.0f) << "the rig drove on";
    EXPECT_TRUE(truck->coupling().has_trailer());
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_EQ(trailer->body_state().damage, 0.0f);
}

}  // namespace
