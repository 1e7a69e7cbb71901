#pragma once
#include "road/network/map_miscitem.h"
#include "editor/dialogs/dialog_templates.h"
#include "editor/dialogs/record_dialog.h"

// "Free Item Properties" of a misc item: a new item's type (with a mover's point count and curve), or
// the settings of a typed one (a sky swap's skybox at the current point, a mover's model, look, speed,
// delay and flags, a headquarters' rotation, a no-weather area's size).
class misc_item_dialog_t : public record_dialog_t<map_miscitem_t, template_misc_item> {
public:
    using record_dialog_t::record_dialog_t;
    void on_init() override;
    bool on_apply() override;
    void on_select_end(uint32_t id) override;

private:
    // The point the caller picked, -1 when none is.
    int32_t current_point();
    void hide_type_controls();
    void show_labelled(int label, const char* text, int control);
    // Keeps the item's built mover showing its model and look.
    void update_mover();
};
