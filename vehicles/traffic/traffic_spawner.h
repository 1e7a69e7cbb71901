#pragma once
#include <cstdint>

#include "engine/vec.h"

class traffic_e;

// How cars come onto the roads: a spawn attempt on a random registered road every few tenths of a
// second (every frame during the start burst, thirty times as seldom at night), at a place far enough
// from the viewer and from the cars of its lane, with a model the catalogue chooses.
class traffic_spawner_t {
public:
    // Seconds of the start burst, in which a spawn is tried every frame.
    static constexpr float start_burst_seconds = 5.0f;
    // Spawn interval by day; at night it is thirty times as long.
    static constexpr float day_spawn_interval = 0.2f;
    static constexpr float night_spawn_factor = 30.0f;

    explicit traffic_spawner_t(traffic_e& traffic) : traffic_(traffic) {}
    traffic_spawner_t(const traffic_spawner_t&) = delete;
    traffic_spawner_t& operator=(const traffic_spawner_t&) = delete;

    // One frame of `dt` seconds: the start burst's clock, then a spawn attempt when one is due.
    void step(float dt);
    // One spawn attempt; true when it placed a car or no slot was free.
    bool spawn_car();
    // Whether a car may spawn at `position` in `lane`, `direction`, with spacing term `spacing`.
    bool spawn_point_ok(const vec3_t& position, int32_t lane, int32_t direction, float spacing) const;
    // Puts a spawned car into its lane list on its road.
    bool place_car(int32_t car, int32_t lane, int32_t direction);
    // The model for a car about to be spawned on `edge`; false when no model is taken this time.
    bool choose_car_model(int32_t edge, uint8_t& model) const;

    // The start burst runs again (the traffic is reset), or is over.
    void restart_burst();
    void end_burst() { start_burst_ = false; }
    bool in_burst() const { return start_burst_; }
    // Seconds since the last spawn (or attempt that found no free slot).
    float spawn_timer() const { return spawn_timer_; }

private:
    traffic_e& traffic_;
    bool start_burst_ = true;
    float start_burst_timer_ = 0.0f;
    float spawn_timer_ = 0.0f;
};
