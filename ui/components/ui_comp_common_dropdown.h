#pragma once
#include "ui/components/ui_comp_common_items.h"
#include "ui/components/ui_dropbutton_group.h"

// A drop-down whose drop button is a common button ("ui.comp.common.dropdown"): its "look" picks the
// button's template, the choice shows as the button's "value", and the template's size becomes the
// drop-down's.
class ui_comp_common_dropdown_t : public ui_comp_common_items_t<ui_dropbutton_group_t, ui_comp_common_dropdown_t> {
public:
    // "look", then the drop-down's properties with the four markups computed.
    static const evalue_def_t evd_look;

    const char* get_default_name() const override { return "ui.comp.common.dropdown"; }

    // Per frame: a new "look" goes to the drop button, whose template size the drop-down then takes.
    void handler() override;

    // A common check button of the drop-down's look.
    ui_comp_button_t* create_item_view() override;
};
