#pragma once
#include "engine/quat.h"
#include "engine/vec.h"

// The view with its near plane moved out by `raise` (for what is drawn on boards, the road and as
// flares), pushed until the guard goes.
class seg_raised_view_t {
public:
    explicit seg_raised_view_t(float raise);
    ~seg_raised_view_t();
    seg_raised_view_t(const seg_raised_view_t&) = delete;
    seg_raised_view_t& operator=(const seg_raised_view_t&) = delete;
};

// The camera's position in the current world matrix's frame.
vec3_t seg_camera_here();

// The world matrix moved to `position` and turned by `rotation` until the guard goes.
class seg_placed_t {
public:
    seg_placed_t(const vec3_t& position, const quat_t& rotation);
    ~seg_placed_t();
    seg_placed_t(const seg_placed_t&) = delete;
    seg_placed_t& operator=(const seg_placed_t&) = delete;
};
