// How the segment server's scenery is lit: the engine light callback of its models, the colour the
// sun gives a static model, the traffic-light lamp state and the flares of the lamps and street lights.
#include <algorithm>
#include <cmath>

#include "engine/psm.h"
#include "common/engine_api.h"
#include "road/segments/instances/seg_server_view.h"
#include "road/segments/server/seg_server_lighting.h"

namespace {

// A lit channel: d × diffuse + ambient, never below ambient, as a byte.
uint32_t lit_channel(const float d, const float diffuse, const float ambient)
{
    const float value = std::max(d * diffuse + ambient, ambient) * 255.0f;
    return static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Flares are not drawn beyond 25000 units and fade from 15000 units (squared distances).
constexpr float flare_far = 6.25e8f;
constexpr float flare_fade = 2.25e8f;
constexpr float flare_fade_scale = 2.5e-9f;
constexpr float flare_size = 50.0f;
constexpr float flare_scale = 1.2f;
// How far the near plane moves out for a flare.
constexpr float flare_near_raise = 1.5f;

}  // namespace

const void* seg_lighting_light_callback(psm_t* /*model*/, void* lighting)
{
    const auto* const owner = static_cast<const seg_lighting_t*>(lighting);
    seg_light_source_t* const source = owner ? owner->light_source() : nullptr;
    return source ? source->static_model_lights() : nullptr;
}

void seg_lighting_t::set_light_source(seg_light_source_t* source)
{
    const auto set = [this](psm_t* model) {
        if (model)
            api::psm_set_light_callback(model, seg_lighting_light_callback, this);
    };
    // Vegetation is not among them: each instance carries its light in the colour it is drawn with, and
    // lit again by the world's light it would be shaded twice (black at night).
    for (const sign_model_t& sign : defs_.sign_models)
        set(sign.model);
    for (const cityblock_model_t& building : defs_.cityblock_models)
        set(building.model);
    for (const freeitem_model_t& item : defs_.freeitem_models)
        set(item.model);
    for (const tr_lights_model_t& lights : defs_.tr_lights)
        set(lights.model);
    for (const cityblock_lamp_t& lamp : defs_.cityblock_lamps)
        set(lamp.model);
    for (psm_t* const model : defs_.hq_models)
        set(model);
    light_source_ = source;
}

uint32_t seg_lighting_t::lit_colour(const vec3_t& normal) const
{
    const float d = sun_direction_.x * normal.x + sun_direction_.y * normal.y + sun_direction_.z * normal.z;
    // In the renderer's order, 0xAARRGGBB.
    return 0xFF000000u | lit_channel(d, diffuse_.x, ambient_.x) << 16 | lit_channel(d, diffuse_.y, ambient_.y) << 8 |
           lit_channel(d, diffuse_.z, ambient_.z);
}

void seg_lighting_t::set_sun(const vec3_t& sun, const vec3_t& new_diffuse, const vec3_t& new_ambient)
{
    sun_direction_ = sun;
    diffuse_ = new_diffuse;
    ambient_ = new_ambient;
}

void seg_lighting_t::set_lamp_state(const uint8_t mask)
{
    std::fill(std::begin(lamp_state_), std::end(lamp_state_), 0);
    // The first pair answers the masks 16 to 128, the second pair 1 to 8.
    const int32_t pair = mask >= 16 ? 0 : 2;
    switch (mask >= 16 ? mask >> 4 : mask) {
    case 4:
        lamp_state_[pair] = 1;
        break;
    case 8:
        lamp_state_[pair] = 2;
        break;
    case 1:
        lamp_state_[pair + 1] = 1;
        break;
    case 2:
        lamp_state_[pair + 1] = 2;
        break;
    default:
        break;
    }
}

bool seg_lighting_t::draw_flare(const vec3_t& point, const vec3_t& camera, const gfx_shader_t* shader,
                                const bool directional)
{
    const vec3_t to_camera(camera.x - point.x, camera.y - point.y, camera.z - point.z);
    const float d2 = to_camera.x * to_camera.x + to_camera.y * to_camera.y + to_camera.z * to_camera.z;
    if (d2 > flare_far)
        return false;
    float brightness = 1.0f;
    if (directional) {
        // A lamp shines towards its model's +z side.
        const vec3_t eye = seg_camera_here();
        const float length = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
        brightness = length > 0.0f ? eye.z / length : 0.0f;
    }
    if (d2 > flare_fade)
        brightness *= (flare_far - d2) * flare_fade_scale;
    if (!(brightness > 0.0f))
        return false;
    const float at[3] = {point.x, point.y, point.z};
    const float back[3] = {-point.x, -point.y, -point.z};
    api::gfx_translate(at);
    {
        const seg_raised_view_t view(flare_near_raise);
        const auto grey = static_cast<uint32_t>(std::min(brightness, 1.0f) * 255.0f);
        flare_sprite_.colour = 0xFF000000u + grey * 0x010101u;
        flare_sprite_.rotation = -std::fmod(d2 * 0.000002f, 360.0f);
        flare_sprite_.scale = 1.0f;
        const float centre[3] = {0.0f, 0.0f, 0.0f};
        api::gfx_sprite(shader, centre, flare_size, 1, &flare_sprite_, flare_scale, flare_scale, 0, -1.0f);
    }
    api::gfx_translate(back);
    return true;
}
