/*
 * Turns pointer presses, moves and releases into map edits according to the editor mode and
 * sub-mode. A press starts an action: it creates records, removes an edge or item, opens a dialog,
 * imports, checks stamps, or holds the picked record in pointer_.held. Each move refreshes the
 * pick and the ground point, drags the view while button 4 is down, and applies the held action.
 * The release commits a move and lets go. pointer_ carries the pick, the held record and the
 * edge-building state from call to call, and height_target_ outlives the release so step_height
 * can still use it.
 */
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/gfx_view.h"
#include "engine/input.h"
#include "engine/matrix.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera.h"
#include "editor/ui_handler_editor_hud.h"

namespace {

// The names of the edge kinds 0 to 4.
constexpr const char* edge_kind_names[] = {"City Road", "Road", "Fork", "Cross", "Prefab"};

// Pointer buttons: the main button and the one that drags the view.
constexpr uint32_t main_button = 1;
// Buttons are bit masks tested with &, so one event can carry both bits; the drag bit is checked
// first and wins.
constexpr uint32_t drag_button = 4;
// Shift or Ctrl in the modifiers byte: a press in move mode splits the node.
constexpr uint8_t split_modifiers = 0x30;
// Height units per normalised pointer unit in height mode.
constexpr float height_per_unit = 1000.0f;
// Degrees a held free item turns per normalised pointer unit in the rotate modes.
constexpr float degrees_per_unit = 360.0f;

// Both road sub-modes build node chains in create_at_pointer; city roads stop after one edge.
bool road_sub_mode(const int32_t sub_mode) { return sub_mode == edit_sub_city_road || sub_mode == edit_sub_road; }

}  // namespace

