/*
 * Finds what lies under the pointer in the editor view, and the terrain stamp cell under the
 * pointer's ground point. pick projects each candidate through the camera's view-projection and
 * compares it with the pointer in normalised screen units. The first hit wins, and it moves
 * pointer.ground onto the item. find_stamp_cell starts from that ground point. It asks
 * find_cell_on_road for the grid cell of each nearby Road edge, which also records the outlines of
 * that edge's stamp group.
 */
#include <algorithm>
#include <iterator>

#include "engine/matrix.h"
#include "road/segments/slots/segment_terrain_grid.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera.h"

namespace {

// How near, squared in normalised screen units, a point must come to the pointer.
constexpr float pick_tolerance_sq = 0.001f;
// Points closer to the camera than this depth are never picked.
constexpr float pick_min_depth = 0.1f;
// The pointer's cell is looked for on roads whose bounds come this near the pointer.
constexpr float search_margin = 1.0f;

// True when `point` projects (through `projection`) within the tolerance of (x, y) in the view.
bool under_pointer(const mat4_t& projection, const vec3_t& point, const float x, const float y)
{
    const vec3_t p = mult_point_matrix(projection, point);
    // Behind the camera the divide by w gives a depth beyond the far plane (above 1): no pick either.
    if (p.z < pick_min_depth || p.z > 1.0f || p.x < -1.0f || p.x > 1.0f || p.y < -1.0f || p.y > 1.0f)
        return false;
    const float dx = x - p.x;
    const float dy = y - p.y;
    // The tolerance is a radius of about 0.032. A pointer at (0.5, 0.5) and a point at (0.52,
    // 0.51) give 0.0004 + 0.0001 = 0.0005, which counts as a hit.
    return dx * dx + dy * dy < pick_tolerance_sq;
}

}  // namespace

// Tests, in order: nodes of edges with a segment slot, aux nodes, visible signs, shown free items,
// misc item points and the current item's target. Returns true at the first one under (x, y).
// While something is held, only ground changes and the held item stays picked.
bool edit_picking_t::pick(const float x, const float y, const int32_t except)
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    const bool holding = pointer.held != -1;
    if (!holding) {
        pointer.picked_type = edit_pick_none;
        pointer.picked_item = pointer.picked_point = -1;
    }
    editor_camera_e* const camera = ctrl_.current_camera();
    if (!camera)
        return false;
    const mat4_t projection = camera->view_projection();
    const auto hit = [&](const int32_t type, const int32_t item, const int32_t point, const vec3_t& at) {
        pointer.ground = at;
        if (!holding) {
            pointer.picked_type = type;
            pointer.picked_item = item;
            pointer.picked_point = point;
        }
        return true;
    };
    // This is read after the reset, so except only excludes an item of the held kind while
    // something is held.
    const int32_t held_type = pointer.picked_type;
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s) {
        const segment_t* const slot = ctrl_.segment_slot(s);
        if (!slot || !ctrl_.edges.valid(slot->edge_index))
            continue;
        // Only nodes on edges with a segment slot can be picked. A node shared by two edges may be
        // tested twice.
        for (const int32_t n : ctrl_.edges[slot->edge_index].nodes) {
            if (!ctrl_.nodes.valid(n) || (held_type == edit_pick_node && n == except))
                continue;
            if (under_pointer(projection, ctrl_.nodes[n].position, x, y))
                return hit(edit_pick_node, n, -1, ctrl_.nodes[n].position);
        }
    }
    for (int32_t s = 0; s < ctrl_.aux_segment_slot_count; ++s) {
        const aux_segment_t* const slot = ctrl_.aux_segment_slot(s);
        if (!slot || !ctrl_.aux_edges.valid(slot->aux_edge))
            continue;
        for (const int32_t n : ctrl_.aux_edges[slot->aux_edge].nodes) {
            if (!ctrl_.aux_nodes.valid(n) || (held_type == edit_pick_aux_node && n == except))
                continue;
            if (under_pointer(projection, ctrl_.aux_nodes[n].position, x, y))
                return hit(edit_pick_aux_node, n, -1, ctrl_.aux_nodes[n].position);
        }
    }
    if (ctrl_.seg_server)
        for (auto* board = ctrl_.seg_server->instances().boards().first(); board; board = board->next()) {
            const board_instance_t& sign = board->value();
            if (!sign.visible || !ctrl_.signs.valid(sign.sign) || (held_type == edit_pick_sign && sign.sign == except))
                continue;
            if (under_pointer(projection, sign.position, x, y))
                return hit(edit_pick_sign, sign.sign, -1, sign.position);
        }
    if (ctrl_.seg_server)
        for (const int32_t index : ctrl_.seg_server->free_items().shown())
            if (ctrl_.freeitems.valid(index) && !(held_type == edit_pick_free_item && index == except) &&
                under_pointer(projection, ctrl_.freeitems[index].position, x, y))
                return hit(edit_pick_free_item, index, -1, ctrl_.freeitems[index].position);
    const struct {
        base_ctrl_list_t list;
        int32_t points;
    } misc_lists[] = {{base_ctrl_sky_swaps, 2},
                      {base_ctrl_cut_planes, 2},
                      {base_ctrl_movers, 0},
                      {base_ctrl_stations, 1},
                      {base_ctrl_no_weather, 1}};
    for (const auto& entry : misc_lists)
        for (const int32_t index : ctrl_.active_list(entry.list)) {
            if (!ctrl_.miscitems.valid(index) || (held_type == edit_pick_misc_point && index == except))
                continue;
            const map_miscitem_t& item = ctrl_.miscitems[index];
            // A zero count means the item's low two flag bits plus one, so flags 2 gives three
            // points.
            const int32_t points = entry.points ? entry.points : static_cast<int32_t>(item.flags & 3u) + 1;
            for (int32_t p = 0; p < points; ++p)
                if (under_pointer(projection, item.points[p], x, y))
                    return hit(edit_pick_misc_point, index, p, item.points[p]);
        }
    // The current item's first point can only be picked while the target is shown.
    if (ctrl_.seg_server && ctrl_.seg_server->target().shown && ctrl_.miscitems.valid(ctrl_.items().current_item()) &&
        under_pointer(projection, ctrl_.miscitems[ctrl_.items().current_item()].points[0], x, y))
        return hit(edit_pick_misc_point, ctrl_.items().current_item(), 0,
                   ctrl_.miscitems[ctrl_.items().current_item()].points[0]);
    return false;
}

