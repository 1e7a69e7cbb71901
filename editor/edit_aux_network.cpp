/*
 * Carries out aux network edits on the controller's arrays through a reference to it: checks on
 * where an edge may begin or end, then creation, rebuild and removal of aux edges, and raising,
 * splitting and deleting of aux nodes. Each change to a node's position or links goes through
 * update_aux_chain, which resets the touched nodes' directions before rebuild_aux_edge recomputes
 * lengths and bounds. Removals renumber every index that named a later record, including those the
 * pointer and the height target hold.
 */
#include <cmath>
#include <vector>

#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"
#include "editor/node_removal.h"
#include "editor/node_split.h"
#include "editor/record_removal.h"

namespace {

constexpr float node_bounds_margin = 500.0f;

}  // namespace

bool edit_aux_network_t::can_begin_aux_edge(const int32_t node)
{
    const map_aux_node_t& record = ctrl_.aux_nodes[node];
    // A node may begin an edge only with no forward link and without bit 1, which create_aux_edge
    // sets on an edge's start; refusals are reported through verbose output.
    if ((record.links[0] != -1 && record.links[1] != -1) || record.links[1] != -1 || (record.flags & 1u)) {
        api::verbose("Edge cannot begin at this node.");
        return false;
    }
    return true;
}

bool edit_aux_network_t::can_end_aux_edge(const int32_t node)
{
    // A node that already has an incoming edge cannot take another.
    if (ctrl_.aux_nodes[node].links[0] != -1) {
        api::verbose("Edge cannot end at this node.");
        return false;
    }
    return true;
}

int32_t edit_aux_network_t::create_aux_edge(const int32_t from, const int32_t to)
{
    if (from == to || !ctrl_.aux_nodes.valid(from) || !ctrl_.aux_nodes.valid(to))
        return -1;
    const int32_t index = ctrl_.add_aux_edge();
    if (index < 0)
        return -1;
    map_aux_edge_t& edge = ctrl_.aux_edges[index];
    // Defaults come from the controller's settings; after them only the ends and the slot are set.
    edge = ctrl_.settings().defaults.aux_edge;
    edge.nodes[0] = from;
    edge.nodes[1] = to;
    edge.segment_slot = -1;
    ctrl_.aux_nodes[from].flags |= 1u;
    ctrl_.aux_nodes[from].links[1] = index;
    ctrl_.aux_nodes[to].links[0] = index;
    // Run on `from`, the update reaches `to` through the new link, so both ends turn.
    update_aux_chain(from);
    ctrl_.build_item_tree();
    return index;
}

void edit_aux_network_t::rebuild_aux_edge(const int32_t edge_index)
{
    if (!ctrl_.aux_edges.valid(edge_index))
        return;
    map_aux_edge_t& edge = ctrl_.aux_edges[edge_index];
    if (!ctrl_.aux_nodes.valid(edge.nodes[0]) || !ctrl_.aux_nodes.valid(edge.nodes[1]))
        return;
    map_node_t start{}, end{};
    start.position = ctrl_.aux_nodes[edge.nodes[0]].position;
    start.direction = ctrl_.aux_nodes[edge.nodes[0]].vector;
    end.position = ctrl_.aux_nodes[edge.nodes[1]].position;
    edge.length = curve_length(start, end);
    edge.bounds.set_empty();
    aux_segment_t* const held = ctrl_.aux_segment_slot(edge.segment_slot);
    // An edge without a slot borrows own_aux_segment_ for the build to get its bounds, and that
    // slot is released straight after.
    aux_segment_t& slot = held ? *held : own_aux_segment_;
    const bool built = slot.build(ctrl_, edge);
    if (built)
        slot.update_bounds(edge.bounds);
    if (!held) {
        own_aux_segment_.release(ctrl_);
    } else if (built) {
        // A build starts from an emptied slot: the slot is still this edge's, and still shown.
        held->aux_edge = edge_index;
        held->visible = 1;
    } else {
        // When its held slot cannot build, the edge is left with no slot.
        edge.segment_slot = -1;
    }
    // An empty box falls back to the two end positions grown by 500 each way: ends at y 10 and 30
    // span y -490 to 530.
    if (edge.bounds.minimum[0] > edge.bounds.maximum[0]) {
        for (const vec3_t& p : {start.position, end.position})
            edge.bounds.add_point(p.x, p.y, p.z);
        edge.bounds.widen(node_bounds_margin);
    }
}

