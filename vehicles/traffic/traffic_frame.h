#pragma once
#include <array>

#include "engine/vec.h"

class game_bridge_t;

// False while the console variable "g_traffic" is "0".
bool traffic_switched_on();

// What the traffic knows of its world in the current frame: the world time and the frame's time, the
// night, the camera point its spawn and removal distances are measured from, and the player's truck
// (its three reference points and its speeds).
class traffic_frame_t {
public:
    // A new frame at world time `clock`, `dt` seconds after the one before.
    void start(double clock, float dt)
    {
        clock_ = clock;
        time_step_ = dt;
    }
    // Reads the night from the world's environment, the player's speeds and the camera point from the
    // player's truck.
    void read(game_bridge_t& bridge);

    double clock() const { return clock_; }
    float time_step() const { return time_step_; }
    bool dark() const { return dark_; }
    const vec3_t& viewer() const { return viewer_; }
    // The truck's points: 0 the front, 1 the middle, 2 the rear.
    const vec3_t& player_point(int index) const { return player_points_[static_cast<size_t>(index)]; }
    // False until a player's truck has told its points: a traffic without one (a benchmark's grid, a world
    // without a truck) has no truck standing at the world's origin.
    bool player_placed() const { return player_placed_; }
    float player_speed() const { return player_speed_; }

    void set_time_step(float dt) { time_step_ = dt; }
    void set_dark(bool dark) { dark_ = dark; }
    void set_viewer(const vec3_t& viewer) { viewer_ = viewer; }
    void set_player_points(const vec3_t& front, const vec3_t& middle, const vec3_t& rear)
    {
        player_points_ = {front, middle, rear};
        player_placed_ = true;
    }
    void set_player_speed(float speed) { player_speed_ = speed; }

private:
    double clock_ = 0.0;
    float time_step_ = 0.0f;
    bool dark_ = false;
    vec3_t viewer_;
    std::array<vec3_t, 3> player_points_{};
    bool player_placed_ = false;
    float player_speed_ = 0.0f;
};
