/*
 * Moves, raises, refreshes and deletes the editor's road nodes, all of them held in the
 * controller's node and edge arrays and reached through ctrl_. move_node and raise_node shift
 * every node tied to the given one by prefab edges, and then call update_prefabs_at_node followed
 * by update_roads_at_node. The prefab step places each prefab edge at the node again and renumbers
 * the terrain noise rows of the Road chains that leave its nodes. The road step gives fresh
 * directions to the nodes on nearby road edges and rebuilds those edges. delete_node removes the
 * record first and only then lowers the node numbers the pointer still holds.
 */
#include <cmath>
#include <vector>

#include "engine/geometry.h"
#include "road/segments/server/road_def.h"
#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"
#include "editor/node_removal.h"

namespace {

// Depth of the walk that marks the edges around a changed node.
constexpr int update_depth = 3;
// The noise rows a Road chain is numbered up to.
constexpr int32_t noise_row_limit = 4096;

}  // namespace

int32_t edit_road_nodes_t::find_node_at(const vec3_t& point, const int32_t except) const
{
    // Linear scan that returns the lowest-numbered match. Only x and z count, so a node straight
    // above or below `point` also matches. Squared distances are compared, which avoids a square
    // root.
    for (int32_t n = 0; n < ctrl_.nodes.count; ++n)
        if (n != except && xz_distance_squared(ctrl_.nodes[n].position, point) < map_node_merge_distance_sq)
            return n;
    return -1;
}

