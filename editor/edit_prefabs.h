#pragma once
#include <cstdint>

#include "engine/vec.h"
#include "road/network/map_edge.h"

class edit_ctrl_e;

// The editor's junctions placed from prefabs: where a prefab's nodes lie and which way they face,
// and the direction a road takes where it meets a junction's arm.
class edit_prefabs_t {
public:
    explicit edit_prefabs_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Places the prefab of edge `edge` (the current default when -1) with its origin at `origin`; a new
    // prefab's nodes are written into `nodes`.
    void place_prefab(int32_t origin, int32_t (&nodes)[4], int32_t edge);
    // Where the nodes of `edge`'s prefab lie, in node-slot order, with its origin node at `origin`, and
    // the directions a new prefab's nodes take; the number of nodes (at most 4, 0 without a prefab).
    int32_t prefab_layout(map_edge_t& edge, const vec3_t& origin, vec3_t (&positions)[4], vec3_t (&directions)[4]);
    // A node between a junction and a road takes the junction's arm direction (turned to the side the
    // junction is on), so that the road leaves the arm straight. A new junction's nodes face the way the
    // direction table gives, which fits a crossing's arms in their order (west, east, south, north) but
    // not a loading dock's or a prefab laid into a road: without this a road would bend into them.
    void align_to_prefab(int32_t node);
    // True when `node` joins a road to a junction (a road edge on one side, a prefab edge on the other).
    bool road_meets_junction(int32_t node) const;

private:
    // The direction a new prefab node in slot `slot` of `edge` takes.
    vec3_t prefab_node_direction(const map_edge_t& edge, int32_t slot);

    edit_ctrl_e& ctrl_;
};
