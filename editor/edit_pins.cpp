/*
 * Draws the editor's overlay for the map each frame: the start marker box, entity outlines and the
 * segment server's objects, then pins over points that can be edited. build_start_marker turns the
 * start position into eight box corners that draw_objects hands to the renderer, so it must run
 * again whenever the start position changes. draw_pins empties the pin buffer and refills it
 * through pin_writer_t, which projects each point with the current camera's view-projection into
 * UI reference units. flush_pins then sends the buffer, so the two are called in that order.
 */
#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "engine/matrix.h"
#include "engine/pml.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera.h"

namespace {

// Icon shaders by role: the picked object, nodes whose flags have bit 0 set, other nodes and
// items, sign boards, and the height keys' target.
constexpr const char* icon_selected = "/shaders/editor/ico_node_sel.shd";
constexpr const char* icon_begins = "/shaders/editor/ico_node_in.shd";
constexpr const char* icon_node = "/shaders/editor/ico_node_all.shd";
constexpr const char* icon_sign = "/shaders/editor/ico_node_sign.shd";
constexpr const char* icon_height = "/shaders/editor/ico_height_sel.shd";
// Half the side of a pin in reference units.
constexpr float pin_half = 6.0f;
// The top camera's zoom from which only the picked object's pin and the height target are drawn.
constexpr float pins_zoom_limit = 0.5f;

// Texture coordinates of the start marker's eight vertices.
constexpr float marker_texcoords[16] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
// Its twelve triangles.
constexpr uint16_t marker_indices[36] = {3, 0, 2, 2, 0, 1, 0, 4, 1, 1, 4, 5, 4, 7, 5, 5, 7, 6,
                                         2, 6, 3, 3, 6, 7, 1, 5, 2, 2, 5, 6, 3, 7, 0, 0, 7, 4};

// Places pins over points: each pin passes its icon's shader when it differs from the last one
// passed (the first always does), so the buffer switches shaders only when the icon changes.
class pin_writer_t {
public:
    // Pin boxes are laid out in the UI reference size read here, not in screen pixels.
    pin_writer_t(pml_buffer_t& buffer, const mat4_t& projection) : buffer_(buffer), projection_(projection)
    {
        ui_get_reference_mode(&width_, &height_);
    }

    // A pin with `icon` at `point`; false when the buffer is full.
    bool add(const char* icon, const vec3_t& point)
    {
        // Passing nullptr keeps the buffer's current shader. After a failed insert last_ is
        // forgotten, so the next pin that fits passes its icon again instead of relying on the
        // shader of a pin that was never stored.
        pml_item_t* const pin = buffer_.insert(icon == last_ ? nullptr : icon);
        if (!pin) {
            last_ = nullptr;
            return false;
        }
        last_ = icon;
        const vec3_t p = mult_point_matrix(projection_, point);
        // Normalised -1..1 maps to 0..width: with width 1024, p.x = 0 gives sx = 512, and the pin
        // spans 506 to 518. Y stays upward as in normalised space, so the box lists sy + pin_half
        // before sy - pin_half.
        const float sx = (p.x + 1.0f) * static_cast<float>(width_) * 0.5f;
        const float sy = (p.y + 1.0f) * static_cast<float>(height_) * 0.5f;
        pin->box = pml_rect_t{sx - pin_half, sx + pin_half, sy + pin_half, sy - pin_half};
        return true;
    }
    // A node or aux-node pin: reported when it does not fit.
    void add_node(const char* icon, const vec3_t& point)
    {
        if (!add(icon, point))
            api::warning("ui_pins buffer overflow");
    }
    // The projected depth of `point`.
    float depth(const vec3_t& point) const { return mult_point_matrix(projection_, point).z; }

private:
    pml_buffer_t& buffer_;
    const mat4_t& projection_;
    const char* last_ = nullptr;
    int width_ = 1024;
    int height_ = 768;
};

}  // namespace

