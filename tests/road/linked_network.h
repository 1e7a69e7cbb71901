#pragma once
#include <array>
#include <cstdint>

#include "engine/vec.h"
#include "road/network/map_edge.h"
#include "road/network/road_network.h"

// Road networks laid out by hand, with their nodes and edges linked to each other as a map file would
// have them.

// A new node at `position` facing `direction`; on no edge yet.
inline int32_t facing_node(road_network_t& network, const vec3_t& position, const vec3_t& direction)
{
    const int32_t index = network.add_node(position);
    network.nodes[index].direction = direction;
    return index;
}

// An edge of `kind` over the nodes `ends` (-1 for none), with no semaphore, sign or stamp, traffic road
// 40 + its index and the length from its first node to its second. Each end node takes it on its first
// free link.
inline int32_t linked_edge(road_network_t& network, const int32_t kind, const std::array<int32_t, 4>& ends)
{
    const int32_t index = network.add_edge();
    map_edge_t& record = network.edges[index];
    record.kind = kind;
    record.semaphore = record.sign = record.stamp = -1;
    record.traffic_road = 40 + index;
    for (int slot = 0; slot < 4; ++slot) {
        const int32_t end_node = ends[static_cast<size_t>(slot)];
        record.nodes[slot] = end_node;
        if (end_node == -1)
            continue;
        map_node_t& end = network.nodes[end_node];
        const int link = end.links[0] == -1 ? 0 : 1;
        end.links[link] = index;
        end.link_kinds[link] = kind;
    }
    record.length = (network.nodes[ends[1]].position - network.nodes[ends[0]].position).length();
    return index;
}
