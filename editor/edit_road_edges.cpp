/*
 * Creates, links, rebuilds and measures road edges. create_edge copies the default edge of the
 * current sub-mode, places a prefab's nodes when the kind is a prefab, and links the edge into its
 * nodes' link sides with link_edge. It then straightens roads that meet junction arms and sets the
 * edge's length and bounds. Bounds come from the pieces of the edge's render slot when it has one
 * that builds. Otherwise they come from build_bounds, which builds into the editor's own slot and
 * releases it straight after.
 */
#include "road/segments/server/prefab.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"

namespace {

// Squared horizontal distance under which a road's start node ends the search for the ground height.
constexpr float near_enough_sq = 4.0e6f;
// How far above a road's start node the ground is taken.
constexpr float ground_above_road = 200.0f;
// Widening of bounds taken from an edge's nodes when its build gave none (half a road and its verges).
constexpr float edge_bounds_margin = 1500.0f;

}  // namespace

bool edit_road_edges_t::can_begin_edge(const int32_t node)
{
    const map_node_t& record = ctrl_.nodes[node];
    const bool both = record.links[0] != -1 && record.links[1] != -1;
    // Refused when both sides are taken, when the node already starts an edge (bit 0), or when its
    // forward side holds anything but a prefab.
    if (both || (record.flags & 1u) || (record.links[1] != -1 && !map_edge_kind_is_prefab(record.link_kinds[1]))) {
        api::verbose("Edge cannot begin at this node.");
        return false;
    }
    return true;
}

bool edit_road_edges_t::can_end_edge(const int32_t node)
{
    const map_node_t& record = ctrl_.nodes[node];
    // A road already ends here (its backward side is taken by a road).
    if (record.links[0] != -1 && is_road_kind(record.link_kinds[0])) {
        api::verbose("Edge cannot end at this node.");
        return false;
    }
    if (record.links[0] != -1 && record.links[1] != -1) {
        api::verbose("Edge cannot end at this node.");
        return false;
    }
    return true;
}

const map_edge_t* edit_road_edges_t::get_default_edge(const map_edge_t* edge) const
{
    return ctrl_.settings().defaults.edge_for_kind(edge ? edge->kind : ctrl_.sub_mode());
}

void edit_road_edges_t::apply_edge_defaults(map_edge_t& edge, const map_edge_t& source)
{
    // Kind is not copied here: the caller sets it first, and the City Road check below relies on
    // that.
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
    // Default stamps are copied into a new group of edit_stamp_group_size records. When no group
    // can be added, the edge keeps stamp -1.
    if (ctrl_.settings().defaults.has_stamps()) {
        const int32_t group = ctrl_.add_stamp_group();
        if (group >= 0) {
            for (int32_t i = 0; i < edit_stamp_group_size; ++i)
                ctrl_.stamps[group + i] = ctrl_.settings().defaults.stamps[i];
            edge.stamp = group;
        }
    }
}

void edit_road_edges_t::build_bounds(map_edge_t& edge)
{
    edge.bounds.set_empty();
    // The editor's own slot builds an edge that has none: without lamps or vegetation.
    const int32_t vegetation[2] = {edge.sides[0].vegetation, edge.sides[1].vegetation};
    // Vegetation is cleared only for a plain Road, and both sides are restored right after the
    // build, whatever the build returned.
    if (edge.kind == map_edge_road)
        edge.sides[0].vegetation = edge.sides[1].vegetation = -1;
    if (own_segment_.build(ctrl_, edge, true))
        for (int32_t p = 0; p < own_segment_.piece_count; ++p)
            edge.bounds.add_bounds(own_segment_.piece_at(p).bounds);
    edge.sides[0].vegetation = vegetation[0];
    edge.sides[1].vegetation = vegetation[1];
    own_segment_.release(ctrl_);
    if (edge.bounds.minimum[0] > edge.bounds.maximum[0]) {
        // Nothing was built (no definition): the nodes still give the edge a place in the item tree.
        for (const int32_t n : edge.nodes)
            if (ctrl_.nodes.valid(n))
                edge.bounds.add_point(ctrl_.nodes[n].position.x, ctrl_.nodes[n].position.y, ctrl_.nodes[n].position.z);
        edge.bounds.widen(edge_bounds_margin);
    }
}