// An even-odd test in the ground plane: it counts the quad edges that cross the pointer's z to the
// left of its x. For the square from (0, 0) to (1, 1) and a pointer at (0.5, 0.5), only the edge
// at x = 0 counts, giving one crossing, so the point is inside.
bool edit_picking_t::point_in_ground_quad(const vec3_t (&quad)[4]) const
{
    const float px = ctrl_.pointer_editing().pointer().ground.x;
    const float pz = ctrl_.pointer_editing().pointer().ground.z;
    int crossings = 0;
    for (int i = 0, previous = 3; i < 4; previous = i++) {
        const vec3_t& a = quad[previous];
        const vec3_t& b = quad[i];
        // An edge with constant z never crosses a z line, and skipping it also avoids dividing by
        // zero below.
        if (a.z == b.z)
            continue;
        if ((pz < a.z && pz < b.z) || (pz > a.z && pz > b.z))
            continue;
        const float x = a.x + (b.x - a.x) * (pz - a.z) / (b.z - a.z);
        if (x < px)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

// Finds the grid cell under pointer.ground on a road edge and returns its row and signed column.
// It returns false when no grid can be made or no cell holds the point.
bool edit_picking_t::find_cell_on_road(const int32_t edge, int32_t& out_row, int32_t& out_column)
{
    segment_terrain_grid_t grid;
    if (!segment_terrain_grid(ctrl_, ctrl_.edges[edge], grid))
        return false;
    const int32_t first_stamp = ctrl_.edges[edge].stamp;
    // The group is used only when both its first and last stamps are valid. Otherwise every
    // outline is cleared.
    const bool grouped = ctrl_.stamps.valid(first_stamp) && ctrl_.stamps.valid(first_stamp + map_stamp_group_size - 1);
    for (int32_t s = 0; s < map_stamp_group_size; ++s)
        if (!grouped || ctrl_.stamps[first_stamp + s].brush == -1)
            stamp_outlines_[s].drawn = false;
    bool hit = false;
    for (int32_t row = 0; row < grid.rows; ++row) {
        // The second side's columns are numbered below 0 (the grid's side 0), the first side's above.
        for (const int side : {1, 0}) {
            for (int32_t cell = 0; cell < grid.widths[side]; ++cell) {
                // In a terrain-only grid, cells count from 1; otherwise cell 0 is skipped. Column
                // 0 is therefore never used. Outside terrain-only, side 0 cell 2 becomes column
                // -2.
                const int32_t number = grid.terrain_only ? cell + 1 : cell;
                if (number == 0)
                    continue;
                const int32_t column = side == 1 ? number : -number;
                const vec3_t quad[4] = {grid.at(side, row, cell), grid.at(side, row, cell + 1),
                                        grid.at(side, row + 1, cell + 1), grid.at(side, row + 1, cell)};
                // Each used stamp whose row and column match this cell gets the cell's outline.
                for (int32_t s = 0; grouped && s < map_stamp_group_size; ++s) {
                    const map_stamp_t& stamp = ctrl_.stamps[first_stamp + s];
                    if (stamp.brush != -1 && stamp.row == row && stamp.column == column) {
                        stamp_outlines_[s].drawn = true;
                        std::copy(std::begin(quad), std::end(quad), stamp_outlines_[s].quad);
                    }
                }
                // The first cell that holds the point is kept. The loop still runs on to fill
                // every stamp outline.
                if (!hit && point_in_ground_quad(quad)) {
                    hit = true;
                    out_row = row;
                    out_column = column;
                    std::copy(std::begin(quad), std::end(quad), stamp_cell_.quad);
                }
            }
        }
    }
    return hit;
}

// Clears the found cell, then takes the first Road edge with a segment slot that has a piece near
// the pointer and a cell under it. City Roads and other kinds are skipped.
void edit_picking_t::find_stamp_cell()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    stamp_cell_.found = false;
    stamp_cell_.edge = -1;
    cd_bounds_t query;
    query.set_empty();
    // The search box reaches far above and below the ground point, so only x and z decide which
    // pieces count as near.
    query.add_point(pointer.ground.x - search_margin, pointer.ground.y - 100000.0f, pointer.ground.z - search_margin);
    query.add_point(pointer.ground.x + search_margin, pointer.ground.y + 100000.0f, pointer.ground.z + search_margin);
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s) {
        const segment_t* slot = ctrl_.segment_slot(s);
        if (!slot || !ctrl_.edges.valid(slot->edge_index) || ctrl_.edges[slot->edge_index].kind != map_edge_road)
            continue;
        const int32_t edge = slot->edge_index;
        bool near = false;
        for (int32_t p = 0; p < slot->piece_count && !near; ++p)
            near = slot->piece_at(p).bounds.overlaps(query);
        int32_t row = 0;
        int32_t column = 0;
        if (near && find_cell_on_road(edge, row, column)) {
            stamp_cell_.found = true;
            stamp_cell_.edge = edge;
            stamp_cell_.row = row;
            stamp_cell_.column = column;
            return;
        }
    }
}
