#pragma once
#include <cstdint>

#include "engine/vec.h"
#include "road/network/map_edge.h"
#include "road/network/map_node.h"

// Small pieces of road-network geometry and linking that the editor's network parts share.

// Where a split parks its new node first: no node can be found within the merge distance of it.
constexpr float split_park_point = 6.6666668e7f;

// True for the kinds built as a road between two nodes (Road, City Road) rather than from a prefab.
constexpr bool is_road_kind(const int32_t kind) { return kind == map_edge_city_road || kind == map_edge_road; }

inline vec3_t normalised_or_zero(const vec3_t& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

// The length of the smooth curve from `start` to `end` that leaves along the start's direction,
// summed over 300 chords (plus one).
float curve_length(const map_node_t& start, const map_node_t& end);

// Moves a node's link on side `from` (0 backward, 1 forward) to the other side, leaving `from` free,
// and turns the node round.
void move_link_across(map_node_t& node, int32_t from);
