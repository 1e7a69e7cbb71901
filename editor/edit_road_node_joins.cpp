// Joining a node into another and splitting one in two: the edges, links and held indices follow.
#include <utility>
#include <vector>

#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"
#include "editor/node_split.h"

bool edit_road_nodes_t::join_nodes(int32_t dropped, int32_t target, int32_t* out_edge)
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    edit_height_target_t& height_target = ctrl_.pointer_editing().height_target();
    if (!ctrl_.nodes.valid(dropped) || !ctrl_.nodes.valid(target) || dropped == target)
        return false;
    // Bit 0 marks the first node of an edge. Two such nodes are never joined, and when only the
    // dropped one has the bit, the two swap so that node survives.
    if (ctrl_.nodes[dropped].flags & 1u) {
        if (ctrl_.nodes[target].flags & 1u)
            return false;
        std::swap(dropped, target);
    }
    const auto free_side = [](const map_node_t& node) { return node.links[0] == -1 || node.links[1] == -1; };
    // Each node must have a free side, so the dropped node carries at most one edge, moved, taken
    // from its forward side when it has one.
    if (!free_side(ctrl_.nodes[dropped]) || !free_side(ctrl_.nodes[target]))
        return false;
    const map_node_t gone = ctrl_.nodes[dropped];
    const int32_t side = gone.links[1] != -1 ? 1 : 0;
    const int32_t moved = gone.links[side];
    map_node_t& kept_before = ctrl_.nodes[target];
    const int32_t kept_edge = kept_before.links[1] != -1 ? kept_before.links[1] : kept_before.links[0];
    float height_difference = 0.0f;
    // When the kept node has no edge or a road edge, it takes the dropped node's height. On any
    // other edge it keeps its own height, and a moved prefab's other nodes are shifted by the
    // difference. Example: kept at y 10 and dropped at y 4 gives +6.
    if (kept_edge == -1 || is_road_kind(ctrl_.edges[kept_edge].kind))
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
    // Deleting the dropped node lowers every node number above it by one. Example: dropped 3 and
    // target 7 leave the kept node at 6.
    const int32_t kept = target > dropped ? target - 1 : target;
    map_node_t& node = ctrl_.nodes[kept];
    if (moved != -1) {
        // The moved edge takes its own side when it is free, else the other one.
        const int32_t at = node.links[side] == -1 ? side : 1 - side;
        node.links[at] = moved;
        node.link_kinds[at] = ctrl_.edges[moved].kind;
        if (map_edge_kind_is_prefab(ctrl_.edges[moved].kind)) {
            ctrl_.prefabs().align_to_prefab(kept);
            for (const int32_t n : ctrl_.edges[moved].nodes)
                if (ctrl_.nodes.valid(n) && n != kept)
                    ctrl_.nodes[n].position.y += height_difference;
        } else if (ctrl_.prefabs().road_meets_junction(kept)) {
            // A road end dropped on a junction's arm leaves the arm straight, as a road drawn to it does.
            ctrl_.prefabs().align_to_prefab(kept);
        }
    }
    if (out_edge)
        *out_edge = moved;
    update_roads_at_node(kept);
    return true;
}

void edit_road_nodes_t::join_dropped_node(const int32_t held, const int32_t target)
{
    if (!ctrl_.nodes.valid(held))
        return;
    // Joining removes nodes, never edges: the carried edges keep their numbers throughout.
    std::vector<int32_t> carried;
    for (const int32_t link : ctrl_.nodes[held].links)
        if (ctrl_.edges.valid(link))
            carried.push_back(link);
    if (!join_nodes(held, target, nullptr))
        return;
    for (const int32_t edge : carried)
        for (int32_t slot = 0; slot < 4; ++slot) {
            const int32_t node = ctrl_.edges[edge].nodes[slot];
            if (!ctrl_.nodes.valid(node))
                continue;
            // Each node of a carried edge that now lies on another node, found at its position
            // with itself excluded, is joined into that node as well; node numbers are read from
            // the edge afresh at each slot.
            const int32_t under = find_node_at(ctrl_.nodes[node].position, node);
            if (under != -1)
                join_nodes(node, under, nullptr);
        }
}

void edit_road_nodes_t::split_node()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    const int32_t added = split_node_record(ctrl_.nodes, ctrl_.edges, pointer.held,
                                            [this](const vec3_t& at) { return ctrl_.add_node(at); });
    if (added < 0)
        return;
    // The held node's forward side and the added node's backward side are reset to road kind, and
    // the pointer then holds and picks the added node.
    ctrl_.nodes[pointer.held].link_kinds[1] = map_edge_road;
    ctrl_.nodes[added].link_kinds[0] = map_edge_road;
    pointer.held = added;
    pointer.picked_item = added;
    pointer.picked_type = edit_pick_node;
}