void edit_road_edges_t::link_edge(const int32_t edge_index, const int32_t given_node)
{
    map_edge_t& edge = ctrl_.edges[edge_index];
    // Road kinds take their first two node slots as start and end, and both must be valid. Start's
    // forward side and end's backward side take the edge; a prefab already on that side is first
    // moved across with move_link_across.
    if (is_road_kind(edge.kind)) {
        map_node_t& start = ctrl_.nodes[edge.nodes[0]];
        map_node_t& end = ctrl_.nodes[edge.nodes[1]];
        start.flags |= 1u;
        // Each end whose two link kinds are both map_edge_road or lower has its direction averaged
        // with the edge's unit vector. Example: direction (1, 0, 0) and u (0, 0, 1) give about
        // (0.707, 0, 0.707), and a zero direction simply becomes u.
        const vec3_t u = normalised_or_zero(end.position - start.position);
        for (map_node_t* node : {&start, &end})
            if (node->link_kinds[0] <= map_edge_road && node->link_kinds[1] <= map_edge_road)
                node->direction = normalised_or_zero(node->direction + u);
        if (start.links[1] != -1 && map_edge_kind_is_prefab(start.link_kinds[1]))
            move_link_across(start, 1);
        start.links[1] = edge_index;
        start.link_kinds[1] = edge.kind;
        if (end.links[0] != -1 && map_edge_kind_is_prefab(end.link_kinds[0]))
            move_link_across(end, 0);
        end.links[0] = edge_index;
        end.link_kinds[0] = edge.kind;
        return;
    }
    // Other kinds (prefabs) link each valid node, or only given_node when one is given, skipping
    // nodes already linked to the edge. A given node that starts an edge takes it on its backward
    // side; otherwise the forward side is used when free, else the backward one.
    for (const int32_t n : edge.nodes) {
        if (!ctrl_.nodes.valid(n) || (given_node != -1 && n != given_node))
            continue;
        map_node_t& node = ctrl_.nodes[n];
        if (node.links[0] == edge_index || node.links[1] == edge_index)
            continue;
        if (given_node != -1 && (node.flags & 1u)) {
            node.links[0] = edge_index;
            node.link_kinds[0] = edge.kind;
            continue;
        }
        if (node.links[1] != -1 && map_edge_kind_is_prefab(node.link_kinds[1]))
            move_link_across(node, 1);
        if (node.links[1] == -1) {
            node.links[1] = edge_index;
            node.link_kinds[1] = edge.kind;
        } else {
            node.links[0] = edge_index;
            node.link_kinds[0] = edge.kind;
        }
    }
}

int32_t edit_road_edges_t::create_edge(const int32_t from, const int32_t to)
{
    const map_edge_t* const source = get_default_edge(nullptr);
    // Refused without a default for the current sub-mode, for a loop back to the same node, or for
    // an invalid node; to may be -1.
    if (!source || from == to || !ctrl_.nodes.valid(from) || (to != -1 && !ctrl_.nodes.valid(to)))
        return -1;
    const map_edge_t defaults_copy = *source;
    int32_t list[4] = {from, to, -1, -1};
    // For a prefab, place_prefab fills list slots 1 to n-1 with the new nodes it adds, so slot 1
    // then holds one of those nodes.
    if (map_edge_kind_is_prefab(defaults_copy.kind))
        ctrl_.prefabs().place_prefab(from, list, -1);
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
        if (ctrl_.prefabs().road_meets_junction(n))
            ctrl_.prefabs().align_to_prefab(n);
    map_edge_t& linked = ctrl_.edges[index];
    // A plain Road's length follows its curve between its first two nodes. Other kinds use the
    // straight distance, and their length is not set here when either node is invalid.
    if (linked.kind == map_edge_road)
        linked.length = curve_length(ctrl_.nodes[linked.nodes[0]], ctrl_.nodes[linked.nodes[1]]);
    else if (ctrl_.nodes.valid(linked.nodes[0]) && ctrl_.nodes.valid(linked.nodes[1]))
        linked.length = (ctrl_.nodes[linked.nodes[1]].position - ctrl_.nodes[linked.nodes[0]].position).length();
    build_bounds(linked);
    ctrl_.road_nodes().update_roads_at_node(from);
    ctrl_.build_item_tree();
    return index;
}

