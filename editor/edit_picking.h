#pragma once
#include <array>
#include <cstdint>

#include "engine/vec.h"
#include "road/network/map_stamp.h"

class edit_ctrl_e;

// The ground cell beside a Road edge that the brush found under the pointer: its edge (-1 none), row,
// column (above 0 on the road's first side, below 0 on its second) and corners.
struct edit_stamp_cell_t {
    bool found = false;
    int32_t edge = -1;
    int32_t row = 0;
    int32_t column = 0;
    vec3_t quad[4];
};
// A stamp's cell as the search met it, drawn while `drawn` is set.
struct edit_stamp_outline_t {
    bool drawn = false;
    vec3_t quad[4];
};
using edit_stamp_outlines_t = std::array<edit_stamp_outline_t, map_stamp_group_size>;

// What lies under the pointer: the object the top camera sees there, and the brush's ground cell
// beside a built Road with the cells of that road's stamps.
class edit_picking_t {
public:
    explicit edit_picking_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // The pick of the top camera at normalised (x, y): true on a hit (see edit_picking.cpp).
    bool pick(float x, float y, int32_t except);
    // Finds the ground cell of a built Road edge under the pointer.
    void find_stamp_cell();
    // Whether the pointer's ground point lies in the ground-plane quad `quad` (edges included).
    bool point_in_ground_quad(const vec3_t (&quad)[4]) const;
    // The brush's cell under the pointer and the stamps of its road.
    edit_stamp_cell_t& stamp_cell() { return stamp_cell_; }
    const edit_stamp_cell_t& stamp_cell() const { return stamp_cell_; }
    const edit_stamp_outlines_t& stamp_outlines() const { return stamp_outlines_; }

private:
    // The cell of Road `edge` under the pointer; the cells of the edge's stamps are kept for drawing.
    bool find_cell_on_road(int32_t edge, int32_t& out_row, int32_t& out_column);

    edit_ctrl_e& ctrl_;
    edit_stamp_cell_t stamp_cell_;
    edit_stamp_outlines_t stamp_outlines_{};
};
