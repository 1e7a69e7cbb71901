#pragma once
#include <cstdint>

#include "engine/vec.h"

class edit_ctrl_e;

// The editor's road nodes: found, joined, split, moved and raised (a junction's nodes with it), the
// roads and prefabs around a changed node built again, and node records deleted with every number
// that names them, the held and picked ones included.
class edit_road_nodes_t {
public:
    explicit edit_road_nodes_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // The first node other than `except` within the merge distance of `point`; -1 none.
    int32_t find_node_at(const vec3_t& point, int32_t except) const;
    // Joins node `dropped` into `target`; the edge that moved to the kept node in `out_edge`. False
    // when both begin an edge or one has no free side.
    bool join_nodes(int32_t dropped, int32_t target, int32_t* out_edge);
    // A held node released on `target`: joins it, then every other node of the edges it carried that
    // now lies on a further node (a junction dropped with two arms on two road ends joins both).
    void join_dropped_node(int32_t held, int32_t target);
    // The held node's forward edge goes to a new node, which the pointer then holds.
    void split_node();
    void move_node(int32_t node, const vec3_t& point);
    float raise_node(int32_t node, float dy);
    void update_roads_at_node(int32_t node);
    void update_prefabs_at_node(int32_t node);
    // Numbers the terrain noise rows of the chain of Roads through `node`: each Road goes on from the
    // row where the Road before it ends.
    void number_noise_from(int32_t node);
    // Deletes node record `node`, lowering every node number above it in the edges.
    void delete_node(int32_t node);

private:
    // Lowers every held or picked node index above `removed` (the node itself becomes -1).
    void renumber_held_nodes(int32_t removed);

    edit_ctrl_e& ctrl_;
};
