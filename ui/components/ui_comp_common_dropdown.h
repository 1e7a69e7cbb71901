#pragma once
#include "ui/components/ui_comp_looked.h"
#include "ui/components/ui_dropbutton_group.h"
#include "ui/components/ui_template.h"

// A drop-down whose drop button is a common button ("ui.comp.common.dropdown"): its "look" picks the
// button's template of "/defs/ui/btn.def", the choice shows as the button's "value", and the
// template's size becomes the drop-down's.
class ui_comp_common_dropdown_t : public ui_comp_looked_t<ui_dropbutton_group_t, ui_comp_common_dropdown_t> {
public:
    // The template file of the drop button (the drop-down keeps its own copy of it).
    static constexpr const char* template_path = "/defs/ui/btn.def";
    // "look", then the drop-down's properties with the four markups computed.
    static const evalue_def_t evd_look;

    // The first frame gives the look to the drop button.
    ui_comp_common_dropdown_t() { look_status = evalue_changed; }

    const char* get_default_name() const override { return "ui.comp.common.dropdown"; }

    // Per frame: a new "look" goes to the drop button, whose template size the drop-down then takes.
    void handler() override;

    // A common check button of the drop-down's look.
    ui_comp_button_t* create_item_view() override;
    // The text as the button's "value" and "value2".
    void update_item_view(ui_comp_button_t* button, const char* text) override;
};
