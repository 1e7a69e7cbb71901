// The segment server's own jobs among its parts: the sun handed to the lighting and the placed models
// coloured anew, the target marker over the player's headquarters, and the renumbering of index lists.
#include <algorithm>

#include "engine/psm.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

namespace {

// Colours of the target marker's first part.
constexpr uint32_t target_colours[target_colour_count] = {0xFFFF9966u, 0xFF3300FFu, 0xFF00CCFFu,
                                                          0xFF009900u, 0xFFCC00CCu, 0xFF6699CCu};
// Headquarters models the marker can show.
constexpr int32_t hq_model_count = 3;

}  // namespace

const void* seg_server_light_callback(psm_t* model, void* server)
{
    auto* const owner = static_cast<seg_server_t*>(server);
    return owner ? seg_lighting_light_callback(model, &owner->lighting()) : nullptr;
}

void seg_server_t::set_lighting(const vec3_t& sun, const vec3_t& diffuse, const vec3_t& ambient)
{
    lighting_.set_sun(sun, diffuse, ambient);
    placements_.relight();
}

void seg_server_t::show_target(const vec3_t& position, const int32_t rotation, const int32_t model,
                               const int32_t colour)
{
    target_.position = position;
    target_.rotation.set(vec3_t(0.0f, 1.0f, 0.0f), 90.0f * static_cast<float>(rotation & 3));
    target_.model = std::clamp(model, 0, hq_model_count - 1);
    target_.colour = target_colours[std::clamp(colour, 0, target_colour_count - 1)];
    psm_t* const hq = defs_.hq_models[target_.model];
    target_.part_count = hq ? api::psm_get_info(hq)->part_count : 0;
    target_.shown = true;
}

void seg_server_t::hide_target() { target_.shown = false; }

void seg_server_t::renumber_after_remove(std::vector<int32_t>& list, const int32_t removed)
{
    for (int32_t& index : list)
        if (index > removed)
            --index;
}
