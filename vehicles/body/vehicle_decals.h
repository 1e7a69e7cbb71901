#pragma once
#include <cstdint>

#include "engine/vec.h"

class world_services_t;

// The vehicles' shadow decal block.
constexpr const char* vehicle_shadow_script = "/scripts/decals/shadow.esc";

// One ground decal a vehicle lays: its decal block, its centre, its sizes across and along `heading`
// (whose yaw turns it), its depth scale (at or below 0 the depth follows the larger size, so that a mark
// cut out of the ground's triangles covers every face within its reach rather than only those in the
// plane of the one the ray met), the steepest ground it lies on (degrees), its colour, and whether the
// world keeps it for its next draw.
struct vehicle_decal_t {
    const char* script = nullptr;
    vec3_t centre;
    vec3_t heading;
    float across = 0.0f;
    float along = 0.0f;
    float depth = -1.0f;
    float angle_limit = 180.0f;
    uint32_t colour = 0xFFFFFFFFu;
    bool remember = true;
};

// Shoots `decal` straight down onto the ground at its centre through `world`, from a little above it to
// as far below.
void place_vehicle_decal(world_services_t& world, const vehicle_decal_t& decal);
