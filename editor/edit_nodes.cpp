/*
 * Edits road-network nodes through edit_edge_ops_t: it moves and raises them, joins and splits
 * them, and lays out prefab edges over them. A move shifts the node's whole prefab group. Then
 * update_prefabs_at_node re-places each prefab and renumbers noise rows, and update_roads_at_node
 * re-aims and rebuilds the edges nearby. Prefabs are placed before roads are rebuilt, so the roads
 * see the final prefab positions. Each node has two links, 0 backward and 1 forward, with their
 * kinds beside them. Bit 0 of a node's flags is set on a prefab's origin and decides which node
 * survives a join.
 */
#include <cmath>
#include <vector>

#include "engine/geometry.h"
#include "road/segments/prefab.h"
#include "road/segments/road_def.h"
#include "editor/edit_ctrl.h"

namespace {

// Where split_node parks its new node first: no node can be found within 0.1 of it.
constexpr float far_point = 6.6666668e7f;
// Depth of the walk that marks the edges around a changed node.
constexpr int update_depth = 3;
// The noise rows a Road chain is numbered up to.
constexpr int32_t noise_row_limit = 4096;
// Directions of a new prefab's nodes in prefab order, before its quarter turns.
const vec3_t prefab_directions[4] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};

bool node_road_kind(const int32_t kind) { return kind == map_edge_city_road || kind == map_edge_road; }

vec3_t node_normalised_or_zero(const vec3_t& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

}  // namespace

// Scans the nodes in index order and returns the first one within the merge distance of point in x
// and z. Height is ignored and except is skipped. Returns -1 when no node is near.
int32_t edit_edge_ops_t::find_node_at(const vec3_t& point, const int32_t except) const
{
    for (int32_t n = 0; n < ctrl_.nodes.count; ++n)
        if (n != except && xz_distance_squared(ctrl_.nodes[n].position, point) < map_node_merge_distance_sq)
            return n;
    return -1;
}

// Returns the lowest-numbered edge whose start slot holds node, or -1. An edge that only ends at
// the node is not found. The aux version below does the same over aux edges.
int32_t edit_edge_ops_t::edge_starting_at(const int32_t node) const
{
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (ctrl_.edges[e].nodes[0] == node)
            return e;
    return -1;
}

int32_t edit_edge_ops_t::aux_edge_starting_at(const int32_t node) const
{
    for (int32_t e = 0; e < ctrl_.aux_edges.count; ++e)
        if (ctrl_.aux_edges[e].nodes[0] == node)
            return e;
    return -1;
}

// Gives the axis direction from a prefab node back toward the prefab's own origin. The slot is
// counted from centre_word (0 when out of range), wrapped by the node count and turned by the
// edge's quarter turns. The larger axis of the result picks the answer, and ties go to z. A turned
// position (5, 0, -2) has x larger and positive, so it gives (-1, 0, 0). A missing or empty prefab
// gives +x.
vec3_t edit_edge_ops_t::prefab_node_direction(const map_edge_t& edge, const int32_t slot)
{
    const prefab_t* const prefab = ctrl_.get_prefab_def(const_cast<map_edge_t&>(edge), nullptr);
    const auto n = prefab ? static_cast<int32_t>(prefab->nodes.size()) : 0;
    if (n == 0)
        return vec3_t(1.0f, 0.0f, 0.0f);
    const int32_t origin = edge.centre_word >= 0 && edge.centre_word < n ? edge.centre_word : 0;
    const vec3_t p = prefab_turn(prefab->nodes[static_cast<size_t>((origin + slot) % n)].position, edge.flags & 3u);
    if (std::fabs(p.x) <= std::fabs(p.z))
        return p.z >= 0.0f ? vec3_t(0.0f, 0.0f, -1.0f) : vec3_t(0.0f, 0.0f, 1.0f);
    return p.x >= 0.0f ? vec3_t(-1.0f, 0.0f, 0.0f) : vec3_t(1.0f, 0.0f, 0.0f);
}

// True when both links are valid edges and exactly one of them is a road kind, as where a road
// meets a prefab.
bool edit_edge_ops_t::road_meets_junction(const int32_t node) const
{
    if (!ctrl_.nodes.valid(node))
        return false;
    const map_node_t& record = ctrl_.nodes[node];
    return ctrl_.edges.valid(record.links[0]) && ctrl_.edges.valid(record.links[1]) &&
           node_road_kind(record.link_kinds[0]) != node_road_kind(record.link_kinds[1]);
}

