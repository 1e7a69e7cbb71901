/*
 * Removes one road edge and renumbers everything that refers to edges after it. Its signs, stamp
 * group and render slot go first. Then each node's links are cleared or shifted and the edge
 * record is removed. Slot and sign edge numbers above it drop by one, and nodes left with no link
 * are deleted.
 */
#include <vector>

#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"
#include "editor/record_removal.h"

void edit_road_edges_t::remove_edge(const int32_t edge_index)
{
    if (!ctrl_.edges.valid(edge_index))
        return;
    ctrl_.sign_runs().remove_edge_signs(edge_index);
    const int32_t first_stamp = ctrl_.edges[edge_index].stamp;
    // The stamp group is removed only when it fits wholly inside the stamp list; edges holding
    // later groups move down by the group size.
    if (ctrl_.stamps.valid(first_stamp) && first_stamp + edit_stamp_group_size <= ctrl_.stamps.count) {
        remove_records(ctrl_.stamps, first_stamp, edit_stamp_group_size);
        for (map_edge_t& edge : ctrl_.edges)
            if (edge.stamp > first_stamp)
                edge.stamp -= edit_stamp_group_size;
    }
    if (segment_t* const slot = ctrl_.segment_slot(ctrl_.edges[edge_index].segment_slot)) {
        slot->release(ctrl_);
        ctrl_.edges[edge_index].segment_slot = -1;
    }
    if (ctrl_.nodes.valid(ctrl_.edges[edge_index].nodes[0]))
        ctrl_.nodes[ctrl_.edges[edge_index].nodes[0]].flags &= ~1u;
    std::vector<int32_t> orphans;
    for (int32_t n = 0; n < ctrl_.nodes.count; ++n) {
        map_node_t& node = ctrl_.nodes[n];
        // A node whose only link was this edge becomes an orphan. When its backward side holds a
        // prefab, that link is moved across with move_link_across before side 0 is cleared, and
        // emptied sides are reset to road kind.
        if (node.links[1] == edge_index) {
            if (node.links[0] == -1) {
                orphans.push_back(n);
            } else if (map_edge_kind_is_prefab(node.link_kinds[0])) {
                move_link_across(node, 0);
                node.links[0] = -1;
                node.link_kinds[0] = map_edge_road;
            } else {
                node.links[1] = -1;
                node.link_kinds[1] = map_edge_road;
            }
        }
        if (node.links[0] == edge_index) {
            node.links[0] = -1;
            node.link_kinds[0] = map_edge_road;
            if (node.links[1] == -1)
                orphans.push_back(n);
        }
        // Link numbers above the removed edge drop by one, to match the record removal that
        // follows.
        for (int32_t& link : node.links)
            if (link > edge_index)
                --link;
    }
    remove_records(ctrl_.edges, edge_index);
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s)
        if (segment_t* slot = ctrl_.segment_slot(s); slot && slot->edge_index > edge_index)
            --slot->edge_index;
    for (map_sign_t& sign : ctrl_.signs)
        if (sign.edge > edge_index)
            --sign.edge;
    // Highest first, so that the lower numbers stay right.
    for (auto orphan = orphans.rbegin(); orphan != orphans.rend(); ++orphan)
        ctrl_.road_nodes().delete_node(*orphan);
    ctrl_.build_item_tree();
}
