/*
 * Checks, builds and removes edges of the road network held in the controller's nodes and edges
 * arrays. Each node has two link slots: links[0] is its backward side and links[1] its forward
 * side, each paired with the kind of edge linked there. create_edge fills a new edge from the
 * sub-mode's default, links it into its nodes, sets its length and bounds, and rebuilds the item
 * tree. remove_edge undoes this: it drops the edge's stamp group and slot, unlinks it, shifts
 * later edges down, renumbers every index past it, and deletes nodes left with no links. Bit 0 of
 * a node's flags marks a node where a road begins.
 */
#include <cstring>
#include <vector>

#include "engine/geometry.h"
#include "road/segments/prefab.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/node_removal.h"

namespace {

// Squared horizontal distance under which a road's start node ends the search for the ground height.
constexpr float near_enough_sq = 4.0e6f;
// How far above a road's start node the ground is taken.
constexpr float ground_above_road = 200.0f;

// Steps of the curve length: 300 chords.
constexpr int curve_steps = 300;
// Widening of bounds taken from an edge's nodes when its build gave none (half a road and its verges).
constexpr float edge_bounds_margin = 1500.0f;

bool road_kind(const int32_t kind) { return kind == map_edge_city_road || kind == map_edge_road; }

// A zero-length vector comes back unchanged instead of being divided by zero.
vec3_t normalised_or_zero(const vec3_t& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

// Moves a node's forward link to its backward side and turns the node round.
void forward_to_backward(map_node_t& node)
{
    // Whatever the backward slot held is overwritten; the forward slot is left empty with road
    // kind, and the node's direction is reversed.
    node.links[0] = node.links[1];
    node.link_kinds[0] = node.link_kinds[1];
    node.links[1] = -1;
    node.link_kinds[1] = map_edge_road;
    node.direction = -node.direction;
}

void backward_to_forward(map_node_t& node)
{
    // The mirror of forward_to_backward: the forward slot is overwritten and the backward slot
    // emptied.
    node.links[1] = node.links[0];
    node.link_kinds[1] = node.link_kinds[0];
    node.links[0] = -1;
    node.link_kinds[0] = map_edge_road;
    node.direction = -node.direction;
}

}  // namespace

bool edit_edge_ops_t::can_begin_edge(const int32_t node)
{
    const map_node_t& record = ctrl_.nodes[node];
    const bool both = record.links[0] != -1 && record.links[1] != -1;
    // Refuses a node with both sides linked, a node already marked as a road start, or one whose
    // forward side holds a non-prefab edge. A prefab forward is allowed, since link_edge moves it
    // backward to make room.
    if (both || (record.flags & 1u) || (record.links[1] != -1 && !map_edge_kind_is_prefab(record.link_kinds[1]))) {
        api::verbose("Edge cannot begin at this node.");
        return false;
    }
    return true;
}

bool edit_edge_ops_t::can_end_edge(const int32_t node)
{
    const map_node_t& record = ctrl_.nodes[node];
    // A road already ends here (its backward side is taken by a road).
    if (record.links[0] != -1 && road_kind(record.link_kinds[0])) {
        api::verbose("Edge cannot end at this node.");
        return false;
    }
    if (record.links[0] != -1 && record.links[1] != -1) {
        api::verbose("Edge cannot end at this node.");
        return false;
    }
    return true;
}

bool edit_edge_ops_t::can_begin_aux_edge(const int32_t node)
{
    const map_aux_node_t& record = ctrl_.aux_nodes[node];
    // Refuses an aux node whose forward side is linked, or whose bit 0 is set.
    if ((record.links[0] != -1 && record.links[1] != -1) || record.links[1] != -1 || (record.flags & 1u)) {
        api::verbose("Edge cannot begin at this node.");
        return false;
    }
    return true;
}

bool edit_edge_ops_t::can_end_aux_edge(const int32_t node)
{
    // An aux node can end an edge only while its backward side is free.
    if (ctrl_.aux_nodes[node].links[0] != -1) {
        api::verbose("Edge cannot end at this node.");
        return false;
    }
    return true;
}

const map_edge_t* edit_edge_ops_t::get_default_edge(const map_edge_t* edge) const
{
    // With no edge given, the current sub-mode is used as the kind. The result may be null, which
    // create_edge and draw_create_preview check.
    return ctrl_.settings().defaults.edge_for_kind(edge ? edge->kind : ctrl_.sub_mode());
}

// Approximates the length by summing 300 chords along the smooth curve from start to end, with t
// stepping by 1/300.
float edit_edge_ops_t::compute_curve_length(const map_node_t& start, const map_node_t& end) const
{
    float length = 1.0f;
    vec3_t previous = start.position;
    for (int i = 1; i <= curve_steps; ++i) {
        vec3_t point;
        smooth_curve(start.position, start.direction, end.position, start.direction,
                     static_cast<float>(i) * 0.0033333334f, point, nullptr);
        length += (point - previous).length();
        previous = point;
    }
    return length;
}

void edit_edge_ops_t::apply_edge_defaults(map_edge_t& edge, const map_edge_t& source)
{
    // Copies the look and traffic settings but not the kind, nodes, slot or bounds, which the
    // caller sets; sign, semaphore and stamp start unset.
    edge.kind_words[0] = source.kind_words[0];
    edge.kind_words[1] = source.kind_words[1];
    edge.definition = source.definition;
    edge.road_type = source.road_type;
    edge.sides[0] = source.sides[0];
    edge.sides[1] = source.sides[1];
    edge.flags = source.flags;
    edge.centre_word = source.centre_word;
    edge.traffic_road = source.traffic_road;
    edge.sign = -1;
    edge.semaphore = -1;
    edge.stamp = -1;
    // A new City Road has no city blocks yet.
    if (edge.kind == map_edge_city_road)
        edge.sides[0].profile = edge.sides[1].profile = -1;
    // When the defaults carry stamps, a fresh group of edit_stamp_group_size entries is appended
    // and filled from them; if no group can be added, the edge keeps stamp -1.
    if (ctrl_.settings().defaults.has_stamps()) {
        const int32_t group = ctrl_.add_stamp_group();
        if (group >= 0) {
            for (int32_t i = 0; i < edit_stamp_group_size; ++i)
                ctrl_.stamps[group + i] = ctrl_.settings().defaults.stamps[i];
            edge.stamp = group;
        }
    }
}

void edit_edge_ops_t::build_bounds(map_edge_t& edge)
{
    edge.bounds.set_empty();
    // The editor's own slot builds an edge that has none: without lamps or vegetation.
    const int32_t vegetation[2] = {edge.sides[0].vegetation, edge.sides[1].vegetation};
    if (edge.kind == map_edge_road)
        edge.sides[0].vegetation = edge.sides[1].vegetation = -1;
    // The bounds are the union of the built pieces' bounds. The shared own_segment_ is released
    // right after, so it holds nothing between calls.
    if (own_segment_.build(ctrl_, edge, true))
        for (int32_t p = 0; p < own_segment_.piece_count; ++p)
            edge.bounds.add_bounds(own_segment_.piece_at(p).bounds);
    edge.sides[0].vegetation = vegetation[0];
    edge.sides[1].vegetation = vegetation[1];
    own_segment_.release(ctrl_);
    // A box that is still empty has its minimum above its maximum, which shows that the build
    // added nothing.
    if (edge.bounds.minimum[0] > edge.bounds.maximum[0]) {
        // Nothing was built (no definition): the nodes still give the edge a place in the item tree.
        for (const int32_t n : edge.nodes)
            if (ctrl_.nodes.valid(n))
                edge.bounds.add_point(ctrl_.nodes[n].position.x, ctrl_.nodes[n].position.y, ctrl_.nodes[n].position.z);
        // E.g. nodes at x 0 and 1000 give an x range of -1500 to 2500.
        edge.bounds.widen(edge_bounds_margin);
    }
}

void edit_edge_ops_t::link_edge(const int32_t edge_index, const int32_t given_node)
{
    map_edge_t& edge = ctrl_.edges[edge_index];
    // Roads, plain and city, go forward from their start node and backward into their end node;
    // other kinds fill a free side of each node.
    if (road_kind(edge.kind)) {
        map_node_t& start = ctrl_.nodes[edge.nodes[0]];
        map_node_t& end = ctrl_.nodes[edge.nodes[1]];
        // Marks the start as a road start, the bit that can_begin_edge refuses.
        start.flags |= 1u;
        const vec3_t u = normalised_or_zero(end.position - start.position);
        // Only nodes whose two link kinds are both at most map_edge_road are bent: their direction
        // becomes the sum of direction and unit chord, renormalised. E.g. (1,0,0) plus a chord
        // along (0,0,1) gives about (0.71,0,0.71).
        for (map_node_t* node : {&start, &end})
            if (node->link_kinds[0] <= map_edge_road && node->link_kinds[1] <= map_edge_road)
                node->direction = normalised_or_zero(node->direction + u);
        // A prefab on the start's forward side is moved backward to make room; the end node gets
        // the mirror move just below.
        if (start.links[1] != -1 && map_edge_kind_is_prefab(start.link_kinds[1]))
            forward_to_backward(start);
        start.links[1] = edge_index;
        start.link_kinds[1] = edge.kind;
        if (end.links[0] != -1 && map_edge_kind_is_prefab(end.link_kinds[0]))
            backward_to_forward(end);
        end.links[0] = edge_index;
        end.link_kinds[0] = edge.kind;
        return;
    }
    // For other kinds, given_node limits linking to that one node, and -1 means every valid node
    // of the edge. A node already linked to this edge is skipped, so a repeat call adds no second
    // link.
    for (const int32_t n : edge.nodes) {
        if (!ctrl_.nodes.valid(n) || (given_node != -1 && n != given_node))
            continue;
        map_node_t& node = ctrl_.nodes[n];
        if (node.links[0] == edge_index || node.links[1] == edge_index)
            continue;
        // When a single node is given and it is a road start, the edge goes on its backward side.
        if (given_node != -1 && (node.flags & 1u)) {
            node.links[0] = edge_index;
            node.link_kinds[0] = edge.kind;
            continue;
        }
        if (node.links[1] != -1 && map_edge_kind_is_prefab(node.link_kinds[1]))
            forward_to_backward(node);
        // After any prefab has been moved away, a free forward side takes the edge; otherwise the
        // backward slot is overwritten.
        if (node.links[1] == -1) {
            node.links[1] = edge_index;
            node.link_kinds[1] = edge.kind;
        } else {
            node.links[0] = edge_index;
            node.link_kinds[0] = edge.kind;
        }
    }
}

int32_t edit_edge_ops_t::create_edge(const int32_t from, const int32_t to)
{
    const map_edge_t* const source = get_default_edge(nullptr);
    // Returns -1 for no default, an edge from a node to itself, an invalid start, or an end that
    // is neither -1 nor valid.
    if (!source || from == to || !ctrl_.nodes.valid(from) || (to != -1 && !ctrl_.nodes.valid(to)))
        return -1;
    const map_edge_t defaults_copy = *source;
    int32_t list[4] = {from, to, -1, -1};
    // place_prefab gets the node list and may fill in the junction's node slots.
    if (map_edge_kind_is_prefab(defaults_copy.kind))
        place_prefab(from, list, -1);
    const int32_t index = ctrl_.add_edge();
    if (index < 0)
        return -1;
    map_edge_t& edge = ctrl_.edges[index];
    edge.kind = defaults_copy.kind;
    for (int i = 0; i < 4; ++i)
        edge.nodes[i] = list[i];
    edge.segment_slot = -1;
    edge.bounds.set_empty();
    apply_edge_defaults(edge, defaults_copy);
    edge.noise_row = 0;
    link_edge(index, -1);
    // Where the new edge meets a junction's arm with a road, the road leaves the arm straight.
    for (const int32_t n : ctrl_.edges[index].nodes)
        if (road_meets_junction(n))
            align_to_prefab(n);
    map_edge_t& linked = ctrl_.edges[index];
    // Plain roads are measured along the curve. Other kinds use the straight distance when both
    // ends are valid; otherwise the length is left as add_edge set it.
    if (linked.kind == map_edge_road)
        linked.length = compute_curve_length(ctrl_.nodes[linked.nodes[0]], ctrl_.nodes[linked.nodes[1]]);
    else if (ctrl_.nodes.valid(linked.nodes[0]) && ctrl_.nodes.valid(linked.nodes[1]))
        linked.length = (ctrl_.nodes[linked.nodes[1]].position - ctrl_.nodes[linked.nodes[0]].position).length();
    // The bounds come before the item tree is rebuilt, since they give the edge its place in the
    // tree.
    build_bounds(linked);
    update_roads_at_node(from);
    ctrl_.build_item_tree();
    return index;
}

void edit_edge_ops_t::rebuild_edge(const int32_t edge_index)
{
    if (!ctrl_.edges.valid(edge_index))
        return;
    map_edge_t& edge = ctrl_.edges[edge_index];
    // With an end node missing, only the bounds are refreshed.
    if (!ctrl_.nodes.valid(edge.nodes[0]) || !ctrl_.nodes.valid(edge.nodes[1])) {
        build_bounds(edge);
        return;
    }
    const map_node_t& start = ctrl_.nodes[edge.nodes[0]];
    const map_node_t& end = ctrl_.nodes[edge.nodes[1]];
    edge.length =
        edge.kind == map_edge_road ? compute_curve_length(start, end) : (end.position - start.position).length();
    // A City Road's blocks follow its new line.
    if (edge.kind == map_edge_city_road)
        for (int32_t side = 0; side < 2; ++side)
            if (ctrl_.cityblocks.valid(ctrl_.edges[edge_index].sides[side].profile))
                build_city_block(edge_index, side);
    // An edge with no slot, or whose slot fails to build, gets its bounds from a throwaway build;
    // a failing slot is also released and unlinked from the edge.
    segment_t* const slot = ctrl_.segment_slot(edge.segment_slot);
    if (!slot) {
        build_bounds(edge);
        return;
    }
    if (!slot->build(ctrl_, edge, false)) {
        slot->release(ctrl_);
        edge.segment_slot = -1;
        build_bounds(edge);
        return;
    }
    // On success the bounds are the union of the slot's pieces.
    edge.bounds.set_empty();
    for (int32_t p = 0; p < slot->piece_count; ++p)
        edge.bounds.add_bounds(slot->piece_at(p).bounds);
}

void edit_edge_ops_t::remove_edge(const int32_t edge_index)
{
    if (!ctrl_.edges.valid(edge_index))
        return;
    remove_edge_signs(edge_index);
    const int32_t first_stamp = ctrl_.edges[edge_index].stamp;
    // The group of edit_stamp_group_size entries is cut out and later stamps slide down, and every
    // edge whose group lay after it is lowered by the group size. E.g. with size 4 and groups at
    // 0, 4 and 8, removing 4 moves 8 to 4.
    if (ctrl_.stamps.valid(first_stamp) && first_stamp + edit_stamp_group_size <= ctrl_.stamps.count) {
        const int32_t after = ctrl_.stamps.count - first_stamp - edit_stamp_group_size;
        std::memmove(static_cast<void*>(&ctrl_.stamps[first_stamp]), &ctrl_.stamps[first_stamp + edit_stamp_group_size],
                     sizeof(map_stamp_t) * after);
        ctrl_.stamps.count -= edit_stamp_group_size;
        for (map_edge_t& edge : ctrl_.edges)
            if (edge.stamp > first_stamp)
                edge.stamp -= edit_stamp_group_size;
    }
    if (segment_t* const slot = ctrl_.segment_slot(ctrl_.edges[edge_index].segment_slot)) {
        slot->release(ctrl_);
        ctrl_.edges[edge_index].segment_slot = -1;
    }
    // Clears the road-start bit on the first node, so a new edge can begin there again.
    if (ctrl_.nodes.valid(ctrl_.edges[edge_index].nodes[0]))
        ctrl_.nodes[ctrl_.edges[edge_index].nodes[0]].flags &= ~1u;
    std::vector<int32_t> orphans;
    // A node whose forward link was this edge becomes an orphan if nothing is behind it, brings a
    // backward prefab forward, or else just loses its forward link. A backward link is cleared the
    // same way, and the node becomes an orphan if its forward side is then empty.
    for (int32_t n = 0; n < ctrl_.nodes.count; ++n) {
        map_node_t& node = ctrl_.nodes[n];
        if (node.links[1] == edge_index) {
            if (node.links[0] == -1) {
                orphans.push_back(n);
            } else if (map_edge_kind_is_prefab(node.link_kinds[0])) {
                backward_to_forward(node);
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
        // Links past the removed edge drop by one to match the shift of the edge array below.
        for (int32_t& link : node.links)
            if (link > edge_index)
                --link;
    }
    // Closes the gap in the edge array; slot and sign edge indexes past it are lowered in the same
    // way.
    std::memmove(static_cast<void*>(&ctrl_.edges[edge_index]), &ctrl_.edges[edge_index + 1],
                 sizeof(map_edge_t) * (ctrl_.edges.count - edge_index - 1));
    --ctrl_.edges.count;
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s)
        if (segment_t* slot = ctrl_.segment_slot(s); slot && slot->edge_index > edge_index)
            --slot->edge_index;
    for (map_sign_t& sign : ctrl_.signs)
        if (sign.edge > edge_index)
            --sign.edge;
    // Highest first, so that the lower numbers stay right.
    for (auto orphan = orphans.rbegin(); orphan != orphans.rend(); ++orphan)
        delete_node(*orphan);
    // Edges have moved and some may be gone, so the tree is rebuilt.
    ctrl_.build_item_tree();
}

void edit_edge_ops_t::delete_node(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    // After the record goes, held node indexes are renumbered to match the shifted list.
    remove_node_record(ctrl_.nodes, ctrl_.edges, node);
    renumber_held_nodes(node);
}

void edit_edge_ops_t::renumber_held_nodes(const int32_t removed)
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    // Keeps the pointer's picked item, held node and height target naming the same nodes after the
    // list shifted at removed; lower_index_past decides what each becomes.
    const auto lower = [removed](int32_t& index) { lower_index_past(index, removed); };
    const bool node_pick = pointer.picked_type == edit_pick_node;
    if (node_pick)
        lower(pointer.picked_item);
    // The held index names a node in the modes that hold nodes.
    if (node_pick || (ctrl_.mode() == edit_mode_new_item && ctrl_.sub_mode() <= edit_sub_prefab))
        lower(pointer.held);
    if (ctrl_.pointer_editing().height_target().kind == edit_pick_node)
        lower(ctrl_.pointer_editing().height_target().index);
    // With no node held, creation goes back to state 0, so no guide is drawn from a missing node.
    if (pointer.held == -1)
        pointer.create_state = 0;
}

void edit_edge_ops_t::release_slots()
{
    own_segment_.release(ctrl_);
    own_aux_segment_.release(ctrl_);
}

float edit_edge_ops_t::height_near(const float x, const float z) const
{
    float best = -1.0f;
    float height = 0.0f;
    // Walks the slot-built edges and takes the start node that is horizontally nearer than any
    // seen before. Its height plus 200 is returned, or 0 when no slot qualifies. The first start
    // within 2000 units, a squared distance of 4e6, ends the walk, even if a nearer one comes
    // later.
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s) {
        const segment_t* const slot = ctrl_.segment_slot(s);
        if (!slot || !ctrl_.edges.valid(slot->edge_index) || !ctrl_.nodes.valid(ctrl_.edges[slot->edge_index].nodes[0]))
            continue;
        const vec3_t& at = ctrl_.nodes[ctrl_.edges[slot->edge_index].nodes[0]].position;
        const float dx = at.x - x;
        const float dz = at.z - z;
        const float distance = dx * dx + dz * dz;
        // Only a strictly nearer start replaces the current one, so a tie keeps the earlier one.
        if (best >= 0.0f && distance >= best)
            continue;
        best = distance;
        height = at.y + ground_above_road;
        if (distance < near_enough_sq)
            break;
    }
    return height;
}

void edit_edge_ops_t::rebuild_road_slots()
{
    // The rebuild is for a map that is being changed; it says nothing about the map being saved, so
    // the modified flag is left as it is.
    if (!ctrl_.modified())
        return;
    // Only roads that already own a slot are rebuilt; rebuild_edge also rebuilds a City Road's
    // blocks.
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (ctrl_.edges[e].segment_slot != -1 && road_kind(ctrl_.edges[e].kind))
            rebuild_edge(e);
}
