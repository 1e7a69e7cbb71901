#pragma once
#include <cstdint>

#include "engine/vec.h"

class traffic_e;
struct traffic_car_t;

// How the traffic's cars drive: each frame a car tests the way ahead for the player's truck and
// knocked cars, then takes the step of its driving state (cruise, follow its leader, approach a
// crossing, blocked, wait at a semaphore, wait before driving on); cruise speeds are drawn anew now
// and then. Crossings are reserved and given back through the game controller's semaphores.
class traffic_driving_t {
public:
    // Seconds of the horn rhythm of a blocked car.
    static constexpr float horn_period = 4.0f;

    explicit traffic_driving_t(traffic_e& traffic) : traffic_(traffic) {}
    traffic_driving_t(const traffic_driving_t&) = delete;
    traffic_driving_t& operator=(const traffic_driving_t&) = delete;

    // The driving step of one car: the obstacle test, then its driving state.
    void car_step(int32_t car);
    // Draws a new cruise speed for `car`.
    void pick_cruise_speed(int32_t car);
    // The car gives back the semaphore it holds.
    void give_back_semaphore(traffic_car_t& car);
    // One frame of the horn rhythm.
    void tick_horn(float dt);

private:
    // Brings the car's speed towards its target speed, and its lane offset towards its target.
    void adjust_speed(int32_t car);
    // False (the car becomes blocked) when the player's truck or a knocked car stands in its way.
    bool path_clear(int32_t car);
    // Whether `point` lies outside the 10 m cone ahead of a car at `position` heading `heading`.
    bool point_clear(const vec3_t& point, const vec3_t& position, const vec3_t& heading);
    void drive_cruise(int32_t car);
    void drive_follow(int32_t car);
    void drive_approach(int32_t car);
    void drive_blocked(int32_t car, bool clear);
    void drive_semaphore_wait(int32_t car);
    void drive_restart_delay(int32_t car);
    // Target speed cruise + 1000, regulated.
    void cruise_on(int32_t car);
    // Reads a semaphore's reservation (-10 free), its stop point and light; -10 without a controller.
    int32_t semaphore_state(int32_t id, vec3_t* out_position, int32_t* out_light) const;
    // Writes a semaphore's reservation; answers its wait time.
    uint32_t reserve_semaphore(int32_t id, int32_t value);
    // Gives back a held semaphore that lies more than about 19 m away.
    void release_far_semaphore(int32_t car);
    // Reserves the car's next semaphore in place of the one it holds; a wait makes it wait.
    void take_semaphore(int32_t car);

    traffic_e& traffic_;
    // Written by the controller when a car gives its crossing back.
    uint32_t last_reservation_ = 0;
    // Squared distance of the last obstacle test.
    float last_obstacle_distance_ = 0.0f;
    float horn_timer_ = 0.0f;
};
