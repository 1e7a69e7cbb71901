#pragma once
#include "ui/components/ui_slider_base.h"
#include "ui/components/ui_comp_common.h"

// A slider dressed from "/defs/ui/sld.def" ("ui.comp.common.slider"): the template chosen by "look"
// gives its knob markups, backgrounds and margin, read from the keys with "_vert" or "_horiz" by the
// slider's shape, with "value" as their arguments.
class ui_comp_common_slider_t : public ui_comp_common_t<ui_slider_base_t, ui_comp_common_slider_t> {
public:
    // The template file every common slider shares.
    static constexpr const char* template_path = "/defs/ui/sld.def";
    // "look", "value", then the slider's properties with its markups and margin computed.
    static const evalue_def_t evd_look;
    static const evalue_def_t evd_value;

    const char* get_default_name() const override { return "ui.comp.common.slider"; }

    // A new size may change the orientation: dressed again before the slider's own handling.
    void changed(unsigned mask) override;

    // Sets the markups and margin from the template of "look" with `args`, else the built-in forms.
    void apply_template(const char* args);
};