// The nodes of the prefab edges around `node`, found by following prefab edges from node to node.
static std::vector<int32_t> prefab_group(const edit_ctrl_e& ctrl, const int32_t node)
{
    // Breadth-first walk in which `group` doubles as the queue: `at` reads it while newly found
    // nodes are appended to its end.
    std::vector<int32_t> group{node};
    // One flag per node, so each node enters the group once and a ring of prefab edges cannot loop
    // forever.
    std::vector<bool> seen(static_cast<size_t>(ctrl.nodes.count), false);
    seen[static_cast<size_t>(node)] = true;
    for (size_t at = 0; at < group.size(); ++at)
        for (const int32_t link : ctrl.nodes[group[at]].links) {
            // Only prefab edges carry the walk further. A road edge leaving a junction ends it, so
            // the roads are not dragged along with the junction.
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

void edit_road_nodes_t::move_node(const int32_t node, const vec3_t& point)
{
    if (!ctrl_.nodes.valid(node))
        return;
    // The offset is horizontal only and point.y is ignored, so heights are kept. Example: a node
    // at (10, 5, 20) moved to (13, 99, 18) gives (3, 0, -2), and every node of the group shifts by
    // that offset.
    const vec3_t delta(point.x - ctrl_.nodes[node].position.x, 0.0f, point.z - ctrl_.nodes[node].position.z);
    for (const int32_t n : prefab_group(ctrl_, node))
        ctrl_.nodes[n].position += delta;
    // Prefab edges are placed again before the road edges around the node are rebuilt.
    update_prefabs_at_node(node);
    update_roads_at_node(node);
}

float edit_road_nodes_t::raise_node(const int32_t node, const float dy)
{
    if (!ctrl_.nodes.valid(node))
        return 0.0f;
    // The same group as in move_node, so a junction's nodes rise together.
    for (const int32_t n : prefab_group(ctrl_, node))
        ctrl_.nodes[n].position.y += dy;
    update_prefabs_at_node(node);
    update_roads_at_node(node);
    // The new height is rounded half away from zero (12.5 gives 13, -2.5 gives -3) and handed to
    // remember_node_height.
    ctrl_.remember_node_height(static_cast<int32_t>(std::lround(ctrl_.nodes[node].position.y)));
    // Returns the node's new height, not the amount it was raised.
    return ctrl_.nodes[node].position.y;
}

void edit_road_nodes_t::update_prefabs_at_node(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    for (const int32_t link : ctrl_.nodes[node].links)
        if (ctrl_.edges.valid(link) && map_edge_kind_is_prefab(ctrl_.edges[link].kind)) {
            // A four-entry list preset to -1, handed to place_prefab together with the edge's
            // first node.
            int32_t list[4] = {-1, -1, -1, -1};
            ctrl_.prefabs().place_prefab(ctrl_.edges[link].nodes[0], list, link);
            ctrl_.road_edges().rebuild_edge(link);
            // Noise rows are renumbered from every node of the rebuilt prefab edge, after the edge
            // has been placed.
            for (const int32_t prefab_node : ctrl_.edges[link].nodes)
                number_noise_from(prefab_node);
        }
}

void edit_road_nodes_t::number_noise_from(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    // True only for a valid edge of the plain Road kind, not for every road kind.
    const auto road_at = [this](const int32_t edge) {
        return ctrl_.edges.valid(edge) && ctrl_.edges[edge].kind == map_edge_road;
    };
    int32_t at = node;
    // When the node's first side is not a Road, the walk starts at the far node of its forward
    // edge. That edge then becomes the row source for the Road after it.
    if (ctrl_.edges.valid(ctrl_.nodes[at].links[1]) && ctrl_.nodes[at].link_kinds[0] != map_edge_road)
        at = ctrl_.edges[ctrl_.nodes[at].links[1]].nodes[1];
    // Kept so that a closed ring of Roads stops after one lap.
    const int32_t first = at;
    // Each step numbers another edge: a chain cannot be longer than the edges there are.
    for (int32_t steps = 0; ctrl_.nodes.valid(at) && steps < ctrl_.edges.count; ++steps) {
        // A step needs Roads on both sides of the node: the one behind gives its rows and the one
        // ahead is numbered.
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
        // The rows the Road behind covers, rounded up, follow on from its own first row. Example:
        // length 50 with a segment length of 20 gives ceil(2.5) = 3, and a first row of 7 puts the
        // Road ahead at row 10.
        const auto row = static_cast<int32_t>(std::ceil(previous.length / definition->length())) + previous.noise_row;
        // Numbering stops here, and the Roads further on keep their old rows.
        if (row >= noise_row_limit)
            return;
        ctrl_.edges[ahead].noise_row = row;
        at = ctrl_.edges[ahead].nodes[1];
        if (at == first)
            return;
    }
}

void edit_road_nodes_t::update_roads_at_node(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    // One flag per edge, so each edge is marked and later rebuilt at most once.
    std::vector<bool> marked(static_cast<size_t>(ctrl_.edges.count), false);
    const map_node_t& start = ctrl_.nodes[node];
    // When both sides of the node are road kinds, the walk below skips prefab edges.
    const bool roads_only = is_road_kind(start.link_kinds[0]) && is_road_kind(start.link_kinds[1]);
    std::vector<int32_t> level{node};
    // Runs for depths 0 to update_depth inclusive, so with 3 it reaches edges up to four steps
    // from the node.
    for (int depth = 0; depth <= update_depth && !level.empty(); ++depth) {
        std::vector<int32_t> next;
        for (const int32_t n : level)
            for (const int32_t link : ctrl_.nodes[n].links) {
                if (!ctrl_.edges.valid(link) || marked[static_cast<size_t>(link)])
                    continue;
                if (roads_only && map_edge_kind_is_prefab(ctrl_.edges[link].kind))
                    continue;
                marked[static_cast<size_t>(link)] = true;
                // `next` may list a node more than once. The edge flags keep its edges from being
                // marked again.
                for (const int32_t other : ctrl_.edges[link].nodes)
                    if (ctrl_.nodes.valid(other) && other != n)
                        next.push_back(other);
            }
        level = std::move(next);
    }
    // Only nodes on marked edges of a road kind get a new direction.
    std::vector<bool> node_marked(static_cast<size_t>(ctrl_.nodes.count), false);
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (marked[static_cast<size_t>(e)] && is_road_kind(ctrl_.edges[e].kind))
            for (const int32_t n : ctrl_.edges[e].nodes)
                if (ctrl_.nodes.valid(n))
                    node_marked[static_cast<size_t>(n)] = true;
    for (int32_t n = 0; n < ctrl_.nodes.count; ++n) {
        map_node_t& record = ctrl_.nodes[n];
        // A node whose link_kinds value is 2 or more on either side keeps its direction.
        if (!node_marked[static_cast<size_t>(n)] || record.link_kinds[0] >= 2 || record.link_kinds[1] >= 2)
            continue;
        // The direction is the normalised sum of the unit vectors of the node's edges, each
        // running from its nodes[0] to its nodes[1]. Example: edges along +x and +z give (1, 0,
        // 1), which normalises to about (0.707, 0, 0.707). Opposite edges cancel, and
        // normalised_or_zero then yields zero.
        vec3_t sum{};
        for (const int32_t link : record.links)
            if (ctrl_.edges.valid(link) && ctrl_.nodes.valid(ctrl_.edges[link].nodes[0]) &&
                ctrl_.nodes.valid(ctrl_.edges[link].nodes[1]))
                sum += normalised_or_zero(ctrl_.nodes[ctrl_.edges[link].nodes[1]].position -
                                          ctrl_.nodes[ctrl_.edges[link].nodes[0]].position);
        record.direction = normalised_or_zero(sum);
    }
    // Rebuilding comes after every direction has been set, so each edge sees the new directions at
    // both of its ends.
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (marked[static_cast<size_t>(e)])
            ctrl_.road_edges().rebuild_edge(e);
}

void edit_road_nodes_t::delete_node(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    remove_node_record(ctrl_.nodes, ctrl_.edges, node);
    // Must follow the removal, because held numbers above `node` now name different records.
    renumber_held_nodes(node);
}

void edit_road_nodes_t::renumber_held_nodes(const int32_t removed)
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    // Per the header's rule: indices above `removed` drop by one, and `removed` itself becomes -1.
    const auto lower = [removed](int32_t& index) { lower_index_past(index, removed); };
    // The picked item names a node only when the pick type is a node.
    const bool node_pick = pointer.picked_type == edit_pick_node;
    if (node_pick)
        lower(pointer.picked_item);
    // The held index names a node in the modes that hold nodes.
    if (node_pick || (ctrl_.mode() == edit_mode_new_item && ctrl_.sub_mode() <= edit_sub_prefab))
        lower(pointer.held);
    // The height target is lowered only when it names a node.
    if (ctrl_.pointer_editing().height_target().kind == edit_pick_node)
        lower(ctrl_.pointer_editing().height_target().index);
    // With nothing held any more, for example because the held node was the one deleted, the
    // creation state is reset.
    if (pointer.held == -1)
        pointer.create_state = 0;
}
