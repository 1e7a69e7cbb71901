#pragma once
#include <cstdint>

#include "road/network/map_freeitem.h"
#include "editor/edit_defaults.h"

// What the editor remembers between edits and keeps in "/edit.ini": the records new items start from,
// the heights they are given and the stamp the brush places.
struct edit_settings_t {
    edit_defaults_t defaults;
    // Heights given to the next node, aux node and item created.
    int32_t node_height = 0;
    int32_t aux_node_height = 0;
    int32_t item_height = 0;
    // What the free-item dialog starts from: definition, look, rotation and flags.
    map_freeitem_t free_item_defaults{};
    // The stamp the brush places: definition and shader.
    int32_t stamp_definition = 0;
    int32_t stamp_shader = 0;
};

// Copies what the dialog sets of a free item (definition, look, rotation, flags) from `from`.
void copy_item_choice(map_freeitem_t& to, const map_freeitem_t& from);
