/*
 * Dresses a slider from its look's template and chooses the keys by the slider's shape. A
 * rectangle change calls apply_template with value as the arguments before the slider's own change
 * handling, because a resize can turn a horizontal slider vertical. apply_template reads seven
 * keys, each given the suffix "_vert" when the rectangle is taller than it is wide and "_horiz"
 * otherwise. Each key falls back to its own built-in markup.
 */
#include "ui/components/ui_comp_common_slider.h"

#include <string>

#include "ui/components/ui_computed_chain.h"

namespace {

const ui_computed_chain_t<9> slider_chain{
    &ui_slider_base_t::evd_n_background,
    &ui_view_t::evd_id,
    {"n_background", "d_background", "s_pml", "n_pml", "p_pml", "d_pml", "margin"}};

// The knob in a state's colour, with the built-in picture.
constexpr const char* builtin_knob = "<img src=/shaders/2d/uidefault.shd color=%s><ret><offset hshift=4 vshift=4>X";
constexpr const char* builtin_background =
    "<img src=/shaders/2d/uidefault.shd xscale=repeat yscale=repeat color=30ff0000>";
// An inactive slider's track is grey, so that a player sees it takes no input.
constexpr const char* builtin_background_off =
    "<img src=/shaders/2d/uidefault.shd xscale=repeat yscale=repeat color=30606060>";

}  // namespace

const evalue_def_t ui_comp_common_slider_t::evd_value = value_def(slider_chain.head());
const evalue_def_t ui_comp_common_slider_t::evd_look = look_def(&evd_value);

void ui_comp_common_slider_t::changed(const unsigned mask)
{
    if (mask & ui_change_rect)
        apply_template(value.c_str());
    ui_slider_base_t::changed(mask);
}

void ui_comp_common_slider_t::apply_template(const char* args)
{
    // A square counts as horizontal. A rectangle 20 wide and 200 tall reads "n_pml_vert"; one 200
    // wide and 20 tall reads "n_pml_horiz".
    const bool is_vertical = rect.right - rect.left < rect.top - rect.bottom;
    const std::string suffix = is_vertical ? "_vert" : "_horiz";
    // The four state knobs differ only in the colour put into the %s of builtin_knob.
    const struct {
        const evalue_def_t* def;
        std::string builtin;
    } keys[] = {
        {&evd_n_pml, ui_builtin_format(builtin_knob, "30ffffff")},
        {&evd_s_pml, ui_builtin_format(builtin_knob, "3000ffff")},
        {&evd_p_pml, ui_builtin_format(builtin_knob, "3000ff00")},
        {&evd_d_pml, ui_builtin_format(builtin_knob, "30404040")},
        {&evd_n_background, builtin_background},
        {&evd_d_background, builtin_background_off},
        {&evd_margin, "0"},
    };
    for (const auto& key : keys) {
        const std::string name = key.def->name + suffix;
        const char* from_template = shared.templates.get(look, name.c_str(), args);
        // The arguments reach only the template markups; the built-ins are used as they stand.
        key.def->set(this, key.def, 0, from_template ? from_template : key.builtin.c_str());
    }
}
