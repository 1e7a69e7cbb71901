#include "vehicles/body/vehicle_decals.h"

#include "common/decal_request.h"
#include "common/world_services.h"
#include "engine/geometry.h"

namespace {

// How far above a decal's centre the ray down onto the ground starts (and how far below it ends).
constexpr float decal_reach = 500.0f;

}  // namespace

void place_vehicle_decal(world_services_t& world, const vehicle_decal_t& decal)
{
    decal_request_t request{};
    // The first size lies across the heading the yaw gives and the second along it.
    request.sizes[0] = decal.across;
    request.sizes[1] = decal.along;
    request.words[0].real = decal.depth;
    request.words[1].real = cartes_2_ypr(decal.heading).y;
    request.words[2].real = decal.angle_limit;
    request.words[3].integer = 0;
    request.words[4].integer = -1;
    request.colour = decal.colour;
    const vec3_t reach(0.0f, decal_reach, 0.0f);
    world.place_decal(decal.remember, decal.centre + reach, decal.centre - reach, decal.script, request);
}
