#pragma once
#include <cstdint>

#include "editor/record_removal.h"

// An index into a list from which the record `removed` was taken out: the removed record's index becomes
// -1 and the later ones move down by one.
inline void lower_index_past(int32_t& index, const int32_t removed)
{
    if (index == removed)
        index = -1;
    else if (index > removed)
        --index;
}

// Takes node `node` out of `nodes` (road or aux nodes) and renumbers the node indices of every edge of
// `edges` that joins them; the caller has checked that the node exists.
template <typename nodes_t, typename edges_t>
void remove_node_record(nodes_t& nodes, edges_t& edges, const int32_t node)
{
    remove_records(nodes, node);
    for (auto& edge : edges)
        for (int32_t& n : edge.nodes)
            lower_index_past(n, node);
}
