// How the segment server lights its static models, the traffic-light lamp state and the target
// marker over the player's headquarters.
#include <algorithm>
#include <cmath>

#include "engine/psm.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

namespace {

// Colours of the target marker's first part.
constexpr uint32_t target_colours[target_colour_count] = {0xFFFF9966u, 0xFF3300FFu, 0xFF00CCFFu,
                                                          0xFF009900u, 0xFFCC00CCu, 0xFF6699CCu};
// Headquarters models the marker can show.
constexpr int32_t hq_model_count = 3;

// A lit channel: d × diffuse + ambient, never below ambient, as a byte.
uint32_t lit_channel(const float d, const float diffuse, const float ambient)
{
    const float value = std::max(d * diffuse + ambient, ambient) * 255.0f;
    return static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

const void* seg_server_light_callback(psm_t* /*model*/, void* server)
{
    const auto* const owner = static_cast<const seg_server_t*>(server);
    seg_light_source_t* const source = owner ? owner->light_source() : nullptr;
    return source ? source->static_model_lights() : nullptr;
}

void seg_server_t::set_light_source(seg_light_source_t* source)
{
    const auto set = [this](psm_t* model) {
        if (model)
            api::psm_set_light_callback(model, seg_server_light_callback, this);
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

uint32_t seg_server_t::lit_colour(const vec3_t& normal) const
{
    const float d =
        live_.sun_direction.x * normal.x + live_.sun_direction.y * normal.y + live_.sun_direction.z * normal.z;
    // In the renderer's order, 0xAARRGGBB.
    return 0xFF000000u | lit_channel(d, live_.diffuse.x, live_.ambient.x) << 16 |
           lit_channel(d, live_.diffuse.y, live_.ambient.y) << 8 | lit_channel(d, live_.diffuse.z, live_.ambient.z);
}

void seg_server_t::set_lighting(const vec3_t& sun, const vec3_t& new_diffuse, const vec3_t& new_ambient)
{
    live_.sun_direction = sun;
    live_.diffuse = new_diffuse;
    live_.ambient = new_ambient;
    for (veg_model_t& veg : defs_.veg_models)
        for (model_instance_t& instance : *veg.instances)
            instance.colour = lit_colour(instance.normal);
}

void seg_server_t::set_lamp_state(const uint8_t mask)
{
    std::fill(std::begin(live_.lamp_state), std::end(live_.lamp_state), 0);
    // The first pair answers the masks 16 to 128, the second pair 1 to 8.
    const int32_t pair = mask >= 16 ? 0 : 2;
    switch (mask >= 16 ? mask >> 4 : mask) {
    case 4:
        live_.lamp_state[pair] = 1;
        break;
    case 8:
        live_.lamp_state[pair] = 2;
        break;
    case 1:
        live_.lamp_state[pair + 1] = 1;
        break;
    case 2:
        live_.lamp_state[pair + 1] = 2;
        break;
    default:
        break;
    }
}

void seg_server_t::show_target(const vec3_t& position, const int32_t rotation, const int32_t model,
                               const int32_t colour)
{
    live_.target.position = position;
    live_.target.rotation.set(vec3_t(0.0f, 1.0f, 0.0f), 90.0f * static_cast<float>(rotation & 3));
    live_.target.model = std::clamp(model, 0, hq_model_count - 1);
    live_.target.colour = target_colours[std::clamp(colour, 0, target_colour_count - 1)];
    psm_t* const hq = defs_.hq_models[live_.target.model];
    live_.target.part_count = hq ? api::psm_get_info(hq)->part_count : 0;
    live_.target.shown = true;
    remove_target_collision();
    insert_target_collision();
}

void seg_server_t::hide_target()
{
    live_.target.shown = false;
    remove_target_collision();
}

void seg_server_t::renumber_after_remove(std::vector<int32_t>& list, const int32_t removed)
{
    for (int32_t& index : list)
        if (index > removed)
            --index;
}