void edit_aux_network_t::update_aux_chain(const int32_t node)
{
    if (!ctrl_.aux_nodes.valid(node))
        return;
    // The node and its neighbours point along the chain; their edges are built again.
    std::vector<int32_t> touched{node};
    for (const int32_t link : ctrl_.aux_nodes[node].links)
        if (ctrl_.aux_edges.valid(link))
            for (const int32_t n : ctrl_.aux_edges[link].nodes)
                if (ctrl_.aux_nodes.valid(n) && n != node)
                    touched.push_back(n);
    // A touched node faces along the normalised sum of its edges' unit directions: a single edge
    // along (3, 0, 4) gives (0.6, 0, 0.8). A zero sum stays zero.
    for (const int32_t n : touched) {
        vec3_t sum{};
        for (const int32_t link : ctrl_.aux_nodes[n].links)
            if (ctrl_.aux_edges.valid(link) && ctrl_.aux_nodes.valid(ctrl_.aux_edges[link].nodes[0]) &&
                ctrl_.aux_nodes.valid(ctrl_.aux_edges[link].nodes[1])) {
                const vec3_t d = ctrl_.aux_nodes[ctrl_.aux_edges[link].nodes[1]].position -
                                 ctrl_.aux_nodes[ctrl_.aux_edges[link].nodes[0]].position;
                const float length = d.length();
                if (length > 0.0f)
                    sum += d / length;
            }
        const float length = sum.length();
        ctrl_.aux_nodes[n].vector = length > 0.0f ? sum / length : sum;
    }
    // Rebuilding waits until every vector is set, because each edge's curve starts along its first
    // node's vector.
    for (const int32_t n : touched)
        for (const int32_t link : ctrl_.aux_nodes[n].links)
            rebuild_aux_edge(link);
}

float edit_aux_network_t::raise_aux_node(const int32_t node, const float dy)
{
    if (!ctrl_.aux_nodes.valid(node))
        return 0.0f;
    ctrl_.aux_nodes[node].position.y += dy;
    update_aux_chain(node);
    // The rounded height goes to the controller; lround turns -2.5 into -3.
    ctrl_.remember_aux_node_height(static_cast<int32_t>(std::lround(ctrl_.aux_nodes[node].position.y)));
    return ctrl_.aux_nodes[node].position.y;
}

void edit_aux_network_t::split_aux_node()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    // A negative result leaves the pointer on the original node.
    const int32_t added = split_node_record(ctrl_.aux_nodes, ctrl_.aux_edges, pointer.held,
                                            [this](const vec3_t& at) { return ctrl_.add_aux_node(at); });
    if (added < 0)
        return;
    pointer.held = added;
    pointer.picked_item = added;
    pointer.picked_type = edit_pick_aux_node;
}

void edit_aux_network_t::remove_aux_edge(const int32_t edge_index)
{
    if (!ctrl_.aux_edges.valid(edge_index))
        return;
    if (aux_segment_t* const slot = ctrl_.aux_segment_slot(ctrl_.aux_edges[edge_index].segment_slot))
        slot->release(ctrl_);
    if (ctrl_.aux_nodes.valid(ctrl_.aux_edges[edge_index].nodes[0]))
        ctrl_.aux_nodes[ctrl_.aux_edges[edge_index].nodes[0]].flags &= ~1u;
    std::vector<int32_t> orphans;
    for (int32_t n = 0; n < ctrl_.aux_nodes.count; ++n) {
        map_aux_node_t& node = ctrl_.aux_nodes[n];
        for (int32_t& link : node.links)
            if (link == edge_index)
                link = -1;
        // This runs before remove_records, while the removed edge's ends can still be read.
        if ((ctrl_.aux_edges[edge_index].nodes[0] == n || ctrl_.aux_edges[edge_index].nodes[1] == n) &&
            node.links[0] == -1 && node.links[1] == -1)
            orphans.push_back(n);
        // Links above the removed edge drop by one to follow the records that move down.
        for (int32_t& link : node.links)
            if (link > edge_index)
                --link;
    }
    remove_records(ctrl_.aux_edges, edge_index);
    for (int32_t s = 0; s < ctrl_.aux_segment_slot_count; ++s)
        if (aux_segment_t* slot = ctrl_.aux_segment_slot(s); slot && slot->aux_edge > edge_index)
            --slot->aux_edge;
    // Deleting orphans from the highest index down keeps the remaining indices in the list
    // correct.
    for (auto orphan = orphans.rbegin(); orphan != orphans.rend(); ++orphan)
        delete_aux_node(*orphan);
    ctrl_.build_item_tree();
}

void edit_aux_network_t::delete_aux_node(const int32_t node)
{
    if (!ctrl_.aux_nodes.valid(node))
        return;
    remove_node_record(ctrl_.aux_nodes, ctrl_.aux_edges, node);
    renumber_held_aux_nodes(node);
}

void edit_aux_network_t::renumber_held_aux_nodes(const int32_t removed)
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    const auto lower = [removed](int32_t& index) { lower_index_past(index, removed); };
    const bool aux_pick = pointer.picked_type == edit_pick_aux_node;
    if (aux_pick)
        lower(pointer.picked_item);
    // The held index names an aux node only when the pick is one, or while an aux item is being
    // placed.
    if (aux_pick || (ctrl_.mode() == edit_mode_new_item && ctrl_.sub_mode() == edit_sub_aux_item))
        lower(pointer.held);
    if (ctrl_.pointer_editing().height_target().kind == edit_pick_aux_node)
        lower(ctrl_.pointer_editing().height_target().index);
}

int32_t edit_aux_network_t::aux_edge_starting_at(const int32_t node) const
{
    // The first edge whose start is `node` is returned, and -1 when there is none.
    for (int32_t e = 0; e < ctrl_.aux_edges.count; ++e)
        if (ctrl_.aux_edges[e].nodes[0] == node)
            return e;
    return -1;
}

void edit_aux_network_t::release_slot() { own_aux_segment_.release(ctrl_); }
