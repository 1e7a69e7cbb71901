// Drawing of a truck or trailer: its shadow and, in the dark, its headlight pool as decals, the
// build's models at their places, the lights by the vehicle's lights bits, and the wheels sitting on
// their springs.
#include <algorithm>
#include <climits>
#include <cstring>

#include "common/bridge_parts.h"
#include "common/cached_cast.h"
#include "common/cvar_value.h"
#include "common/engine_api.h"
#include "common/game_settings.h"
#include "common/world_services.h"
#include "common/world_view.h"
#include "engine/entity_proc.h"
#include "engine/psm.h"
#include "physics/cd_geo_box.h"
#include "vehicles/body/car_phys.h"
#include "vehicles/body/vehicle_decals.h"
#include "world/environment.h"

namespace {

constexpr const char* lights_script = "scripts/decals/lights.esc";
// The vehicle is drawn when this sphere round its body can be seen.
constexpr float visible_radius = 2000.0f;
// The shadow's centre above the body's origin.
constexpr float shadow_raise = 60.0f;
// The headlight pool's sizes, scaled up for a cabin reaching far forward.
constexpr float pool_width = 1000.0f;
constexpr float pool_length = 2000.0f;
constexpr float long_cabin_scale = 2.4f;
// Above this damage the lights are broken.
constexpr float lights_broken_damage = 0.8f;
// Visual wheel offsets: the cap, the rest height and the front height under which the body rises.
constexpr float offset_cap = 85.0f;
constexpr float offset_rest = 50.0f;
constexpr float front_rise_below = 55.0f;
// Fixed turns of the wheels about their axles: front and rear, even and odd index.
constexpr float front_even_phase = 20.0f;
constexpr float front_odd_phase = 110.0f;
constexpr float rear_even_phase = 37.0f;
constexpr float rear_odd_phase = 120.0f;
constexpr uint32_t line_colour = 0xFFFFFF00u;

bool collision_boxes_shown()
{
    const char* value = cvar_string_value(api::cvar_get("g_colbox"));
    return value && std::strcmp(value, "1") == 0;
}

// Whether the world's light is dim enough for headlights to show on the road (not without an
// environment to ask).
bool dark_around(const entity_handle_t environment_link)
{
    const held_part_t<environment_e> environment(environment_link);
    return environment.get() && environment.get()->is_dark();
}

void rotate(const float about_x, const float about_y)
{
    const float angles[3] = {about_x, about_y, 0.0f};
    api::gfx_rotate(angles);
}

}  // namespace

void car_phys_e::pre_draw()
{
    const seen_from_t seen = seen_from();
    if ((body_make_.is_trailer && seen == seen_from_t::hidden) || drawing_secondary_view() || !body)
        return;
    const vec3_t where = get_position();
    if (!api::gfx_sphere_visible(&where.x, visible_radius))
        return;
    if (seen == seen_from_t::hidden || seen == seen_from_t::cabin)
        return;
    if (game_detail_level() > 0)
        place_decal(vehicle_shadow_script, where + vec3_t(0.0f, shadow_raise, 0.0f), body_make_.track_figure,
                    body_make_.length_figure);
    // By day the lit patch would only brighten a road the sun already lights, so the pool is laid only
    // when it is dark, as for the traffic's cars.
    if (!body_make_.is_trailer && (body_state_.controls.lights & 1) && body_state_.damage <= lights_broken_damage &&
        dark_around(links_.environment_link)) {
        const float scale = body_make_.cabin_measures[1] > 1.0f ? long_cabin_scale : 1.0f;
        const float length = pool_length * scale;
        const vec3_t centre = to_world(vec3_t(0.0f, 0.0f, -(body_make_.cabin_measures[1] + 0.5f * length)));
        place_decal(lights_script, centre, pool_width * scale, length);
    }
}

void car_phys_e::place_decal(const char* script, const vec3_t& centre, const float width, const float length)
{
    auto* const world = cached_cast<world_services_t>(process());
    if (!world)
        return;
    place_vehicle_decal(*world, {.script = script,
                                 .centre = centre,
                                 .heading = vector_to_world(vec3_t(0.0f, 0.0f, -1.0f)),
                                 .across = width,
                                 .along = length});
}

