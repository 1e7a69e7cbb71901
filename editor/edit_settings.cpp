/*
 * Stores choices from edits into settings_, so that later free items, stamps, edges and aux edges
 * start from them.
 */
#include "editor/edit_ctrl.h"

// Only these four fields are copied; position and every other field of `to` stay as they were.
void copy_item_choice(map_freeitem_t& to, const map_freeitem_t& from)
{
    to.model = from.model;
    to.look = from.look;
    to.rotation = from.rotation;
    to.flags = from.flags;
}

void edit_ctrl_e::remember_free_item(const map_freeitem_t& item)
{
    copy_item_choice(settings_.free_item_defaults, item);
}

void edit_ctrl_e::choose_stamp(const int32_t definition, const int32_t shader)
{
    settings_.stamp_definition = definition;
    settings_.stamp_shader = shader;
}

void edit_ctrl_e::remember_default_edge(const map_edge_t& record)
{
    // Kinds without a default slot are not remembered at all.
    map_edge_t* const fallback = settings_.defaults.edge_for_kind(record.kind);
    if (!fallback)
        return;
    *fallback = record;
    // The default drops its references to this map's nodes, segment slot, sign, semaphore and
    // stamp group.
    for (int32_t& slot : fallback->nodes)
        slot = -1;
    fallback->segment_slot = -1;
    fallback->sign = fallback->semaphore = fallback->stamp = -1;
    // A City Road's blocks are its own: the roads made from the default start without any.
    if (record.kind == map_edge_city_road)
        fallback->sides[0].profile = fallback->sides[1].profile = -1;
    // The edge's stamp group is copied by value. Slots past the stamp array, or all slots when the
    // edge has no group, get the empty stamp.
    for (int32_t s = 0; s < edit_stamp_group_size; ++s)
        settings_.defaults.stamps[s] =
            record.stamp >= 0 && record.stamp + s < stamps.count ? stamps[record.stamp + s] : map_stamp_t{-1, -1, 0, 0};
}

void edit_ctrl_e::replace_default_edge(const map_edge_t& edge)
{
    // The slot is chosen by the current sub-mode, not by the edge's kind.
    if (map_edge_t* const current = settings_.defaults.edge_for_kind(sub_mode_))
        *current = edge;
}

void edit_ctrl_e::remember_default_aux_edge(const map_aux_edge_t& edge)
{
    settings_.defaults.aux_edge = edge;
    // The aux edge is remembered without its two end nodes.
    settings_.defaults.aux_edge.nodes[0] = settings_.defaults.aux_edge.nodes[1] = -1;
}