// Aims the node along the first prefab edge among its links, checking the backward side first, and
// then stops. Nodes with no prefab link are left unchanged. A node that is not in any of the
// prefab's four slots is aimed as slot 0.
void edit_edge_ops_t::align_to_prefab(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    map_node_t& record = ctrl_.nodes[node];
    for (int32_t at = 0; at < 2; ++at) {
        const int32_t link = record.links[at];
        if (!ctrl_.edges.valid(link) || !map_edge_kind_is_prefab(ctrl_.edges[link].kind))
            continue;
        int32_t slot = 0;
        while (slot < 4 && ctrl_.edges[link].nodes[slot] != node)
            ++slot;
        record.direction = prefab_node_direction(ctrl_.edges[link], slot < 4 ? slot : 0);
        // On the backward side the direction is reversed, so the prefab lies behind the node
        // rather than ahead of it.
        if (at == 0)
            record.direction = -record.direction;
        return;
    }
}

// Fills positions and directions for up to four prefab nodes, listed from the centre_word node
// round, and returns how many (0 without a prefab). Positions are shifted so that the first listed
// node lands exactly on origin. With three nodes and centre_word 1, the entries come from prefab
// nodes 1, 2 and 0.
int32_t edit_edge_ops_t::prefab_layout(map_edge_t& edge, const vec3_t& origin, vec3_t (&positions)[4],
                                       vec3_t (&directions)[4])
{
    const prefab_t* const prefab = ctrl_.get_prefab_def(edge, nullptr);
    const int32_t n = prefab ? std::min(static_cast<int32_t>(prefab->nodes.size()), 4) : 0;
    if (n == 0)
        return 0;
    const int32_t o = edge.centre_word >= 0 && edge.centre_word < n ? edge.centre_word : 0;
    const uint32_t q = edge.flags & 3u;
    const vec3_t anchor = prefab_turn(prefab->nodes[static_cast<size_t>(o)].position, q);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = (o + i) % n;
        positions[i] = origin + prefab_turn(prefab->nodes[static_cast<size_t>(k)].position, q) - anchor;
        directions[i] = prefab_turn(prefab_directions[k], q);
    }
    return n;
}

void edit_edge_ops_t::place_prefab(const int32_t origin, int32_t (&list)[4], const int32_t edge_index)
{
    // A new prefab is laid out from a copy of the default edge, which stays as the settings keep it.
    map_edge_t defaults{};
    map_edge_t* edge = edge_index == -1 ? nullptr : &ctrl_.edges[edge_index];
    if (const map_edge_t* const source = edge_index == -1 ? get_default_edge(nullptr) : nullptr) {
        defaults = *source;
        edge = &defaults;
    }
    if (!edge || !ctrl_.nodes.valid(origin))
        return;
    ctrl_.nodes[origin].flags |= 1u;
    list[0] = origin;
    vec3_t positions[4];
    vec3_t directions[4];
    const int32_t n = prefab_layout(*edge, ctrl_.nodes[origin].position, positions, directions);
    // Layout entry i goes to the edge's node slot i. Slot 0 is the origin and is not moved. A slot
    // without a valid node leaves its list entry as the caller set it.
    for (int32_t i = 1; i < n; ++i) {
        if (edge_index == -1) {
            list[i] = ctrl_.add_node(positions[i]);
        } else if (ctrl_.nodes.valid(edge->nodes[i])) {
            ctrl_.nodes[edge->nodes[i]].position = positions[i];
            list[i] = edge->nodes[i];
        }
    }
    // Only a new prefab gets directions here; an existing edge's nodes keep theirs.
    if (edge_index == -1)
        for (int32_t i = 0; i < n; ++i)
            if (ctrl_.nodes.valid(list[i]))
                ctrl_.nodes[list[i]].direction = directions[i];
}

// The nodes of the prefab edges around `node`, found by following prefab edges from node to node.
static std::vector<int32_t> prefab_group(const edit_ctrl_e& ctrl, const int32_t node)
{
    std::vector<int32_t> group{node};
    // seen is sized by the node count, so node must be a valid index. The start node is in the
    // group even when it has no prefab link.
    std::vector<bool> seen(static_cast<size_t>(ctrl.nodes.count), false);
    seen[static_cast<size_t>(node)] = true;
    // The group grows during the walk. An index loop still reaches the new entries, where an
    // iterator would be invalidated by push_back.
    for (size_t at = 0; at < group.size(); ++at)
        for (const int32_t link : ctrl.nodes[group[at]].links) {
            if (!ctrl.edges.valid(link) || !map_edge_kind_is_prefab(ctrl.edges[link].kind))
                continue;
            for (const int32_t n : ctrl.edges[link].nodes)
                if (ctrl.nodes.valid(n) && !seen[static_cast<size_t>(n)]) {
                    seen[static_cast<size_t>(n)] = true;
                    group.push_back(n);
                }
        }
    return group;
}