void edit_road_edges_t::rebuild_edge(const int32_t edge_index)
{
    if (!ctrl_.edges.valid(edge_index))
        return;
    map_edge_t& edge = ctrl_.edges[edge_index];
    // Without both end nodes, only the bounds are rebuilt, from the editor's own slot.
    if (!ctrl_.nodes.valid(edge.nodes[0]) || !ctrl_.nodes.valid(edge.nodes[1])) {
        build_bounds(edge);
        return;
    }
    const map_node_t& start = ctrl_.nodes[edge.nodes[0]];
    const map_node_t& end = ctrl_.nodes[edge.nodes[1]];
    edge.length = edge.kind == map_edge_road ? curve_length(start, end) : (end.position - start.position).length();
    // A City Road's blocks follow its new line.
    if (edge.kind == map_edge_city_road)
        for (int32_t side = 0; side < 2; ++side)
            if (ctrl_.cityblocks.valid(ctrl_.edges[edge_index].sides[side].profile))
                ctrl_.city_blocks().build_city_block(edge_index, side);
    // An edge without a render slot, or whose slot fails to build, takes its bounds from the
    // editor's own slot. A slot that fails to build is released and the edge is dropped from it.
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
    edge.bounds.set_empty();
    for (int32_t p = 0; p < slot->piece_count; ++p)
        edge.bounds.add_bounds(slot->piece_at(p).bounds);
}

void edit_road_edges_t::release_slot() { own_segment_.release(ctrl_); }

float edit_road_edges_t::height_near(const float x, const float z) const
{
    float best = -1.0f;
    float height = 0.0f;
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s) {
        const segment_t* const slot = ctrl_.segment_slot(s);
        if (!slot || !ctrl_.edges.valid(slot->edge_index) || !ctrl_.nodes.valid(ctrl_.edges[slot->edge_index].nodes[0]))
            continue;
        const vec3_t& at = ctrl_.nodes[ctrl_.edges[slot->edge_index].nodes[0]].position;
        const float dx = at.x - x;
        const float dz = at.z - z;
        const float distance = dx * dx + dz * dz;
        // The scan runs in slot order, and the first start node within 2000 (squared 4.0e6) ends
        // it, so a nearer one in a later slot is not seen; ties keep the earlier slot. Example: a
        // start node at dx 1000, dz 0 gives 1.0e6, which stops the scan with its height + 200.
        if (best >= 0.0f && distance >= best)
            continue;
        best = distance;
        height = at.y + ground_above_road;
        if (distance < near_enough_sq)
            break;
    }
    return height;
}

void edit_road_edges_t::rebuild_road_slots()
{
    // The rebuild is for a map that is being changed; it says nothing about the map being saved, so
    // the modified flag is left as it is.
    if (!ctrl_.modified())
        return;
    // Only road kinds that hold a render slot are rebuilt; other edges keep their bounds.
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (ctrl_.edges[e].segment_slot != -1 && is_road_kind(ctrl_.edges[e].kind))
            rebuild_edge(e);
}

int32_t edit_road_edges_t::edge_starting_at(const int32_t node) const
{
    // The lowest-numbered edge whose slot-0 node is node wins.
    for (int32_t e = 0; e < ctrl_.edges.count; ++e)
        if (ctrl_.edges[e].nodes[0] == node)
            return e;
    return -1;
}