void edit_pointer_editing_t::on_button_down(const uint32_t button, const uint8_t modifiers)
{
    if (button & drag_button) {
        if (editor_camera_e* camera = ctrl_.current_camera()) {
            // The pointer and camera position at the press are kept so that on_pointer_move can
            // shift the camera by the ground distance moved since the press.
            pointer_.drag_x = pointer_.last_x;
            pointer_.drag_y = pointer_.last_y;
            pointer_.drag_camera = camera->get_position();
            pointer_.view_drag = true;
        }
        return;
    }
    if (!(button & main_button))
        return;
    switch (ctrl_.mode()) {
    case edit_mode_new_item:
        create_at_pointer();
        ctrl_.set_modified(true);
        break;
    case edit_mode_move:
        // Each of the four movable kinds holds its picked record, and any other pick leaves held
        // as it was. The system pointer is then put over the snapped ground point, so the pointer
        // and the held object start at the same place.
        if (pointer_.picked_type == edit_pick_free_item || pointer_.picked_type == edit_pick_misc_point) {
            pointer_.held = pointer_.picked_item;
        } else if (pointer_.picked_type == edit_pick_node || pointer_.picked_type == edit_pick_aux_node) {
            pointer_.held = pointer_.picked_item;
        }
        if (pointer_.held != -1)
            put_system_pointer_on(pointer_.ground);
        if (pointer_.picked_type == edit_pick_node || pointer_.picked_type == edit_pick_aux_node) {
            // Shift or Ctrl at the press also splits the picked node or aux node.
            if (modifiers & split_modifiers) {
                if (pointer_.picked_type == edit_pick_node)
                    ctrl_.road_nodes().split_node();
                else
                    ctrl_.aux_network().split_aux_node();
                ctrl_.set_modified(true);
            }
        }
        break;
    case edit_mode_delete:
        // A node press removes the road edge that starts at that node, not the node itself; a node
        // with no such edge removes nothing. In each case the item tree is rebuilt and the pick is
        // cleared.
        if (pointer_.picked_type == edit_pick_node) {
            const int32_t edge = ctrl_.road_edges().edge_starting_at(pointer_.picked_item);
            if (edge != -1)
                ctrl_.road_edges().remove_edge(edge);
        } else if (pointer_.picked_type == edit_pick_aux_node) {
            const int32_t edge = ctrl_.aux_network().aux_edge_starting_at(pointer_.picked_item);
            if (edge != -1)
                ctrl_.aux_network().remove_aux_edge(edge);
        } else if (pointer_.picked_type == edit_pick_free_item) {
            ctrl_.items().remove_free_item(pointer_.picked_item);
        } else if (pointer_.picked_type == edit_pick_misc_point) {
            ctrl_.items().remove_misc_item(pointer_.picked_item);
        }
        ctrl_.build_item_tree();
        pointer_.held = -1;
        pointer_.picked_type = edit_pick_none;
        pointer_.picked_item = pointer_.picked_point = -1;
        ctrl_.set_modified(true);
        break;
    case edit_mode_place_start:
        ctrl_.start_position = pointer_.ground;
        // The marker takes the height of a picked node or free item instead of the ground's.
        // Setting held to 1 lets the moves and the release keep placing the marker.
        if (pointer_.picked_type == edit_pick_node && ctrl_.nodes.valid(pointer_.picked_item))
            ctrl_.start_position.y = ctrl_.nodes[pointer_.picked_item].position.y;
        else if (pointer_.picked_type == edit_pick_free_item && ctrl_.freeitems.valid(pointer_.picked_item))
            ctrl_.start_position.y = ctrl_.freeitems[pointer_.picked_item].position.y;
        pointer_.held = 1;
        ctrl_.drawing().build_start_marker();
        ctrl_.set_modified(true);
        break;
    case edit_mode_item_properties:
        if (pointer_.picked_type == edit_pick_node && ctrl_.road_edges().edge_starting_at(pointer_.picked_item) != -1)
            ctrl_.dialogs().edge_properties(ctrl_.road_edges().edge_starting_at(pointer_.picked_item));
        else if (pointer_.picked_type == edit_pick_aux_node &&
                 ctrl_.aux_network().aux_edge_starting_at(pointer_.picked_item) != -1)
            ctrl_.dialogs().aux_edge_properties(ctrl_.aux_network().aux_edge_starting_at(pointer_.picked_item));
        else if (pointer_.picked_type == edit_pick_sign)
            ctrl_.dialogs().sign_properties(pointer_.picked_item);
        else if (pointer_.picked_type == edit_pick_free_item)
            ctrl_.items().free_item_properties(pointer_.picked_item);
        else if (pointer_.picked_type == edit_pick_misc_point)
            ctrl_.items().misc_item_properties(pointer_.picked_item, pointer_.picked_point);
        break;
    case edit_mode_node_properties:
        if (pointer_.picked_type == edit_pick_node)
            ctrl_.dialogs().node_properties(pointer_.picked_item);
        else if (pointer_.picked_type == edit_pick_aux_node)
            ctrl_.dialogs().aux_node_properties(pointer_.picked_item);
        break;
    case edit_mode_import:
        ctrl_.files().import_map(pointer_.ground);
        ctrl_.set_modified(true);
        break;
    case edit_mode_brush:
        // Stamps are checked only on the cell that find_stamp_cell found during the last move;
        // Shift or Ctrl is passed on as a flag.
        if (ctrl_.picking().stamp_cell().found) {
            ctrl_.items().check_stamps((modifiers & split_modifiers) != 0);
            ctrl_.set_modified(true);
        }
        break;
    case edit_mode_height:
        // Height mode also stores the pick as height_target_, which outlives the release so the
        // height keys keep raising the same record. Signs cannot be raised.
        if (pointer_.picked_type != edit_pick_none && pointer_.picked_type != edit_pick_sign) {
            pointer_.held = pointer_.picked_item;
            height_target_ = edit_height_target_t{pointer_.picked_item, pointer_.picked_type, pointer_.picked_point};
        }
        break;
    case edit_mode_rotate_x:
    case edit_mode_rotate_y:
    case edit_mode_rotate_z:
        if (pointer_.picked_type == edit_pick_free_item)
            pointer_.held = pointer_.picked_item;
        break;
    default:
        break;
    }
}

