#pragma once
#include <cstdint>

#include "engine/vec.h"
#include "editor/edit_network_shapes.h"

// Splits node `held` of `nodes` (road or aux nodes) where its forward edge of `edges` leaves: a copy of
// it, added by `add_node(position)` at the park point, takes that edge over on its second link and has
// no first; `held` keeps only its first link, with flag bit 1 cleared. The copy's index, or -1 (nothing
// changed) when `held` is no node with a second link or no node could be added.
template <typename nodes_t, typename edges_t, typename add_t>
int32_t split_node_record(nodes_t& nodes, edges_t& edges, const int32_t held, add_t add_node)
{
    if (!nodes.valid(held) || nodes[held].links[1] == -1)
        return -1;
    const int32_t forward = nodes[held].links[1];
    const int32_t added = add_node(vec3_t(split_park_point, split_park_point, split_park_point));
    if (added < 0)
        return -1;
    nodes[added] = nodes[held];
    for (int32_t& n : edges[forward].nodes)
        if (n == held)
            n = added;
    nodes[held].links[1] = -1;
    nodes[held].flags &= ~1u;
    nodes[added].links[0] = -1;
    return added;
}
