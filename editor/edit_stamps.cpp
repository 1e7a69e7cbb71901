// Ground stamps on the terrain beside Road edges: placing or removing the brush's stamp on the cell
// under the pointer.
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"
#include "editor/edit_ctrl.h"

namespace {

// The rows and columns a stamp covers: its brush's extents around its cell.
struct stamp_area_t {
    int32_t row0, rows, column0, columns;
};

bool stamp_area(const seg_server_t* server, const map_stamp_t& stamp, stamp_area_t& out)
{
    if (!server || stamp.brush < 0 || static_cast<size_t>(stamp.brush) >= server->defs().brushes.size())
        return false;
    const brush_t& brush = server->defs().brushes[static_cast<size_t>(stamp.brush)];
    out = {stamp.row - brush.width / 2, brush.width, stamp.column - brush.height / 2, brush.height};
    return true;
}

bool ranges_overlap(const int32_t a0, const int32_t a_count, const int32_t b0, const int32_t b_count)
{
    return a0 <= b0 + b_count - 1 && b0 <= a0 + a_count - 1;
}

// Column 0 lies on neither side; columns above it on the first side, below it on the second.
bool same_side(const int32_t a, const int32_t b) { return (a >= 1 && b >= 1) || (a < 0 && b < 0); }

}  // namespace

bool edit_items_t::check_stamps(const bool remove)
{
    const edit_stamp_cell_t& cell = ctrl_.picking().stamp_cell();
    const int32_t edge = cell.edge;
    if (!cell.found || !ctrl_.edges.valid(edge))
        return false;
    if (ctrl_.edges[edge].stamp == -1) {
        const int32_t group = ctrl_.add_stamp_group();
        if (group < 0)
            return false;
        for (int32_t s = 0; s < map_stamp_group_size; ++s)
            ctrl_.stamps[group + s] = map_stamp_t{-1, -1, 0, 0};
        ctrl_.edges[edge].stamp = group;
    }
    const int32_t first = ctrl_.edges[edge].stamp;
    if (!ctrl_.stamps.valid(first) || !ctrl_.stamps.valid(first + map_stamp_group_size - 1))
        return false;
    // The stamp of this cell, else (when placing) the first free record. A full group and a cell
    // without a stamp are left alone: no other stamp is given up for them.
    int32_t slot = -1;
    for (int32_t s = 0; s < map_stamp_group_size && slot == -1; ++s) {
        const map_stamp_t& stamp = ctrl_.stamps[first + s];
        if (stamp.brush != -1 && stamp.row == cell.row && stamp.column == cell.column)
            slot = s;
    }
    if (remove) {
        if (slot == -1)
            return false;
        ctrl_.stamps[first + slot] = map_stamp_t{-1, -1, 0, 0};
        ctrl_.road_edges().rebuild_edge(edge);
        ctrl_.set_modified(true);
        return true;
    }
    for (int32_t s = 0; s < map_stamp_group_size && slot == -1; ++s)
        if (ctrl_.stamps[first + s].brush == -1)
            slot = s;
    if (slot == -1) {
        api::error("This road has %d stamps already: remove one first !", map_stamp_group_size);
        return false;
    }
    const map_stamp_t placed{ctrl_.settings().stamp_definition, ctrl_.settings().stamp_shader, cell.row, cell.column};
    stamp_area_t area{};
    if (!stamp_area(ctrl_.seg_server, placed, area)) {
        api::error("Stamp template %d does not exist: choose another !", ctrl_.settings().stamp_definition);
        return false;
    }
    for (int32_t s = 0; s < map_stamp_group_size; ++s) {
        const map_stamp_t& other = ctrl_.stamps[first + s];
        stamp_area_t other_area{};
        if (s == slot || other.brush == -1 || !stamp_area(ctrl_.seg_server, other, other_area))
            continue;
        if (ranges_overlap(area.row0, area.rows, other_area.row0, other_area.rows) &&
            ranges_overlap(area.column0, area.columns, other_area.column0, other_area.columns) &&
            same_side(placed.column, other.column)) {
            api::error("Stamps are too close !");
            return false;
        }
    }
    const map_edge_t& record = ctrl_.edges[edge];
    const int32_t background = placed.column < 0 ? record.sides[0].terrain : record.sides[1].terrain;
    if (background == ctrl_.settings().stamp_shader) {
        api::error("This stamp has same shader as background !");
        return false;
    }
    ctrl_.stamps[first + slot] = placed;
    ctrl_.road_edges().rebuild_edge(edge);
    ctrl_.set_modified(true);
    return true;
}
