#pragma once
#include <cstdint>

#include "road/network/map_edge.h"
#include "road/segments/slots/segment.h"

class edit_ctrl_e;

// The editor's road edges (Roads, City Roads and the junctions placed from prefabs): made from the
// defaults of their kind and linked to their nodes, built again with their bounds, removed with their
// signs, stamps and the nodes left alone; and the editor's own render slot for edges that have none.
class edit_road_edges_t {
public:
    explicit edit_road_edges_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Whether an edge may begin or end at `node` (told why not).
    bool can_begin_edge(int32_t node);
    bool can_end_edge(int32_t node);
    // A new edge of the current sub-mode's kind from node `from` to `to` (-1 for a prefab placed at
    // `from`); its index, or -1.
    int32_t create_edge(int32_t from, int32_t to);
    void rebuild_edge(int32_t edge);
    // Removes `edge` with its signs and stamps, lowering every edge number above it; nodes it leaves
    // without an edge go too.
    void remove_edge(int32_t edge);
    int32_t edge_starting_at(int32_t node) const;
    // The default edge of `edge`'s kind, or of the current sub-mode when null; null for sub-modes 5-7.
    const map_edge_t* get_default_edge(const map_edge_t* edge) const;
    // The height of the start node of the nearest built road to (x, z), + 200; 0 with none built.
    float height_near(float x, float z) const;
    // After a property change of a modified map: rebuilds every road edge held in a render slot, with
    // its bounds. The map stays marked modified.
    void rebuild_road_slots();
    // Gives back the editor's own render slot (the map is emptied or the editor goes).
    void release_slot();

private:
    // Links a new edge to its nodes.
    void link_edge(int32_t edge, int32_t given_node);
    void apply_edge_defaults(map_edge_t& edge, const map_edge_t& source);
    // Builds `edge` into the editor's own slot and takes the bounds from that build.
    void build_bounds(map_edge_t& edge);

    edit_ctrl_e& ctrl_;
    // The editor's own render slot for edges that have none.
    segment_t own_segment_;
};
