#include "vehicles/player/player_tyre_tracks.h"

#include <cmath>

#include "common/cached_cast.h"
#include "common/world_services.h"
#include "engine/entity_proc.h"
#include "physics/phys_body.h"
#include "vehicles/player/car_player.h"
#include "vehicles/body/vehicle_decals.h"

namespace {

constexpr const char* skid_script = "scripts/decals/track.esc";
constexpr const char* rut_script = "scripts/decals/track_grass.esc";
// The squared moves a strip waits for.
constexpr float strip_threshold = 625.0f;
// Marks on the road are laid only while the truck slides faster than this (metres per second).
constexpr float skid_threshold = 1.0f;
// A strip longer than this is a jump of the truck (a reset, a placement), not a track.
constexpr float longest_strip = 1000.0f;
// The tracks lie this far outside the rear wheels' ray points.
constexpr float track_outset = 25.0f;
// Strip width and the steepest ground it lies on (degrees).
constexpr float strip_width = 100.0f;
constexpr float strip_angle_limit = 60.0f;
// The rear wheels: the left one's track and ground decide the left mark, the right one's the right.
constexpr int left_rear_wheel = 2;
constexpr int right_rear_wheel = 3;

}  // namespace

float player_tyre_tracks_t::lateral_slip() const
{
    if (!truck_.body || !truck_.body->current)
        return 0.0f;
    const vec3_t side = truck_.vector_to_world({1.0f, 0.0f, 0.0f});
    return std::fabs(truck_.body->current->linear_velocity.dot(side)) * 0.01f;
}

void player_tyre_tracks_t::update(const bool hard_ground)
{
    // The skid value is the truck's sideways slip: a truck driving straight, however fast or however
    // hard it brakes, marks nothing; one that slides across its wheels does.
    skid_value_ = lateral_slip();
    const vec3_t here = truck_.get_position();
    track_distance_ += (here - track_body_position_).length_sq();
    track_body_position_ = here;
    if (track_distance_ <= strip_threshold)
        return;
    track_distance_ = 0.0f;

    auto* const world = cached_cast<world_services_t>(truck_.process());
    const int sides[2] = {left_rear_wheel, right_rear_wheel};
    for (int side = 0; side < 2; ++side) {
        const car_wheel_t& wheel = truck_.body_state().wheels[sides[side]];
        vec3_t local = wheel.ray_point;
        local.x += side == 0 ? -track_outset : track_outset;
        const vec3_t point = truck_.to_world(local);
        const vec3_t last = last_marks_[side];
        last_marks_[side] = point;
        const vec3_t run = point - last;
        const float length = run.length();
        if (!marks_placed_ || !(length > 0.0f) || length > longest_strip || !world)
            continue;
        const bool laid =
            hard_ground ? skid_value_ > skid_threshold : wheel.ground_kind != car_phys_e::ground_kind_road;
        if (!laid)
            continue;
        place_vehicle_decal(*world, {.script = hard_ground ? skid_script : rut_script,
                                     .centre = last + run * 0.5f,
                                     .heading = run,
                                     .across = strip_width,
                                     .along = length,
                                     .angle_limit = strip_angle_limit,
                                     .remember = false});
    }
    marks_placed_ = 1;
}
