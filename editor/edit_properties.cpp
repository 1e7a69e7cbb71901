/*
 * Opens property dialogs for nodes, aux nodes, edges, aux edges and signs, and brings the map up
 * to date after them. A dialog result below 1 makes the method return with nothing rebuilt;
 * edge_parts_dialog only does so for a negative result. A result of 2 on an edge dialog also
 * stores the edited edge as the default for new ones. After a change, the affected prefabs, roads,
 * aux chains and item tree are rebuilt before the map is marked modified.
 */
#include <cmath>

#include "editor/dialogs/create_prop_dialog.h"
#include "editor/dialogs/edge_index_line.h"
#include "editor/dialogs/stamp_dialogs.h"
#include "editor/edit_ctrl.h"
#include "editor/edit_network_shapes.h"

namespace {

// A height change from a dialog this large becomes the height of the next node made.
constexpr float remembered_height_change = 0.1f;

}  // namespace

void edit_dialogs_t::node_properties(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    const float old_height = ctrl_.nodes[node].position.y;
    const int32_t old_name = ctrl_.nodes[node].road_name;
    if (create_prop_dialog(&ctrl_.nodes[node], ctrl_, prop_type_node, 0) < 1)
        return;
    // Prefabs and roads at the node follow its new settings before the item tree is rebuilt and a
    // changed road name is spread.
    ctrl_.road_nodes().update_prefabs_at_node(node);
    ctrl_.road_nodes().update_roads_at_node(node);
    ctrl_.build_item_tree();
    if (ctrl_.nodes[node].road_name != old_name)
        ctrl_.files().spread_node_value(node);
    const float height = ctrl_.nodes[node].position.y;
    // Only a height change of at least 0.1 is remembered, rounded to a whole number. Example: 12.0
    // to 15.4 remembers 15, while 12.0 to 12.05 remembers nothing.
    if (std::fabs(height - old_height) >= remembered_height_change)
        ctrl_.remember_node_height(static_cast<int32_t>(std::lround(height)));
    ctrl_.set_modified(true);
}

void edit_dialogs_t::aux_node_properties(const int32_t node)
{
    if (!ctrl_.aux_nodes.valid(node))
        return;
    const float old_height = ctrl_.aux_nodes[node].position.y;
    if (create_prop_dialog(&ctrl_.aux_nodes[node], ctrl_, prop_type_node, 0) < 1)
        return;
    ctrl_.aux_network().update_aux_chain(node);
    ctrl_.build_item_tree();
    const float height = ctrl_.aux_nodes[node].position.y;
    if (std::fabs(height - old_height) >= remembered_height_change)
        ctrl_.remember_aux_node_height(static_cast<int32_t>(std::lround(height)));
    ctrl_.set_modified(true);
}

void edit_dialogs_t::edge_properties(const int32_t edge)
{
    if (!ctrl_.edges.valid(edge))
        return;
    const int result = create_prop_dialog(&ctrl_.edges[edge], ctrl_, prop_type_edge, 0);
    if (result < 1)
        return;
    map_edge_t& record = ctrl_.edges[edge];
    // A prefab edge is placed again from its first node so that its other nodes take the layout of
    // the new settings; the placed list is not read afterwards.
    if (map_edge_kind_is_prefab(record.kind) && ctrl_.nodes.valid(record.nodes[0])) {
        int32_t placed[4];
        ctrl_.prefabs().place_prefab(record.nodes[0], placed, edge);
        ctrl_.road_nodes().update_prefabs_at_node(record.nodes[0]);
    }
    ctrl_.road_edges().rebuild_edge(edge);
    if (is_road_kind(record.kind))
        ctrl_.road_edges().rebuild_road_slots();
    ctrl_.set_modified(true);
    if (result == 2)
        ctrl_.remember_default_edge(record);
}

void edit_dialogs_t::sign_properties(const int32_t sign)
{
    if (!ctrl_.signs.valid(sign) || !ctrl_.edges.valid(ctrl_.signs[sign].edge))
        return;
    // The sign is passed as its index plus one, and the pick is cleared only when the dialog's
    // changes were applied.
    if (edge_parts_dialog(ctrl_.edges[ctrl_.signs[sign].edge], prop_type_signs, static_cast<uint32_t>(sign) + 1))
        ctrl_.pointer_editing().pointer().picked_item = -1;
}

bool edit_dialogs_t::edge_parts_dialog(map_edge_t& edge, const int type, const uint32_t extra)
{
    // Unlike the other dialogs here, a result of 0 still counts as applied.
    if (create_prop_dialog(&edge, ctrl_, type, extra) < 0)
        return false;
    // The edge is given by reference, so its index is looked up; an edge not found in the list
    // changes nothing.
    const int32_t index = edge_index_of(ctrl_, edge);
    if (index == -1)
        return false;
    ctrl_.road_edges().rebuild_edge(index);
    if (is_road_kind(edge.kind))
        ctrl_.road_edges().rebuild_road_slots();
    ctrl_.set_modified(true);
    return true;
}

void edit_dialogs_t::aux_edge_properties(const int32_t edge)
{
    if (!ctrl_.aux_edges.valid(edge))
        return;
    const int result = create_prop_dialog(&ctrl_.aux_edges[edge], ctrl_, prop_type_aux_edge, 0);
    if (result < 1)
        return;
    ctrl_.aux_network().rebuild_aux_edge(edge);
    // Road slots are rebuilt after an aux edge change too.
    ctrl_.road_edges().rebuild_road_slots();
    ctrl_.set_modified(true);
    if (result == 2)
        ctrl_.remember_default_aux_edge(ctrl_.aux_edges[edge]);
}

void edit_dialogs_t::select_stamp()
{
    // The choice starts as the current stamp settings, and choose_stamp is called whatever the
    // dialog returns.
    stamp_choice_t choice{ctrl_.settings().stamp_definition, ctrl_.settings().stamp_shader};
    create_prop_dialog(&choice, ctrl_, prop_type_select_stamp, 0);
    ctrl_.choose_stamp(choice.definition, choice.shader);
}
