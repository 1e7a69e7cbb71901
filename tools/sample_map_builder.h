#pragma once
// Builds the road network of a generated map record by record, with the sample game's prefabs (the
// sample map's generator and the frame benchmark's grid share it).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/check.h"
#include "road/network/road_network.h"

// The prefabs of prefabs.def laid into roads, by their index there.
enum sample_prefab_t : int32_t {
    prefab_gas = 0,
    prefab_service = 1,
    prefab_weigh = 2,
    prefab_straight = 3,
    prefab_dealer = 5,
};

// Prefab curves of the sample prefabs by edge kind: the crossing has three lanes from each of its four
// arms, the loading dock three curves, a prefab laid into a road one lane each way. A prefab edge owns
// one entry semaphore per curve and 16 exit semaphores after them.
constexpr int32_t cross_curves = 12;
constexpr int32_t fork_curves = 3;
constexpr int32_t inline_curves = 2;
constexpr int32_t exit_semaphores = 16;
// Lateral widening of an edge's bounds beyond its nodes (half a road and its verges).
constexpr float edge_margin = 1500.0f;
// Flag bits of an open road whose terrain strips take no noise on either side: the strips' outer edges
// then meet the world's ground, which follows the roads' own heights, and a truck that left the road
// finds no step at the verge's edge to come back over.
constexpr uint32_t smooth_strips = 2u << 4 | 2u << 8;

// The map under construction.
class map_builder_t {
public:
    explicit map_builder_t(road_network_t& network) : network_(network) {}

    // A node at `position`, facing along `direction` (normalised here).
    int32_t node(const vec3_t& position, const vec3_t& direction)
    {
        const int32_t index = network_.add_node(position);
        network_.nodes[index].direction = normalised(direction);
        network_.nodes[index].links[0] = network_.nodes[index].links[1] = -1;
        network_.nodes[index].link_kinds[0] = network_.nodes[index].link_kinds[1] = map_edge_road;
        network_.nodes[index].road_name = -1;
        return index;
    }

    // An edge of `kind` over `nodes` (two for roads, three or four for junctions), linked into them;
    // a prefab kind places its `definition` turned by `turns` quarter turns.
    int32_t edge(const int32_t kind, const std::initializer_list<int32_t> nodes, const int32_t definition = 0,
                 const int turns = 0)
    {
        const int32_t index = network_.add_edge();
        map_edge_t& edge = network_.edges[index];
        edge.kind = kind;
        edge.bounds.set_empty();
        int slot = 0;
        for (int32_t& n : edge.nodes)
            n = -1;
        for (const int32_t n : nodes) {
            edge.nodes[slot] = n;
            const vec3_t& p = network_.nodes[n].position;
            edge.bounds.add_point(p.x, p.y, p.z);
            link(network_.nodes[n], index, kind, slot);
            ++slot;
        }
        edge.bounds.widen(edge_margin);
        for (map_edge_side_t& side : edge.sides)
            side = {-1, 0, -1, 0, 4, 1.0f, -1};
        edge.road_type = 1;
        if (kind == map_edge_road)
            edge.flags = smooth_strips;
        const vec3_t span = network_.nodes[edge.nodes[1]].position - network_.nodes[edge.nodes[0]].position;
        edge.length = std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
        edge.traffic_road = index;
        edge.sign = -1;
        edge.semaphore = -1;
        edge.stamp = -1;
        if (map_edge_kind_is_prefab(kind)) {
            const int32_t curves = kind == map_edge_cross  ? cross_curves
                                   : kind == map_edge_fork ? fork_curves
                                                           : inline_curves;
            edge.definition = definition;
            edge.flags = static_cast<uint32_t>(turns & 3);
            edge.semaphore = network_.semaphore_count;
            network_.semaphore_count += curves + exit_semaphores;
        }
        return index;
    }

    // A misc item of `type` at `position`, with bounds around it.
    map_miscitem_t& item(const int32_t type, const vec3_t& position, const float reach)
    {
        map_miscitem_t& item = network_.miscitems[network_.add_miscitem()];
        item.type = type;
        for (vec3_t& point : item.points)
            point = position;
        item.bounds = bounds_around(position, reach);
        return item;
    }

    // A free item at `position`, with bounds around it (model 0, look 0 and no flags until set).
    map_freeitem_t& freeitem(const vec3_t& position, const float reach)
    {
        map_freeitem_t& item = network_.freeitems[network_.add_freeitem()];
        item.position = position;
        item.bounds = bounds_around(position, reach);
        return item;
    }

    // The bounds of `position` widened by `reach`.
    static cd_bounds_t bounds_around(const vec3_t& position, const float reach)
    {
        cd_bounds_t bounds = cd_bounds_make_empty();
        bounds.add_point(position.x, position.y, position.z);
        bounds.widen(reach);
        return bounds;
    }

    static vec3_t normalised(const vec3_t& v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 0.0f ? vec3_t(v.x / length, v.y / length, v.z / length) : v;
    }

private:
    // Links edge `index` of `kind` into `node`, its node number `slot`. A road takes the link its end
    // stands for: a node's first link is the edge that arrives at it, its second the one that leaves
    // it, so that the road's terrain and rails are continued by what lies beyond each end; a junction
    // already on that link moves to the other. A junction takes a free link.
    static void link(map_node_t& node, const int32_t index, const int32_t kind, const int slot)
    {
        const int link = map_edge_kind_is_prefab(kind) ? (node.links[0] == -1 ? 0 : 1) : (slot == 0 ? 1 : 0);
        const int other = 1 - link;
        if (node.links[link] != -1) {
            kv_assert(map_edge_kind_is_prefab(node.link_kinds[link]) && node.links[other] == -1);
            node.links[other] = node.links[link];
            node.link_kinds[other] = node.link_kinds[link];
        }
        node.links[link] = index;
        node.link_kinds[link] = kind;
    }

    road_network_t& network_;
};

// The game block `block` (read from `path`) with its static world's directory moved from the sample's to
// "/maps/`world`", for a generated map whose ground lies under its own roads; false, with `error`, when
// the block names no sample world.
inline bool moved_game_block(std::string& block, const std::string& path, const std::string& world, std::string& error)
{
    const std::string sample_world = "path = \"/maps/mainland\"";
    const size_t at = block.find(sample_world);
    if (at == std::string::npos) {
        error = path + " names no static world " + sample_world;
        return false;
    }
    block.replace(at, sample_world.size(), "path = \"/maps/" + world + "\"");
    return true;
}

// Writes `bytes` to `path`; false when the file cannot be written.
inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return (out ? std::fclose(out) == 0 : false) && written;
}
