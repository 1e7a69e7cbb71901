#pragma once
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "road_route.h"
#include "truck_tracker.h"

// A closed-loop driver with a player's hands: each frame it looks where the truck is and answers with
// the default keys only (up and down for the pedals, left and right for the wheel), following a line of
// route points, forwards or backwards, at a speed the bends and the end of the line allow. The wheel's angle is not
// read: the driver keeps its own idea of it from how long it held the keys, and the look at the truck corrects it.
class route_driver_t {
public:
    struct settings_t {
        // Top speed, m/s, and the side acceleration the driver allows in bends, m/s².
        float top_speed = 12.0f;
        float bend_acceleration = 1.5f;
        // Distance between the axles (cm) and the steering keys' rates (degrees a second: out from the
        // middle, back across it, and the wheel's own return once the keys are let go).
        float wheelbase = 450.0f;
        float steer_rate = 25.0f;
        float counter_rate = 50.0f;
        float centre_rate = 40.0f;
        float max_steering = 30.0f;
        // Backs along the route, as a player backs under a trailer: the pedals swap and the wheel
        // steers the truck's rear onto the line.
        bool backwards = false;
        // Frames the driver's hands lag behind its eyes: each step answers the truck as it was drawn
        // this many frames before, as a player reacts late.
        size_t reaction_frames = 0;
    };

    // `route` led in from where the truck stands: a smooth line from `pose` onto the route's lane at its
    // first point at least `distance` ahead of the truck, then the rest of the route. A lead-in point
    // belongs to the road of the route's point nearest it.
    static std::vector<route_point_t> lead_in(const truck_pose_t& pose, const std::vector<route_point_t>& route,
                                              float distance);

    route_driver_t(std::vector<route_point_t> route, const settings_t& settings);
    route_driver_t(std::vector<route_point_t> route) : route_driver_t(std::move(route), settings_t{}) {}

    // One frame of `dt` seconds with the truck drawn at `drawn`: queues the key presses and releases it
    // chose.
    void step(const truck_pose_t& drawn, float dt);
    // Lets every key go.
    void release_keys();
    // The most speed (m/s) the driver aims at from the next step on, as a driver slows and waits behind
    // a car in the way; a cap at or above the top speed leaves the route's own speeds.
    void cap_speed(float cap) { speed_cap_ = cap; }
    // The speed (m/s) at which a careful driver goes on with the truck at `pose` among `vehicles`: one
    // going its way on the lane ahead (within 2 m of the lane's line, on a straight or round a bend)
    // slows the truck and stops it 7 to 10 m short of it; none in the next 60 m leaves the top speed. The truck's own
    // trailer and what lies behind its front do not count, nor the traffic coming the other way, which
    // keeps to its lane and waits for the truck.
    float speed_clear_of(const truck_pose_t& pose, const std::vector<drawn_vehicle_t>& vehicles) const;
    // As a driver meeting traffic coming the other way keeps to the right of its lane: with a vehicle
    // facing the truck on the road in the next 60 m and the road bending there by more than 10 degrees,
    // the driver aims half a metre right of the lane's line from the next step on, so that the wide
    // line late hands take through a bend does not bring the cab over the road's middle into the
    // oncoming lane.
    void keep_right_of(const truck_pose_t& pose, const std::vector<drawn_vehicle_t>& vehicles);
    // True once the truck stands within 25 m of the route's last point (it rolls on a little past it).
    bool arrived() const { return arrived_; }

    // The route point nearest the truck, the truck's distance across the road's middle line there (cm,
    // in the ground plane) and the truck's speed (m/s), as the driver last saw the truck (a driver that
    // reacts late sees each frame's truck that many frames on).
    const route_point_t& nearest() const { return route_[nearest_]; }
    size_t nearest_index() const { return nearest_; }
    float off_middle() const { return off_middle_; }
    float speed() const { return speed_; }
    const std::vector<route_point_t>& route() const { return route_; }

private:
    enum key_t { key_up, key_down, key_left, key_right, key_count };
    void hold(key_t key, bool down);
    // The steering angle (degrees, positive left) the route asks for now.
    float wanted_steering(const truck_pose_t& pose) const;
    // The speed (m/s) the bends ahead and the route's end allow.
    float wanted_speed() const;

    std::vector<route_point_t> route_;
    settings_t settings_;
    // The way left along the lane from each route point to the route's last one (cm).
    std::vector<float> left_;
    size_t nearest_ = 0;
    float off_middle_ = 0.0f;
    float lane_error_ = 0.0f;
    float speed_ = 0.0f;
    float steering_ = 0.0f;
    bool seen_ = false;
    vec3_t last_position_;
    // The truck as drawn in the last frames, the oldest first, for a driver that reacts late.
    std::deque<truck_pose_t> seen_poses_;
    bool held_[key_count] = {};
    bool arrived_ = false;
    float speed_cap_ = std::numeric_limits<float>::max();
    // How far right of the lane's line the driver aims (cm).
    float keep_right_ = 0.0f;
};