// Eight corners of a 256-unit box centred on the start position in x and z and resting on its y.
// Vertices 0 to 3 form the bottom square and 4 to 7 the same square 256 higher, matching the
// marker's index and texture tables.
void edit_drawing_t::build_start_marker()
{
    const vec3_t& p = ctrl_.start_position;
    const float xs[8] = {-128, 128, 128, -128, -128, 128, 128, -128};
    const float zs[8] = {128, 128, -128, -128, 128, 128, -128, -128};
    for (int i = 0; i < 8; ++i)
        marker_vertices_[i] = vec3_t(p.x + xs[i], p.y + (i < 4 ? 0.0f : 256.0f), p.z + zs[i]);
}

void edit_drawing_t::draw_objects()
{
    gfx_data_t marker;
    marker.flags = 41 | gfx_data_world;
    marker.primitive = gfx_triangle_list;
    marker.shader = start_shader_;
    marker.vertex_count = 8;
    marker.index_count = 36;
    // The marker reads its corners straight from marker_vertices_, so build_start_marker must have
    // run before the first frame that draws it.
    marker.positions = &marker_vertices_[0].x;
    marker.texcoords = marker_texcoords;
    marker.indices = marker_indices;
    api::gfx_cache_data(&marker);
    draw_entity_outlines();
    // Without a segment server only the marker and the entity outlines are drawn.
    if (!ctrl_.seg_server)
        return;
    ctrl_.seg_server->draw_objects(false);
    ctrl_.seg_server->city_blocks().draw(ctrl_.cityblocks, false);
    ctrl_.seg_server->free_items().draw(ctrl_.freeitems, false);
}

