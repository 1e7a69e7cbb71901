/*
 * Dresses a frame from the template its look names. apply_template sets the template size first,
 * then an optional tint, then each picture and tiling key from the template or its built-in
 * fallback, and last the text markup filled with the caller's arguments. The look definition leads
 * to value, which leads to the head of frame_chain, so the frame's own properties follow from
 * colour onward.
 */
#include "ui/components/ui_comp_common_frame.h"

#include "engine/text.h"
#include "ui/components/ui_computed_chain.h"

namespace {

const ui_computed_chain_t<9> frame_chain{
    &ui_frame_base_t::evd_color,
    &ui_view_t::evd_id,
    {"corner", "inside", "vline", "hline", "inside_tile", "inside_inset", "tile", "text"}};

// The plain picture every line and corner shows when the template names none.
constexpr const char* builtin_picture = "/shaders/2d/uidefault.shd";

}  // namespace

const evalue_def_t ui_comp_common_frame_t::evd_value = value_def(frame_chain.head());
const evalue_def_t ui_comp_common_frame_t::evd_look = look_def(&evd_value);

void ui_comp_common_frame_t::apply_template(const char* args)
{
    const ui_template_t& templates = shared.templates;
    size.apply(templates, look, *this);
    // The tint is parsed by v_atoi and the property change is announced; a template without
    // "color" leaves the current colour as it is.
    if (const char* tint = templates.get(look, "color", nullptr)) {
        color = static_cast<uint32_t>(v_atoi(tint));
        changed(ui_change_property);
    }
    const struct {
        const evalue_def_t* def;
        const char* builtin;
    } keys[] = {
        {&evd_corner, builtin_picture}, {&evd_hline, builtin_picture}, {&evd_vline, builtin_picture}, {&evd_inside, ""},
        {&evd_tile, "false"},           {&evd_inside_tile, "false"},   {&evd_inside_inset, "true"},
    };
    for (const auto& key : keys) {
        const char* from_template = templates.get(look, key.def->name, nullptr);
        // A picture name too long for the frame is refused whole and the built-in one shown instead.
        if (!from_template || !key.def->set(this, key.def, 0, from_template))
            key.def->set(this, key.def, 0, key.builtin);
    }
    // A look without "text" sets the text to empty, so no text from an earlier look stays over the
    // frame.
    const char* text_markup = templates.get(look, "text", args);
    evd_text.set(this, &evd_text, 0, text_markup ? text_markup : "");
}
