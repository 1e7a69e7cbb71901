#pragma once
#include "road/network/map_freeitem.h"
#include "editor/dialogs/dialog_templates.h"
#include "editor/dialogs/record_dialog.h"

// "Free Item Properties": a free item's position, rotation, model, look and collision.
class free_item_dialog_t : public record_dialog_t<map_freeitem_t, template_free_item> {
public:
    using record_dialog_t::record_dialog_t;
    void on_init() override;
    bool on_apply() override;
};
