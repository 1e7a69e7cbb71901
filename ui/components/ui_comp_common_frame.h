#pragma once
#include "ui/components/ui_frame_base.h"
#include "ui/components/ui_comp_common.h"

// A frame dressed from "/defs/ui/frm.def" ("ui.comp.common.frame"): the template chosen by "look"
// gives its size, colour, pictures and tiling, and the text drawn over it with "value" as arguments.
class ui_comp_common_frame_t : public ui_comp_sized_common_t<ui_frame_base_t, ui_comp_common_frame_t> {
public:
    // The template file every common frame shares.
    static constexpr const char* template_path = "/defs/ui/frm.def";
    // "look", "value", then the frame's properties with its pictures and text computed.
    static const evalue_def_t evd_look;
    static const evalue_def_t evd_value;

    const char* get_default_name() const override { return "ui.comp.common.frame"; }

    // Dresses the frame from the template of "look" with `args`, else the built-in pictures.
    void apply_template(const char* args);
};
