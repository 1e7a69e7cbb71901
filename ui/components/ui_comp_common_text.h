#pragma once
#include "ui/components/ui_comp_text.h"
#include "ui/components/ui_comp_common.h"

// A text dressed from "/defs/ui/txt.def" ("ui.comp.common.text"): the template chosen by "look"
// gives the markup, into which the "value" goes as arguments separated by '|'. Windows write their
// quick-help line, titles and messages through "value".
class ui_comp_common_text_t : public ui_comp_sized_common_t<ui_comp_text_t, ui_comp_common_text_t> {
public:
    // The template file every common text shares.
    static constexpr const char* template_path = "/defs/ui/txt.def";
    // "look", "value", and "text" declared again as computed; chained to the text's properties.
    static const evalue_def_t evd_look;
    static const evalue_def_t evd_value;
    static const evalue_def_t evd_text_computed;

    const char* get_default_name() const override { return "ui.comp.common.text"; }

    // Sets the markup from the template of "look" with `args`, else the built-in centred form.
    void apply_template(const char* args);
};