void edit_edge_ops_t::move_node(const int32_t node, const vec3_t& point)
{
    if (!ctrl_.nodes.valid(node))
        return;
    // Only x and z change. The whole prefab group slides by the same delta, so its shape holds and
    // the heights stay as they were.
    const vec3_t delta(point.x - ctrl_.nodes[node].position.x, 0.0f, point.z - ctrl_.nodes[node].position.z);
    for (const int32_t n : prefab_group(ctrl_, node))
        ctrl_.nodes[n].position += delta;
    update_prefabs_at_node(node);
    update_roads_at_node(node);
}

// Raises the node's prefab group by dy, updates the edges around it, remembers the height rounded
// to a whole number and returns the new height. An invalid node gives 0. A node at 10.4 raised by
// 0.3 returns 10.7 and remembers 11.
float edit_edge_ops_t::raise_node(const int32_t node, const float dy)
{
    if (!ctrl_.nodes.valid(node))
        return 0.0f;
    for (const int32_t n : prefab_group(ctrl_, node))
        ctrl_.nodes[n].position.y += dy;
    update_prefabs_at_node(node);
    update_roads_at_node(node);
    ctrl_.remember_node_height(static_cast<int32_t>(std::lround(ctrl_.nodes[node].position.y)));
    return ctrl_.nodes[node].position.y;
}

// For each prefab edge at the node, re-places the edge's nodes from its first node and rebuilds
// it. It then renumbers noise rows from each of those nodes, since a road chain may leave the
// prefab at any of them.
void edit_edge_ops_t::update_prefabs_at_node(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    for (const int32_t link : ctrl_.nodes[node].links)
        if (ctrl_.edges.valid(link) && map_edge_kind_is_prefab(ctrl_.edges[link].kind)) {
            int32_t list[4] = {-1, -1, -1, -1};
            place_prefab(ctrl_.edges[link].nodes[0], list, link);
            rebuild_edge(link);
            for (const int32_t prefab_node : ctrl_.edges[link].nodes)
                number_noise_from(prefab_node);
        }
}

// Walks forward along a chain of Road edges; a City Road ends it. Each next edge gets the noise
// row where the one behind it ends: that edge's row plus its length over the segment length,
// rounded up. An edge 25 long on a segment 10 long, starting at row 4, hands row 7 to the next
// edge. The walk stops where the chain ends, at a missing segment length, at row 4096, or back at
// its start on a loop.
void edit_edge_ops_t::number_noise_from(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    const auto road_at = [this](const int32_t edge) {
        return ctrl_.edges.valid(edge) && ctrl_.edges[edge].kind == map_edge_road;
    };
    int32_t at = node;
    // When no Road lies behind the node, the walk starts from the far end of the forward edge.
    // That edge keeps its row, and numbering begins with the edge after it.
    if (ctrl_.edges.valid(ctrl_.nodes[at].links[1]) && ctrl_.nodes[at].link_kinds[0] != map_edge_road)
        at = ctrl_.edges[ctrl_.nodes[at].links[1]].nodes[1];
    const int32_t first = at;
    // Each step numbers another edge: a chain cannot be longer than the edges there are.
    for (int32_t steps = 0; ctrl_.nodes.valid(at) && steps < ctrl_.edges.count; ++steps) {
        const int32_t behind = ctrl_.nodes[at].links[0];
        const int32_t ahead = ctrl_.nodes[at].links[1];
        if (!road_at(behind) || !road_at(ahead))
            return;
        const map_edge_t& previous = ctrl_.edges[behind];
        const road_def_t* const definition =
            ctrl_.seg_server && previous.definition >= 0 &&
                    previous.definition < static_cast<int32_t>(ctrl_.seg_server->defs().road_defs.size())
                ? &ctrl_.seg_server->defs().road_defs[static_cast<size_t>(previous.definition)]
                : nullptr;
        // Without a segment length the rows cannot be counted.
        if (!definition || definition->length() <= 0.0f)
            return;
        const auto row = static_cast<int32_t>(std::ceil(previous.length / definition->length())) + previous.noise_row;
        if (row >= noise_row_limit)
            return;
        ctrl_.edges[ahead].noise_row = row;
        at = ctrl_.edges[ahead].nodes[1];
        if (at == first)
            return;
    }
}