void edit_pointer_editing_t::create_at_pointer()
{
    // Road chains: on the first press (create_state 0) the new node is held as the chain's start
    // only when an edge can begin there. A start node with an empty links[0] and both link kinds
    // below 2 gets the settings' node height, and the pointer's ground follows it.
    if (road_sub_mode(ctrl_.sub_mode())) {
        const int32_t node = ctrl_.add_node(pointer_.ground);
        if (node < 0)
            return;
        if (pointer_.create_state == 0) {
            pointer_.held = node;
            if (!ctrl_.road_edges().can_begin_edge(node)) {
                pointer_.held = -1;
                return;
            }
            pointer_.create_state = 1;
            map_node_t& record = ctrl_.nodes[node];
            if (record.links[0] == -1 && record.link_kinds[0] < 2 && record.link_kinds[1] < 2)
                record.position.y = pointer_.ground.y = static_cast<float>(ctrl_.settings().node_height);
            return;
        }
        // Later presses close an edge from the held node when an edge can end here. An end node
        // with an empty links[1] takes the node height, but the pointer's ground follows it only
        // when both link kinds are below 2.
        if (ctrl_.road_edges().can_end_edge(node)) {
            map_node_t& record = ctrl_.nodes[node];
            if (record.links[1] == -1) {
                record.position.y = static_cast<float>(ctrl_.settings().node_height);
                if (record.link_kinds[0] < 2 && record.link_kinds[1] < 2)
                    pointer_.ground.y = record.position.y;
            }
            ctrl_.road_edges().create_edge(pointer_.held, node);
        }
        pointer_.held = node;
        // The new node then starts the next edge. Example: Road presses at A, B and C build A-B
        // and B-C. City Road presses at A and B build A-B and then reset, so a press at C starts a
        // fresh chain.
        if (!ctrl_.road_edges().can_begin_edge(node) || ctrl_.sub_mode() == edit_sub_city_road) {
            pointer_.create_state = 0;
            pointer_.held = -1;
        }
        return;
    }
    if (ctrl_.sub_mode() == edit_sub_aux_item) {
        // Aux chains follow the same steps without the link-kind test, and the first node is held
        // only after it passes can_begin_aux_edge.
        const int32_t node = ctrl_.add_aux_node(pointer_.ground);
        if (node < 0)
            return;
        map_aux_node_t& record = ctrl_.aux_nodes[node];
        if (pointer_.create_state == 0) {
            if (!ctrl_.aux_network().can_begin_aux_edge(node))
                return;
            // A node that already continues a chain keeps its height.
            if (record.links[0] == -1)
                record.position.y = pointer_.ground.y = static_cast<float>(ctrl_.settings().aux_node_height);
            pointer_.held = node;
            pointer_.create_state = 1;
            return;
        }
        if (ctrl_.aux_network().can_end_aux_edge(node)) {
            if (record.links[1] == -1)
                record.position.y = pointer_.ground.y = static_cast<float>(ctrl_.settings().aux_node_height);
            ctrl_.aux_network().create_aux_edge(pointer_.held, node);
        }
        pointer_.held = node;
        if (!ctrl_.aux_network().can_begin_aux_edge(node)) {
            pointer_.create_state = 0;
            pointer_.held = -1;
        }
        return;
    }
    if (ctrl_.sub_mode() == edit_sub_free_item) {
        ctrl_.items().create_free_item(pointer_.ground);
        return;
    }
    if (ctrl_.sub_mode() == edit_sub_misc_item) {
        ctrl_.items().create_misc_item(pointer_.ground);
        return;
    }
    // Forks, crosses and prefabs are one node with an edge whose second node is -1; any chain in
    // progress is dropped.
    if (ctrl_.sub_mode() == edit_sub_fork || ctrl_.sub_mode() == edit_sub_cross ||
        ctrl_.sub_mode() == edit_sub_prefab) {
        const int32_t node = ctrl_.add_node(pointer_.ground);
        if (node >= 0 && ctrl_.road_edges().can_begin_edge(node))
            ctrl_.road_edges().create_edge(node, -1);
        pointer_.held = -1;
        pointer_.create_state = 0;
    }
}

