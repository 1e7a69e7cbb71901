#pragma once

#include "engine/vec.h"

// How far the player's truck has driven (for the log and the tests) and where its body stood the frame
// before, which the driving input's standing test compares with.
class player_odometer_t {
public:
    // The truck stands at `where` anew (placed, put back): its next move counts from there.
    void restart(const vec3_t& where) { previous_position_ = where; }
    // The truck's body now stands at `where`: the move since the frame before is driven.
    void advance(const vec3_t& where)
    {
        distance_driven_ += (where - previous_position_).length();
        previous_position_ = where;
    }
    // Where the body stood the frame before.
    vec3_t previous_position() const { return previous_position_; }
    // Centimetres driven.
    double distance_driven() const { return distance_driven_; }

private:
    vec3_t previous_position_;
    double distance_driven_ = 0.0;
};
