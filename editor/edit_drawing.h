#pragma once
#include <cstdint>
#include <memory>

#include "engine/pml.h"
#include "engine/vec.h"
#include "road/network/map_edge.h"
#include "road/segments/slots/segment.h"

class edit_ctrl_e;
struct cd_bounds_t;
struct gfx_shader_t;

// Vertices per side of the background map's grid.
constexpr int32_t background_grid = 9;

// What the editor draws over the road network: the background map, the city outline, the guides and
// the junction preview of "New Item" mode, the start-position marker, the objects, the misc items'
// shapes, the brush's cells and the pins of the HUD; also the bug reports of "bugs.txt".
class edit_drawing_t {
public:
    explicit edit_drawing_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // The marker shader and the pins' buffer (the editor's init phase 0).
    void load_resources();
    // The preview's slot and the pins go (the editor's destroy).
    void release();
    // The background, the city under the camera, the network in view, the guides and the pins.
    void draw();
    // The background map's grid from "g_bsizex", "g_bsizey", "g_boffx" and "g_boffy".
    void load_background_map();
    // Shows or hides the background map.
    void toggle_background();
    // Shows the next report of "bugs.txt" and moves the top camera over it.
    void read_bug_list();
    // Start-position marker and pins.
    void build_start_marker();
    void flush_pins();
    void release_preview();

private:
    void draw_objects();
    // The outlines the entities of the editor world draw for the map maker (a box helper's box).
    void draw_entity_outlines();
    void draw_pins();
    void draw_background();
    bool view_volume(cd_bounds_t& out_box) const;
    void draw_city_outline();
    void draw_create_guides();
    // In "New Item" mode with no edge begun, the default edge of the sub-mode at the ground point: a
    // junction built there, and the markers of its nodes; the build is kept while the point and the
    // default stay.
    void draw_create_preview();
    // A node's marker: a cross of 20 x 20 and a line along its direction, both raised above the node.
    void draw_node_marker(const vec3_t& position, const vec3_t& direction, uint32_t colour);
    void draw_misc_shapes();
    // In stamp mode, the cell under the pointer and the cells of its road's stamps.
    void draw_stamp_cells();

    edit_ctrl_e& ctrl_;
    // Reports of "bugs.txt" shown so far.
    int32_t bugs_shown_ = 0;
    bool background_visible_ = false;
    // The junction previewed at the pointer: its slot, the edge it was built from and its place.
    segment_t preview_segment_;
    map_edge_t preview_edge_{};
    vec3_t preview_at_;
    bool preview_built_ = false;
    const gfx_shader_t* start_shader_ = nullptr;
    const gfx_shader_t* background_shader_ = nullptr;
    std::unique_ptr<pml_buffer_t> pins_;
    // The start-position marker: a box of 8 vertices and 36 indices.
    vec3_t marker_vertices_[8];
    // The background map's grid: positions, texture coordinates and 384 indices.
    float background_positions_[background_grid * background_grid * 3] = {};
    float background_texcoords_[background_grid * background_grid * 2] = {};
    uint16_t background_indices_[384] = {};
};