void edit_edge_ops_t::update_roads_at_node(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    std::vector<bool> marked(static_cast<size_t>(ctrl_.edges.count), false);
    const map_node_t& start = ctrl_.nodes[node];
    // When both of the node's links are road kinds, prefab edges are neither marked nor crossed,
    // so they are not rebuilt.
    const bool roads_only = node_road_kind(start.link_kinds[0]) && node_road_kind(start.link_kinds[1]);
    std::vector<int32_t> level{node};
    // Depth 0 marks the edges touching the node and depth 3 those four edges out. A marked edge is
    // never walked again, which keeps loops finite.
    for (int depth = 0; depth <= update_depth && !level.empty(); ++depth) {
        std::vector<int32_t> next;
        for (const int32_t n : level)
            for (const int32_t link : ctrl_.nodes[n].links) {
                if (!ctrl_.edges.valid(link) || marked[static_cast<size_t>(link)])
                    continue;
                if (roads_only && map_edge_kind_is_prefab(ctrl_.edges[link].kind))
                    continue;
                marked[static_cast<size_t>(link)] = true;
                for (const int32_t other : ctrl_.edges[link].nodes)
                    if (ctrl_.nodes.valid(other) && other != n)
                        next.push_back(other);
            }
        level = std::move(next);
    }
    std::vector<bool> node_marked(static_cast<size_t>(ctrl_.nodes.count), false);
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (marked[static_cast<size_t>(e)] && node_road_kind(ctrl_.edges[e].kind))
            for (const int32_t n : ctrl_.edges[e].nodes)
                if (ctrl_.nodes.valid(n))
                    node_marked[static_cast<size_t>(n)] = true;
    for (int32_t n = 0; n < ctrl_.nodes.count; ++n) {
        map_node_t& record = ctrl_.nodes[n];
        // Only nodes on marked road-kind edges are re-aimed, and only when both of their link
        // kinds are below 2.
        if (!node_marked[static_cast<size_t>(n)] || record.link_kinds[0] >= 2 || record.link_kinds[1] >= 2)
            continue;
        vec3_t sum{};
        for (const int32_t link : record.links)
            if (ctrl_.edges.valid(link) && ctrl_.nodes.valid(ctrl_.edges[link].nodes[0]) &&
                ctrl_.nodes.valid(ctrl_.edges[link].nodes[1]))
                sum += node_normalised_or_zero(ctrl_.nodes[ctrl_.edges[link].nodes[1]].position -
                                               ctrl_.nodes[ctrl_.edges[link].nodes[0]].position);
        // The node faces along the sum of its edges' unit start-to-end directions: edges along +x
        // and +z give (0.707, 0, 0.707). Directions that cancel leave the zero vector unchanged.
        record.direction = node_normalised_or_zero(sum);
    }
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (marked[static_cast<size_t>(e)])
            rebuild_edge(e);
}