void edit_drawing_t::draw_pins()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    edit_height_target_t& height_target = ctrl_.pointer_editing().height_target();
    // The buffer is reset before the camera check, so with no camera it stays empty, and
    // flush_pins skips it too.
    if (!pins_)
        return;
    pins_->reset();
    editor_camera_e* const camera = ctrl_.current_camera();
    if (!camera)
        return;
    const mat4_t projection = camera->view_projection();
    pin_writer_t pins(*pins_, projection);
    // Zoomed far out the pins of everything would cover the map: only what the pointer picked (and
    // the height target) keeps its pin, so that a map maker still sees what a click takes.
    const bool zoomed_out = ctrl_.view_mode() == edit_view_top && camera->zoom_field() >= pins_zoom_limit;
    // Example: a zoom field of 0.6 in top view takes this branch and 0.4 takes the full one.
    // Outside top view neither branch runs, and only the height target pin below can appear. Kinds
    // ordered from edit_pick_sign on are pinned at pointer.ground, the position the pick snapped
    // to.
    if (zoomed_out) {
        if (pointer.picked_type == edit_pick_node && ctrl_.nodes.valid(pointer.picked_item))
            pins.add(icon_selected, ctrl_.nodes[pointer.picked_item].position);
        else if (pointer.picked_type == edit_pick_aux_node && ctrl_.aux_nodes.valid(pointer.picked_item))
            pins.add(icon_selected, ctrl_.aux_nodes[pointer.picked_item].position);
        else if (pointer.picked_type >= edit_pick_sign)
            pins.add(icon_selected, pointer.ground);
    } else if (ctrl_.view_mode() == edit_view_top) {
        for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s) {
            const segment_t* const slot = ctrl_.segment_slot(s);
            if (!slot || !ctrl_.edges.valid(slot->edge_index))
                continue;
            const map_edge_t& edge = ctrl_.edges[slot->edge_index];
            for (const int32_t n : edge.nodes) {
                if (!ctrl_.nodes.valid(n))
                    continue;
                const map_node_t& node = ctrl_.nodes[n];
                // Each node once: from the edge on its forward link, or from any edge when a side is free.
                if (!(node.links[1] == -1 || node.links[0] == -1 || node.links[1] == slot->edge_index))
                    continue;
                // A zero radius makes this a test of the node's point alone, so nodes off screen
                // get no pin.
                if (!api::gfx_sphere_visible(&node.position.x, 0.0f))
                    continue;
                const bool selected = pointer.picked_type == edit_pick_node && pointer.picked_item == n;
                pins.add_node(selected ? icon_selected : (node.flags & 1u) ? icon_begins : icon_node, node.position);
            }
        }
        // Aux nodes get no free-side or visibility filter, so a node shared by two aux edges is
        // pinned once for each edge.
        for (int32_t s = 0; s < ctrl_.aux_segment_slot_count; ++s) {
            const aux_segment_t* const slot = ctrl_.aux_segment_slot(s);
            if (!slot || !ctrl_.aux_edges.valid(slot->aux_edge))
                continue;
            for (const int32_t n : ctrl_.aux_edges[slot->aux_edge].nodes) {
                if (!ctrl_.aux_nodes.valid(n))
                    continue;
                const map_aux_node_t& node = ctrl_.aux_nodes[n];
                const bool selected = pointer.picked_type == edit_pick_aux_node && pointer.picked_item == n;
                pins.add_node(selected ? icon_selected : (node.flags & 1u) ? icon_begins : icon_node, node.position);
            }
        }
        if (ctrl_.seg_server)
            for (const int32_t index : ctrl_.seg_server->free_items().shown())
                if (ctrl_.freeitems.valid(index))
                    pins.add(icon_node, ctrl_.freeitems[index].position);
        if (ctrl_.seg_server)
            for (auto* board = ctrl_.seg_server->instances().boards().first(); board; board = board->next())
                if (board->value().visible && ctrl_.signs.valid(board->value().sign))
                    pins.add(icon_sign, board->value().position);
        if (pointer.picked_type >= edit_pick_sign)
            pins.add(icon_selected, pointer.ground);
        for (const base_ctrl_list_t list :
             {base_ctrl_sky_swaps, base_ctrl_cut_planes, base_ctrl_movers, base_ctrl_stations, base_ctrl_no_weather})
            for (const int32_t index : ctrl_.active_list(list)) {
                if (!ctrl_.miscitems.valid(index))
                    continue;
                const map_miscitem_t& item = ctrl_.miscitems[index];
                // Point count by list: a mover uses its flags' low two bits plus one, so flags 2
                // gives 3 points and the most is 4. Sky swaps and cut planes have 2 points;
                // stations and no-weather items have 1.
                const int32_t points = list == base_ctrl_movers ? static_cast<int32_t>(item.flags & 3u) + 1
                                       : list == base_ctrl_sky_swaps || list == base_ctrl_cut_planes ? 2
                                                                                                     : 1;
                for (int32_t p = 0; p < points; ++p)
                    pins.add(icon_node, item.points[p]);
            }
        if (ctrl_.seg_server && ctrl_.seg_server->target().shown)
            pins.add(icon_node, ctrl_.seg_server->target().position);
    }
    vec3_t target;
    bool has_target = false;
    // The height target is pinned in every view and at every zoom. A kind whose record is gone, or
    // a misc point outside 0 to 3, gives no pin.
    if (height_target.kind == edit_pick_node && ctrl_.nodes.valid(height_target.index)) {
        target = ctrl_.nodes[height_target.index].position;
        has_target = true;
    } else if (height_target.kind == edit_pick_aux_node && ctrl_.aux_nodes.valid(height_target.index)) {
        target = ctrl_.aux_nodes[height_target.index].position;
        has_target = true;
    } else if (height_target.kind == edit_pick_free_item && ctrl_.freeitems.valid(height_target.index)) {
        target = ctrl_.freeitems[height_target.index].position;
        has_target = true;
    } else if (height_target.kind == edit_pick_misc_point && ctrl_.miscitems.valid(height_target.index) &&
               height_target.point >= 0 && height_target.point < 4) {
        target = ctrl_.miscitems[height_target.index].points[height_target.point];
        has_target = true;
    }
    if (has_target && pins.depth(target) < 1.0f)
        pins.add(icon_height, target);
}

// Sends the pins that draw_pins wrote, under the same buffer and camera conditions.
void edit_drawing_t::flush_pins()
{
    if (pins_ && ctrl_.current_camera())
        pml_buffer_flush(*pins_, 0.0f, 0.0f);
}
