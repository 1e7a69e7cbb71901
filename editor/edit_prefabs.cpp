/*
 * Lays out junctions placed from prefabs and orients the nodes around them. prefab_layout turns a
 * prefab's node positions by the edge's quarter turns (the low two bits of its flags) and shifts
 * them so that the slot-0 node lands on a given origin. place_prefab uses that layout to add a new
 * prefab's nodes or to move an existing prefab's nodes. prefab_node_direction reduces a turned
 * node position to the axis pointing back toward the prefab's local origin. align_to_prefab gives
 * that axis to a node linked to a prefab, flipped when the prefab is on the node's backward side.
 */
#include <algorithm>
#include <cmath>

#include "road/segments/server/prefab.h"
#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"

namespace {

// Directions of a new prefab's nodes in prefab order, before its quarter turns.
const vec3_t prefab_directions[4] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};

}  // namespace

// Falls back to +x when the edge has no prefab or the prefab has no nodes. The slot counts on from
// the edge's origin node (centre_word, or 0 when that is out of range), wrapping by the node
// count.
vec3_t edit_prefabs_t::prefab_node_direction(const map_edge_t& edge, const int32_t slot)
{
    const prefab_t* const prefab = ctrl_.get_prefab_def(const_cast<map_edge_t&>(edge), nullptr);
    const auto n = prefab ? static_cast<int32_t>(prefab->nodes.size()) : 0;
    if (n == 0)
        return vec3_t(1.0f, 0.0f, 0.0f);
    const int32_t origin = edge.centre_word >= 0 && edge.centre_word < n ? edge.centre_word : 0;
    const vec3_t p = prefab_turn(prefab->nodes[static_cast<size_t>((origin + slot) % n)].position, edge.flags & 3u);
    // The larger of |x| and |z| picks the axis, with ties going to z, and the result points
    // against the node's offset. Example: a turned position (3, 0, -10) gives (0, 0, 1), and (-8,
    // 0, 2) gives (1, 0, 0).
    if (std::fabs(p.x) <= std::fabs(p.z))
        return p.z >= 0.0f ? vec3_t(0.0f, 0.0f, -1.0f) : vec3_t(0.0f, 0.0f, 1.0f);
    return p.x >= 0.0f ? vec3_t(-1.0f, 0.0f, 0.0f) : vec3_t(1.0f, 0.0f, 0.0f);
}

bool edit_prefabs_t::road_meets_junction(const int32_t node) const
{
    if (!ctrl_.nodes.valid(node))
        return false;
    const map_node_t& record = ctrl_.nodes[node];
    return ctrl_.edges.valid(record.links[0]) && ctrl_.edges.valid(record.links[1]) &&
           is_road_kind(record.link_kinds[0]) != is_road_kind(record.link_kinds[1]);
}

void edit_prefabs_t::align_to_prefab(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    map_node_t& record = ctrl_.nodes[node];
    // The backward link (0) is looked at first, and only the first prefab link found sets the
    // direction.
    for (int32_t at = 0; at < 2; ++at) {
        const int32_t link = record.links[at];
        if (!ctrl_.edges.valid(link) || !map_edge_kind_is_prefab(ctrl_.edges[link].kind))
            continue;
        int32_t slot = 0;
        // A node not found in the edge's four node slots is treated as slot 0.
        while (slot < 4 && ctrl_.edges[link].nodes[slot] != node)
            ++slot;
        record.direction = prefab_node_direction(ctrl_.edges[link], slot < 4 ? slot : 0);
        if (at == 0)
            record.direction = -record.direction;
        return;
    }
}

int32_t edit_prefabs_t::prefab_layout(map_edge_t& edge, const vec3_t& origin, vec3_t (&positions)[4],
                                      vec3_t (&directions)[4])
{
    const prefab_t* const prefab = ctrl_.get_prefab_def(edge, nullptr);
    const int32_t n = prefab ? std::min(static_cast<int32_t>(prefab->nodes.size()), 4) : 0;
    if (n == 0)
        return 0;
    // Slot i maps to prefab node (o + i) % n, so slot 0 is the origin node. Example: n = 3 and o =
    // 1 give prefab nodes 1, 2, 0 for slots 0, 1, 2.
    const int32_t o = edge.centre_word >= 0 && edge.centre_word < n ? edge.centre_word : 0;
    const uint32_t q = edge.flags & 3u;
    const vec3_t anchor = prefab_turn(prefab->nodes[static_cast<size_t>(o)].position, q);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = (o + i) % n;
        // Subtracting the turned anchor puts slot 0 exactly at origin. Directions are looked up by
        // prefab node k, not by slot.
        positions[i] = origin + prefab_turn(prefab->nodes[static_cast<size_t>(k)].position, q) - anchor;
        directions[i] = prefab_turn(prefab_directions[k], q);
    }
    return n;
}

void edit_prefabs_t::place_prefab(const int32_t origin, int32_t (&list)[4], const int32_t edge_index)
{
    // A new prefab is laid out from a copy of the default edge, which stays as the settings keep it.
    map_edge_t defaults{};
    map_edge_t* edge = edge_index == -1 ? nullptr : &ctrl_.edges[edge_index];
    if (const map_edge_t* const source = edge_index == -1 ? ctrl_.road_edges().get_default_edge(nullptr) : nullptr) {
        defaults = *source;
        edge = &defaults;
    }
    if (!edge || !ctrl_.nodes.valid(origin))
        return;
    // Bit 0 marks the node as the first node of an edge; can_begin_edge refuses such a node and
    // remove_edge clears the bit again.
    ctrl_.nodes[origin].flags |= 1u;
    list[0] = origin;
    vec3_t positions[4];
    vec3_t directions[4];
    const int32_t n = prefab_layout(*edge, ctrl_.nodes[origin].position, positions, directions);
    // Slot 0 stays the origin node. An existing prefab's valid nodes are moved to the new layout,
    // and slots holding an invalid node are left unwritten in list.
    for (int32_t i = 1; i < n; ++i) {
        if (edge_index == -1) {
            list[i] = ctrl_.add_node(positions[i]);
        } else if (ctrl_.nodes.valid(edge->nodes[i])) {
            ctrl_.nodes[edge->nodes[i]].position = positions[i];
            list[i] = edge->nodes[i];
        }
    }
    if (edge_index == -1)
        for (int32_t i = 0; i < n; ++i)
            if (ctrl_.nodes.valid(list[i]))
                ctrl_.nodes[list[i]].direction = directions[i];
}