// Merges dropped into target. Every edge that names dropped is repointed at target, dropped is
// deleted, and its carried edge is linked onto the kept node. Returns false with nothing changed
// when the nodes are invalid or equal, when both carry flag bit 0, or when either node has both
// sides linked. out_edge gets the carried edge, which is -1 when dropped had none.
bool edit_edge_ops_t::join_nodes(int32_t dropped, int32_t target, int32_t* out_edge)
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    edit_height_target_t& height_target = ctrl_.pointer_editing().height_target();
    if (!ctrl_.nodes.valid(dropped) || !ctrl_.nodes.valid(target) || dropped == target)
        return false;
    if (ctrl_.nodes[dropped].flags & 1u) {
        if (ctrl_.nodes[target].flags & 1u)
            return false;
        std::swap(dropped, target);
    }
    const auto free_side = [](const map_node_t& node) { return node.links[0] == -1 || node.links[1] == -1; };
    if (!free_side(ctrl_.nodes[dropped]) || !free_side(ctrl_.nodes[target]))
        return false;
    const map_node_t gone = ctrl_.nodes[dropped];
    // The carried edge is taken from the forward side when it is used, else from the backward
    // side.
    const int32_t side = gone.links[1] != -1 ? 1 : 0;
    const int32_t moved = gone.links[side];
    map_node_t& kept_before = ctrl_.nodes[target];
    const int32_t kept_edge = kept_before.links[1] != -1 ? kept_before.links[1] : kept_before.links[0];
    float height_difference = 0.0f;
    // A kept node with no edge, or one on a road, takes the dropped node's height. A kept node on
    // a prefab keeps its own height, and the gap is added later to the carried prefab's other
    // nodes so the prefab meets it.
    if (kept_edge == -1 || node_road_kind(ctrl_.edges[kept_edge].kind))
        kept_before.position.y = gone.position.y;
    else
        height_difference = kept_before.position.y - gone.position.y;
    for (map_edge_t& edge : ctrl_.edges)
        for (int32_t& n : edge.nodes)
            if (n == dropped)
                n = target;
    // Whatever held or picked the dropped node now holds the kept one.
    if (pointer.picked_type == edit_pick_node) {
        if (pointer.picked_item == dropped)
            pointer.picked_item = target;
        if (pointer.held == dropped)
            pointer.held = target;
    }
    if (height_target.kind == edit_pick_node && height_target.index == dropped)
        height_target.index = target;
    delete_node(dropped);
    // After the deletion, the kept index drops by one when it lay above the dropped one. With
    // dropped 3 and target 7 the kept node is read at 6; with target 2 it stays 2.
    const int32_t kept = target > dropped ? target - 1 : target;
    map_node_t& node = ctrl_.nodes[kept];
    if (moved != -1) {
        // The moved edge takes its own side when it is free, else the other one.
        const int32_t at = node.links[side] == -1 ? side : 1 - side;
        node.links[at] = moved;
        node.link_kinds[at] = ctrl_.edges[moved].kind;
        if (map_edge_kind_is_prefab(ctrl_.edges[moved].kind)) {
            align_to_prefab(kept);
            for (const int32_t n : ctrl_.edges[moved].nodes)
                if (ctrl_.nodes.valid(n) && n != kept)
                    ctrl_.nodes[n].position.y += height_difference;
        } else if (road_meets_junction(kept)) {
            // A road end dropped on a junction's arm leaves the arm straight, as a road drawn to it does.
            align_to_prefab(kept);
        }
    }
    if (out_edge)
        *out_edge = moved;
    update_roads_at_node(kept);
    return true;
}

// Joins a held node onto target. Then every node of the edges it carried that now lies on another
// node is joined as well. When the first join is refused, nothing more happens.
void edit_edge_ops_t::join_dropped_node(const int32_t held, const int32_t target)
{
    if (!ctrl_.nodes.valid(held))
        return;
    // Joining removes nodes, never edges: the carried edges keep their numbers throughout.
    std::vector<int32_t> carried;
    // The edges are gathered first because held's index may not survive the join.
    for (const int32_t link : ctrl_.nodes[held].links)
        if (ctrl_.edges.valid(link))
            carried.push_back(link);
    if (!join_nodes(held, target, nullptr))
        return;
    for (const int32_t edge : carried)
        for (int32_t slot = 0; slot < 4; ++slot) {
            // Each slot is read afresh from the edge, since earlier joins in this loop may have
            // renumbered the nodes.
            const int32_t node = ctrl_.edges[edge].nodes[slot];
            if (!ctrl_.nodes.valid(node))
                continue;
            const int32_t under = find_node_at(ctrl_.nodes[node].position, node);
            if (under != -1)
                join_nodes(node, under, nullptr);
        }
}

// Splits the held node in two. The held node keeps its backward edge, and a copy takes over the
// forward edge. The pointer then holds and picks the copy, so a drag pulls the forward part away.
// Nothing happens unless the held node is valid and has a forward edge, or when add_node fails.
void edit_edge_ops_t::split_node()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    const int32_t held = pointer.held;
    if (!ctrl_.nodes.valid(held) || ctrl_.nodes[held].links[1] == -1)
        return;
    const int32_t forward = ctrl_.nodes[held].links[1];
    const int32_t added = ctrl_.add_node(vec3_t(far_point, far_point, far_point));
    if (added < 0)
        return;
    // The copy takes every field, including the held node's position and flag bit 0; only the held
    // node loses the flag below.
    ctrl_.nodes[added] = ctrl_.nodes[held];
    for (int32_t& n : ctrl_.edges[forward].nodes)
        if (n == held)
            n = added;
    map_node_t& old_node = ctrl_.nodes[held];
    old_node.links[1] = -1;
    old_node.link_kinds[1] = map_edge_road;
    old_node.flags &= ~1u;
    map_node_t& new_node = ctrl_.nodes[added];
    new_node.links[0] = -1;
    new_node.link_kinds[0] = map_edge_road;
    pointer.held = added;
    pointer.picked_item = added;
    pointer.picked_type = edit_pick_node;
}
