#pragma once
#include <cstdint>

#include "engine/vec.h"

class car_player_e;

// The marks the player's truck leaves behind its rear wheels: skid marks on the road while it slides,
// ruts on soft ground. Each mark is a short decal strip from where the wheel's track last ended, laid
// once the truck has moved far enough.
class player_tyre_tracks_t {
public:
    explicit player_tyre_tracks_t(const car_player_e& truck) : truck_(truck) {}
    player_tyre_tracks_t(const player_tyre_tracks_t&) = delete;
    player_tyre_tracks_t& operator=(const player_tyre_tracks_t&) = delete;

    // One frame of the tracks: skid marks while the truck slides on `hard_ground`, ruts elsewhere.
    void update(bool hard_ground);
    // The skid value marks on the road need (above 1.0): the truck's sideways speed in metres per second.
    float skid_value() const { return skid_value_; }
    // Where the track of rear wheel `side` (0 left, 1 right) last ended.
    vec3_t last_mark(int side) const { return last_marks_[side]; }

private:
    // How hard the truck slides: its sideways speed in metres per second.
    float lateral_slip() const;

    const car_player_e& truck_;
    vec3_t last_marks_[2];
    float skid_value_ = 0.0f;
    // The sum of the squared moves since the last strip, the body position of the frame before, and
    // whether the tracks' ends are known.
    float track_distance_ = 0.0f;
    vec3_t track_body_position_;
    uint8_t marks_placed_ = 0;
};