void car_phys_e::draw()
{
    if (!body)
        return;
    for (float& offset : body_state_.front_visual)
        offset = std::min(offset, offset_cap);
    for (float& offset : body_state_.rear_visual)
        offset = std::min(offset, offset_cap);
    const float lowest_front = std::min(body_state_.front_visual[0], body_state_.front_visual[1]);
    const float rise = lowest_front < front_rise_below ? front_rise_below - lowest_front : 0.0f;

    const vec3_t where = get_position() + vec3_t(0.0f, rise, 0.0f);
    const quat_t turn = get_orientation();
    const auto colour = static_cast<uint32_t>(std::clamp(body_make_.paint_alpha, 0.0f, 255.0f)) << 24 |
                        (static_cast<uint32_t>(body_make_.paint_colour) & 0xFFFFFFu);
    const bool lights_shown =
        body_state_.damage < lights_broken_damage && !(body_make_.is_player && drawing_secondary_view());
    const psm_t* const cabin = body_make_.cabin_slot >= 0 && body_make_.cabin_slot < body_make_.model_count
                                   ? body_make_.models[body_make_.cabin_slot].model
                                   : nullptr;

    api::gfx_push();
    api::gfx_translate(&where.x);
    api::gfx_qrotate(&turn.x);
    for (int i = 0; i < body_make_.model_count && i < model_slot_count; ++i) {
        car_model_slot_t& slot = body_make_.models[i];
        if (!slot.model)
            continue;
        if (slot.light_bits && !(lights_shown && (slot.light_bits & body_state_.controls.lights)))
            continue;
        api::gfx_push();
        api::gfx_translate(&slot.offset.x);
        mat4_t bone = mat4_t::identity();
        const bool follows = cabin && slot.follow_bone >= 0 && api::psm_bone_get_matrix(cabin, slot.follow_bone, &bone);
        if (follows)
            api::gfx_push_mult(&bone.m[0][0]);
        api::psm_draw(slot.model, 1, colour);
        draw_vehicle_flares(slot.flares, body_state_.controls.lights, flare_view_t::everywhere);
        if (follows)
            api::gfx_pop();
        api::gfx_pop();
    }
    draw_wheels();
    api::gfx_pop();
    if (collision_boxes_shown())
        draw_collision_boxes();
}

void car_phys_e::draw_wheels()
{
    car_drawn_wheel_t drawn[2 + rear_visual_limit];
    const int count = drawn_wheels(drawn, static_cast<int>(std::size(drawn)));
    int front_index = 0;
    int rear_index = 0;
    for (int i = 0; i < count; ++i) {
        const car_drawn_wheel_t& wheel = drawn[i];
        if (!wheel.model)
            continue;
        const int index = wheel.front ? front_index++ : rear_index++;
        const bool even = (index & 1) == 0;
        const float offset = std::min(wheel.offset, offset_cap);
        const vec3_t at = wheel.place - vec3_t(0.0f, offset - offset_rest, 0.0f);
        float axle_turn = 0.0f;
        if (wheel.front)
            axle_turn = even ? body_state_.spin_angle + front_even_phase : -(body_state_.spin_angle + front_odd_phase);
        else
            axle_turn = even ? body_state_.spin_angle + rear_even_phase : -(body_state_.spin_angle + rear_odd_phase);
        api::gfx_push();
        api::gfx_translate(&at.x);
        if (wheel.front)
            rotate(0.0f, even ? body_state_.controls.steering : -body_state_.controls.steering);
        if (even)
            rotate(0.0f, 180.0f);
        rotate(axle_turn, 0.0f);
        api::psm_draw(wheel.model, 1, 0xFFFFFFFFu);
        api::gfx_pop();
    }
}

void car_phys_e::draw_collision_boxes()
{
    for (cd_geo_t* const box : box_parts)
        if (box)
            cd_geo_box_t::debug_draw(box, nullptr, 0, INT_MAX, false);
    for (int i = 0; i < 4; ++i) {
        const vec3_t top = to_world(body_state_.wheels[i].ray_point + vec3_t(0.0f, 300.0f, 0.0f));
        const vec3_t bottom = to_world(body_state_.wheels[i].ray_point - vec3_t(0.0f, 100.0f, 0.0f));
        api::gfx_line_plain(line_colour, &top.x, &bottom.x);
    }
    if (!body_make_.is_trailer)
        return;
    for (int i = 0; i < body_make_.rear_wheel_count && i < rear_visual_limit; ++i)
        api::message("wheel offset for wheel %d is %f", i, static_cast<double>(body_state_.rear_visual[i]));
}
