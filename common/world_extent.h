#pragma once
#include <cmath>

#include "engine/vec.h"

// Farthest any place of the world may lie from the origin on each axis, in centimetres (a hundred
// kilometres): far beyond any map, and small enough for single-precision positions to stay exact to a
// millimetre. Every place read from a map, a definition file or a save game is checked against it, and
// the player's truck is never let past it.
constexpr float world_coordinate_limit = 1.0e7f;

// True when `value` is a number within -world_coordinate_limit..world_coordinate_limit.
inline bool world_coordinate_ok(const float value)
{
    return std::isfinite(value) && std::fabs(value) <= world_coordinate_limit;
}

// True when every axis of `point` is a coordinate of the world.
inline bool world_point_ok(const vec3_t& point)
{
    return world_coordinate_ok(point.x) && world_coordinate_ok(point.y) && world_coordinate_ok(point.z);
}
