// Per-frame drawing of the segment server's run-time instances: static models, sign boards, traffic
// lights and street lights with their flares and pools (the lighting's), movers (drawn as free items
// are), the target marker and the painted lane arrows.

#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "engine/psm.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "common/ui_show_window.h"
#include "physics/phys_body.h"
#include "road/segments/instances/seg_server_mirror_cull.h"
#include "road/segments/instances/seg_server_view.h"
#include "road/segments/server/seg_server.h"

namespace {

// A street light within 25000 units gets its pool of light (squared distance).
constexpr float pool_reach_sq = 6.25e8f;
// How far the near plane moves out for what is drawn on the boards and the road.
constexpr float decal_near_raise = 0.5f;
// The board windows' quad on the sign: 600 wide and 480 high.
constexpr float board_width = 600.0f;
constexpr float board_height = 480.0f;
constexpr unsigned white = 0xFFFFFFFFu;

}  // namespace

void seg_server_t::draw_objects(const bool night)
{
    for (size_t m = 0; m < defs_.veg_models.size(); ++m) {
        psm_t* const model = defs_.veg_models[m].model;
        const vdatalist_t<model_instance_t>* const instances = placements_.model_instances(static_cast<int32_t>(m));
        if (!instances || !model)
            continue;
        for (const model_instance_t& instance : *instances)
            if (instance.visible && !seg_outside_mirror(model, instance.position)) {
                const seg_placed_t placed(instance.position, defs_.rotations[instance.rotation]);
                api::psm_draw(model, 1, instance.colour);
            }
    }
    for (const board_instance_t& board : placements_.boards())
        if (board.visible)
            draw_board(board);
    for (const lamp_instance_t& lamp : placements_.lamps()) {
        const tr_lights_model_t& model = defs_.tr_lights[static_cast<size_t>(lamp.model)];
        if (!lamp.visible || !model.model)
            continue;
        const bool shown = !seg_outside_mirror(model.model, lamp.position);
        const seg_placed_t placed(lamp.position, lamp.rotation);
        if (shown)
            api::psm_draw(model.model, 1, white);
        const int32_t pair = lamp.flags & 1 ? 2 : 0;
        for (int32_t i = 0; i < model.group_count; ++i) {
            const int32_t state = lighting_.lamp_state(pair + ((lamp.flags & 2) || i > 0 ? 1 : 0));
            lighting_.draw_flare(model.lamps[i][state], seg_camera_here(), defs_.tr_light_states[state].shader, true);
        }
    }
    const vec3_t eye = seg_camera_here();
    for (const light_instance_t& light : placements_.lights()) {
        const cityblock_lamp_t& lamp = defs_.cityblock_lamps[static_cast<size_t>(light.lamp)];
        if (!light.visible || !lamp.model)
            continue;
        {
            const bool shown = !seg_outside_mirror(lamp.model, light.position);
            const seg_placed_t placed(light.position, light.rotation);
            if (shown)
                api::psm_draw(lamp.model, 0, white);
            for (int32_t i = 0; night && i < lamp.light_count; ++i)
                lighting_.draw_flare(lamp.lights[i], seg_camera_here(), lamp.flare.shader, false);
        }
        if (!night || lamp.light_count == 0)
            continue;
        // The pool lies under the first light point, built the first night the light comes near.
        const vec3_t centre = light.rotation.rotate(lamp.lights[0]) + light.position;
        const float distance_sq = (centre - eye).length_sq();
        if (distance_sq > pool_reach_sq)
            continue;
        if (!light.pool_built)
            lighting_.build_light_pool(light, centre);
        lighting_.draw_light_pool(light, lamp.decal.shader, distance_sq);
    }
    for (const mover_instance_t& mover : placements_.movers()) {
        if (mover.visible) {
            const seg_placed_t placed(mover.position, mover.rotation);
            free_items_.draw_parts(mover.model, mover.look, night);
        }
    }
    if (target_.shown && defs_.hq_models[target_.model]) {
        psm_t* const hq = defs_.hq_models[target_.model];
        const seg_placed_t placed(target_.position, target_.rotation);
        api::psm_draw_part(hq, 0, nullptr, 0, target_.colour);
        for (int32_t part = 1; part < target_.part_count; ++part)
            api::psm_draw_part(hq, part, nullptr, 1, white);
    }
    const seg_raised_view_t view(decal_near_raise);
    for (int32_t kind = 0; placements_.arrow_packets() && kind < seg_arrow_kinds; ++kind) {
        const seg_arrow_packet_t& packet = placements_.arrow_packets()[kind];
        if (packet.quad_count == 0)
            continue;
        gfx_data_t data;
        data.flags = gfx_data_positions | gfx_data_texcoords | gfx_data_world;
        data.primitive = gfx_triangle_list;
        data.shader = packet.shader.shader;
        data.vertex_count = packet.quad_count * seg_arrow_quad_vertices;
        data.positions = &packet.positions[0].x;
        data.texcoords = packet.texture_coords;
        api::gfx_cache_data(&data);
    }
}

void seg_server_t::draw_board(const board_instance_t& board)
{
    const sign_board_def_t& definition = defs_.sign_boards[static_cast<size_t>(board.definition)];
    const sign_model_t& sign = defs_.sign_models[static_cast<size_t>(definition.model)];
    if (!sign.model)
        return;
    // A board a pooled box carries is drawn where the box's body is, the box's centre back to the
    // board's own origin.
    const phys_state_t* const carrier =
        (board.flags & (board_attached | board_model_flag)) == (board_attached | board_model_flag) && board.body
            ? board.body->current
            : nullptr;
    const seg_placed_t placed(carrier ? carrier->position : board.position,
                              carrier ? carrier->orientation : board.orientation);
    if (carrier) {
        const float back[3] = {-board.box_centres[0].x, -board.box_centres[0].y, -board.box_centres[0].z};
        api::gfx_translate(back);
    }
    for (int32_t part = 0; part < sign_board_shaders && definition.shaders[part].shader; ++part)
        api::psm_draw_part(sign.model, part, definition.shaders[part].shader, 1, white);
    for (int32_t b = 0; b < sign.board_count; ++b) {
        const int32_t arrow = board.arrows[b];
        if (arrow >= 0 && arrow < 3 && sign.arrow_parts[b] >= 0)
            api::psm_draw_part(sign.model, sign.arrow_parts[b], defs_.board_arrows[arrow].shader, 1, white);
        const int32_t background = board.road_backgrounds[b];
        if (background >= 0 && background < 2 && sign.road_parts[b] >= 0)
            api::psm_draw_part(sign.model, sign.road_parts[b], defs_.board_backgrounds[background].shader, 1, white);
        if (c_item_t* const window = board.boards[b]) {
            // A board window is made hidden, out of the screen's own pass; it shows as it is first drawn
            // on a board, and from then on only there.
            ui_show_if_hidden(window);
            const seg_raised_view_t view(decal_near_raise);
            ui_wadvance3d(window);
            ui_wdraw3d(window, sign.board_points[b], vec3_t(board_width, 0.0f, 0.0f), vec3_t(0.0f, board_height, 0.0f),
                       false, white);
        }
    }
}