void edit_pointer_editing_t::put_system_pointer_on(const vec3_t& point)
{
    editor_camera_e* const camera = ctrl_.current_camera();
    // Needs a camera and both engine hooks. A zero-sized view, or a point that projects to a
    // non-finite place, leaves the pointer where it is.
    if (!camera || !api::inp_cursor_info_set || !api::gfx_get_params)
        return;
    gfx_params_t params{};
    api::gfx_get_params(&params);
    const vec3_t seen = mult_point_matrix(camera->view_projection(), point);
    if (params.width <= 0 || params.height <= 0 || !std::isfinite(seen.x) || !std::isfinite(seen.y))
        return;
    // Normalised x and y run -1 to 1 with y up; the system pointer counts pixels from the top left.
    const float x = (seen.x + 1.0f) * 0.5f * static_cast<float>(params.width);
    // Example: seen (0, 0) on a 1920 by 1080 view gives pixel (960, 540), and seen.y = 1 gives row
    // 0.
    const float y = (1.0f - seen.y) * 0.5f * static_cast<float>(params.height);
    api::inp_cursor_info_set(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void edit_pointer_editing_t::on_pointer_move(const float x, const float y, vec3_t& out_point)
{
    editor_camera_e* const camera = ctrl_.current_camera();
    bool picked = false;
    // Only the top view picks, passing the held record as `except`. Other views clear the pick
    // unless something is held.
    if (ctrl_.view_mode() == edit_view_top)
        picked = ctrl_.picking().pick(x, y, pointer_.held);
    else if (pointer_.held == -1) {
        pointer_.picked_type = edit_pick_none;
        pointer_.picked_item = pointer_.picked_point = -1;
    }
    vec3_t ground(0.0f, pointer_.ground.y, 0.0f);
    if (camera)
        camera->ground_point(x, y, ground, false);
    out_point = picked ? pointer_.ground : ground;
    // The ground point follows the pointer only when nothing was picked and the mode is ordered
    // before height mode. In height mode and later modes it stays where the press left it, because
    // there the pointer's vertical motion sets a height or an angle.
    if (!picked && ctrl_.mode() < edit_mode_height)
        pointer_.ground = ground;
    // Taken before last_y is overwritten, because the height and rotate modes read it.
    const float dy_pointer = y - pointer_.last_y;
    pointer_.last_x = x;
    pointer_.last_y = y;
    if (pointer_.view_drag) {
        if (camera) {
            vec3_t at_press(0.0f, ground.y, 0.0f);
            camera->ground_point(pointer_.drag_x, pointer_.drag_y, at_press, true);
            vec3_t now(0.0f, ground.y, 0.0f);
            camera->ground_point(x, y, now, true);
            // The camera moves by the ground distance between the press and now, so the point
            // under the press stays under the pointer. Example: at_press x 100 and now x 150 put
            // the camera 50 below drag_camera in x. Dragging skips the mode's action and the hover
            // text.
            camera->set_position(pointer_.drag_camera + at_press - now);
        }
        return;
    }
    switch (ctrl_.mode()) {
    case edit_mode_new_item:
        if (road_sub_mode(ctrl_.sub_mode()) && pointer_.create_state == 1 && ctrl_.nodes.valid(pointer_.held))
            if (auto* hud = ui_handler_editor_hud_t::of_bridge()) {
                char text[64];
                // Positions are in hundredths of a metre: a node 250 units from the held node
                // shows as Length:2.50m.
                std::snprintf(text, sizeof text, "Length:%.2fm",
                              (pointer_.ground - ctrl_.nodes[pointer_.held].position).length() * 0.01);
                hud->set_quick_help(text);
            }
        break;
    case edit_mode_move:
        // Moves during the drag pass false to the item placers, and the release in on_button_up
        // passes true. An aux node is set directly and its chain updated.
        if (pointer_.picked_type == edit_pick_node && ctrl_.nodes.valid(pointer_.held)) {
            ctrl_.road_nodes().move_node(pointer_.held, pointer_.ground);
            ctrl_.set_modified(true);
        } else if (pointer_.picked_type == edit_pick_aux_node && ctrl_.aux_nodes.valid(pointer_.held)) {
            ctrl_.aux_nodes[pointer_.held].position = pointer_.ground;
            ctrl_.aux_network().update_aux_chain(pointer_.held);
            ctrl_.set_modified(true);
        } else if (pointer_.picked_type == edit_pick_free_item && pointer_.held != -1) {
            ctrl_.items().place_free_item(pointer_.held, pointer_.ground, false);
            ctrl_.set_modified(true);
        } else if (pointer_.picked_type == edit_pick_misc_point && pointer_.held != -1) {
            ctrl_.items().move_misc_item_point(pointer_.held, pointer_.picked_point, pointer_.ground, false);
            ctrl_.set_modified(true);
        }
        break;
    case edit_mode_place_start:
        if (pointer_.held == 1) {
            ctrl_.start_position = pointer_.ground;
            ctrl_.drawing().build_start_marker();
            ctrl_.set_modified(true);
        }
        break;
    case edit_mode_brush:
        ctrl_.picking().find_stamp_cell();
        break;
    case edit_mode_height:
        if (pointer_.held != -1) {
            // Example: the pointer rising 0.01 normalised units gives dy = 10. The raise call
            // returns the new height, which becomes the y of both the pointer and out_point so the
            // pointer follows the object. A kind with no raise call keeps the ground height.
            const float dy = std::round(dy_pointer * height_per_unit);
            float height = pointer_.ground.y;
            if (pointer_.picked_type == edit_pick_node)
                height = ctrl_.road_nodes().raise_node(pointer_.held, dy);
            else if (pointer_.picked_type == edit_pick_aux_node)
                height = ctrl_.aux_network().raise_aux_node(pointer_.held, dy);
            else if (pointer_.picked_type == edit_pick_free_item)
                height = ctrl_.items().raise_free_item(pointer_.held, dy);
            else if (pointer_.picked_type == edit_pick_misc_point)
                height = ctrl_.items().raise_misc_item(pointer_.held, pointer_.picked_point, dy);
            pointer_.ground.y = out_point.y = height;
            ctrl_.set_modified(true);
        }
        break;
    case edit_mode_rotate_x:
    case edit_mode_rotate_y:
    case edit_mode_rotate_z:
        if (pointer_.held != -1 && pointer_.picked_type == edit_pick_free_item) {
            vec3_t turn{};
            // The axis index is the mode's offset from edit_mode_rotate_x, so the three rotate
            // modes must stay consecutive and in x, y, z order. A move of 0.1 normalised units
            // turns the item 36 degrees.
            turn[ctrl_.mode() - edit_mode_rotate_x] = std::round(dy_pointer * degrees_per_unit);
            ctrl_.items().turn_free_item(pointer_.held, turn.x, turn.y, turn.z);
            ctrl_.set_modified(true);
        }
        break;
    default:
        break;
    }
    update_hover_text();
}

void edit_pointer_editing_t::on_button_up(const uint32_t button)
{
    if (button & drag_button) {
        pointer_.view_drag = false;
        return;
    }
    if (!(button & main_button))
        return;
    // Releasing a moved node onto another node (found while ignoring the held one) joins the two;
    // otherwise the roads at the node are updated. Free items and misc points get their final
    // placement, and an aux node needs nothing more. The item tree is rebuilt in each case.
    if (ctrl_.mode() == edit_mode_move && pointer_.held != -1) {
        if (pointer_.picked_type == edit_pick_node && ctrl_.nodes.valid(pointer_.held)) {
            const int32_t target = ctrl_.road_nodes().find_node_at(pointer_.ground, pointer_.held);
            if (target != -1)
                ctrl_.road_nodes().join_dropped_node(pointer_.held, target);
            else
                ctrl_.road_nodes().update_roads_at_node(pointer_.held);
        } else if (pointer_.picked_type == edit_pick_free_item) {
            ctrl_.items().place_free_item(pointer_.held, pointer_.ground, true);
        } else if (pointer_.picked_type == edit_pick_misc_point) {
            ctrl_.items().move_misc_item_point(pointer_.held, pointer_.picked_point, pointer_.ground, true);
        }
        ctrl_.build_item_tree();
        pointer_.held = -1;
        ctrl_.set_modified(true);
    } else if (ctrl_.mode() == edit_mode_place_start) {
        ctrl_.start_position = pointer_.ground;
        pointer_.held = -1;
        ctrl_.drawing().build_start_marker();
        ctrl_.set_modified(true);
    } else if (ctrl_.mode() >= edit_mode_height) {
        pointer_.held = -1;
    }
}

// Uses the same raise calls as a height drag, by a whole-unit step. With no target nothing
// changes, and the map is not marked modified.
void edit_pointer_editing_t::step_height(const int32_t dy)
{
    const auto delta = static_cast<float>(dy);
    if (height_target_.kind == edit_pick_node)
        ctrl_.road_nodes().raise_node(height_target_.index, delta);
    else if (height_target_.kind == edit_pick_aux_node)
        ctrl_.aux_network().raise_aux_node(height_target_.index, delta);
    else if (height_target_.kind == edit_pick_free_item)
        ctrl_.items().raise_free_item(height_target_.index, delta);
    else if (height_target_.kind == edit_pick_misc_point)
        ctrl_.items().raise_misc_item(height_target_.index, height_target_.point, delta);
    else
        return;
    ctrl_.set_modified(true);
}

void edit_pointer_editing_t::clear_pick()
{
    pointer_.picked_type = edit_pick_none;
    pointer_.picked_item = pointer_.picked_point = -1;
    pointer_.held = -1;
    pointer_.create_state = 0;
}

void edit_pointer_editing_t::update_hover_text()
{
    // Once shown, the text stays until nothing is picked, even while the pointer moves to another
    // node; then it is blanked with a space.
    if (hover_text_shown_) {
        if (pointer_.picked_type == edit_pick_none) {
            ctrl_.quick_help(" ");
            hover_text_shown_ = false;
        }
        return;
    }
    if (pointer_.picked_type != edit_pick_node || !ctrl_.nodes.valid(pointer_.picked_item))
        return;
    // Names the edge on the node's links[1]. Example: kind 1, edge 7 and length 1234 give Road:7,
    // len:12.34m; a kind outside 0 to 4 prints ?.
    const int32_t edge = ctrl_.nodes[pointer_.picked_item].links[1];
    if (!ctrl_.edges.valid(edge))
        return;
    const map_edge_t& record = ctrl_.edges[edge];
    const bool named = record.kind >= 0 && record.kind < static_cast<int32_t>(std::size(edge_kind_names));
    char text[96];
    std::snprintf(text, sizeof text, "%s:%d, len:%.2fm", named ? edge_kind_names[record.kind] : "?", edge,
                  static_cast<double>(record.length) * 0.01);
    ctrl_.quick_help(text);
    hover_text_shown_ = true;
}
