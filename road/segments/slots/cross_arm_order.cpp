#include "road/segments/slots/cross_arm_order.h"

#include <algorithm>
#include <limits>

#include "engine/check.h"
#include "engine/geometry.h"
#include "common/engine_api.h"
#include "road/network/road_network.h"
#include "road/segments/server/prefab.h"
#include "road/segments/server/seg_server.h"

namespace {

// A prefab's arms as an edge turns them, and how near to an arm a node must lie to be at it: a tenth
// of the shortest distance between two arms, so that no node is at two.
struct turned_arms_t {
    vec3_t arms[prefab_max_arms];
    int32_t count = 0;
    float near_sq = 0.0f;

    turned_arms_t(const prefab_t& prefab, const uint32_t turns) : count(static_cast<int32_t>(prefab.nodes.size()))
    {
        kv_assert(count <= prefab_max_arms);
        float closest_sq = std::numeric_limits<float>::max();
        for (int32_t a = 0; a < count; ++a) {
            arms[a] = prefab_turn(prefab.nodes[static_cast<size_t>(a)].position, turns);
            for (int32_t b = 0; b < a; ++b)
                closest_sq = std::min(closest_sq, xz_distance_squared(arms[a], arms[b]));
        }
        near_sq = closest_sq * 0.01f;
    }
};

// The arm each of the edge's nodes lies at when its origin node (slot 0) lies at arm `origin`; false
// when a node lies at no arm, or two at one.
bool arms_of_nodes(const road_network_t& network, const map_edge_t& edge, const turned_arms_t& arms,
                   const int32_t origin, int32_t (&out)[prefab_max_arms])
{
    const vec3_t centre = network.nodes[edge.nodes[0]].position - arms.arms[origin];
    bool taken[prefab_max_arms] = {};
    for (int32_t slot = 0; slot < arms.count; ++slot) {
        const vec3_t& position = network.nodes[edge.nodes[slot]].position;
        int32_t at = -1;
        for (int32_t a = 0; a < arms.count && at == -1; ++a)
            if (xz_distance_squared(position, centre + arms.arms[a]) <= arms.near_sq)
                at = a;
        if (at == -1 || taken[at])
            return false;
        taken[at] = true;
        out[slot] = at;
    }
    return true;
}

// Puts the edge's nodes and traffic-light entries into the slots arm order `arm_of_slot` gives them
// from origin arm `origin`.
void reorder_slots(map_edge_t& edge, const int32_t (&arm_of_slot)[prefab_max_arms], const int32_t origin,
                   const int32_t count)
{
    map_edge_side_t& lights = edge.sides[0];
    int32_t* const entries[prefab_max_arms] = {&lights.railing, &lights.railing_shader, &lights.profile,
                                               &lights.terrain};
    int32_t nodes[prefab_max_arms];
    int32_t entry_values[prefab_max_arms];
    for (int32_t slot = 0; slot < count; ++slot) {
        const int32_t to = (arm_of_slot[slot] - origin + count) % count;
        nodes[to] = edge.nodes[slot];
        entry_values[to] = *entries[slot];
    }
    for (int32_t slot = 0; slot < count; ++slot) {
        edge.nodes[slot] = nodes[slot];
        *entries[slot] = entry_values[slot];
    }
    edge.centre_word = origin;
}

// True when the Cross `edge` was read again in its prefab's arm order.
bool read_in_prefab_order(road_network_t& network, map_edge_t& edge, const prefab_t& prefab)
{
    const auto count = static_cast<int32_t>(prefab.nodes.size());
    if (count < 2 || count > prefab_max_arms)
        return false;
    for (int32_t slot = 0; slot < count; ++slot)
        if (!network.nodes.valid(edge.nodes[slot]))
            return false;
    const turned_arms_t arms(prefab, edge.flags & 3u);
    const int32_t stored = (edge.centre_word % count + count) % count;
    for (int32_t step = 0; step < count; ++step) {
        const int32_t origin = (stored + step) % count;
        int32_t arm_of_slot[prefab_max_arms];
        if (!arms_of_nodes(network, edge, arms, origin, arm_of_slot))
            continue;
        // The nodes lie at the arms for one origin only: the crossing's centre is where they say.
        bool in_order = origin == stored;
        for (int32_t slot = 0; slot < count && in_order; ++slot)
            in_order = arm_of_slot[slot] == (origin + slot) % count;
        if (in_order)
            return false;
        reorder_slots(edge, arm_of_slot, origin, count);
        return true;
    }
    return false;
}

}  // namespace

int32_t read_cross_arms_in_prefab_order(road_network_t& network, const seg_server_t& server, const char* path)
{
    const std::vector<prefab_t>& crosses = server.defs().prefab_table[seg_crosses];
    int32_t read = 0;
    for (int32_t i = 0; i < network.edges.count; ++i) {
        map_edge_t& edge = network.edges[i];
        if (edge.kind != map_edge_cross || edge.definition < 0 ||
            static_cast<size_t>(edge.definition) >= crosses.size())
            continue;
        if (read_in_prefab_order(network, edge, crosses[static_cast<size_t>(edge.definition)])) {
            ++read;
            api::warning("Map %s: Cross %d lists its arms in an older order than its prefab; they are read in "
                         "the prefab's order, where they were saved",
                         path, i);
        }
    }
    return read;
}
