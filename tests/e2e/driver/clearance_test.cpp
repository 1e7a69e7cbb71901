// The closed-loop driver keeps its distance as a careful driver does: a vehicle going its way on its lane
// ahead, on a straight or round a bend, slows it to stop 7 m short; the other lane, the traffic coming
// the other way, the truck's own trailer behind it and what lies beyond its look ahead leave it at its
// top speed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "route_driver.h"

namespace {

// A lane of points a metre apart from the origin along -z for 100 m, turning left by `bend` radians a
// metre after the first 20 m.
std::vector<route_point_t> lane_ahead(const float bend)
{
    std::vector<route_point_t> lane;
    vec3_t at;
    float heading = 0.0f;
    for (int metre = 0; metre <= 100; ++metre) {
        lane.push_back({at, at, 350.0f, 0});
        if (metre >= 20)
            heading += bend;
        at = at + vec3_t{-std::sin(heading), 0.0f, -std::cos(heading)} * 100.0f;
    }
    return lane;
}

TEST(clearance, a_vehicle_going_the_trucks_way_on_its_lane_ahead_slows_it_to_a_stop_short_of_it_and_others_do_not)
{
    route_driver_t::settings_t settings;
    settings.top_speed = 15.0f;
    const truck_pose_t truck{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    const vec3_t same_way{0.0f, 0.0f, -1.0f};
    const vec3_t other_way{0.0f, 0.0f, 1.0f};
    const std::vector<route_point_t> straight = lane_ahead(0.0f);
    const std::vector<route_point_t> round = lane_ahead(0.06f);
    struct seen_t {
        const char* what;
        const std::vector<route_point_t>* lane;
        drawn_vehicle_t vehicle;
        float most_speed;
        float least_speed;
    };
    const seen_t cases[] = {
        {"a car standing in the lane 40 m ahead", &straight, {{{0.0f, 0.0f, -4000.0f}}, same_way}, 10.0f, 5.0f},
        {"a car in the lane 10 m ahead", &straight, {{{0.0f, 0.0f, -1000.0f}}, same_way}, 0.0f, 0.0f},
        {"a car on the next lane", &straight, {{{-350.0f, 0.0f, -2000.0f}}, same_way}, 15.0f, 15.0f},
        {"a car coming the other way", &straight, {{{0.0f, 0.0f, -2000.0f}}, other_way}, 15.0f, 15.0f},
        {"a car 70 m ahead", &straight, {{{0.0f, 0.0f, -7000.0f}}, same_way}, 15.0f, 15.0f},
        {"the truck's own trailer", &straight, {{{0.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 1000.0f}}, same_way}, 15.0f, 15.0f},
        // 40 m on, the bend has taken the lane 10 m to the left of the straight line ahead.
        {"a car round the bend", &round, {{round[40].lane + vec3_t{150.0f, 0.0f, 0.0f}}, same_way}, 10.0f, 5.0f},
    };
    for (const seen_t& seen : cases) {
        const route_driver_t driver(*seen.lane, settings);
        const float speed = driver.speed_clear_of(truck, {seen.vehicle});
        EXPECT_LE(speed, seen.most_speed) << seen.what;
        EXPECT_GE(speed, seen.least_speed) << seen.what;
    }
}

}  // namespace
