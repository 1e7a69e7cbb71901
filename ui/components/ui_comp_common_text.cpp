/*
 * Dresses a text from its look's template. apply_template sets the template size first, then the
 * markup. The markup comes from the template's "text" key filled with the arguments, or else from
 * the built-in centred panel with the arguments formatted into its %s. The look definition leads
 * to value, then to the computed text definition and the view's properties.
 */
#include "ui/components/ui_comp_common_text.h"

#include <string>

#include "ui/components/ui_computed_chain.h"

namespace {

// The markup of a text whose template gives none: a plain panel with the value centred.
constexpr const char* builtin_text =
    "<img src=/shaders/2d/uidefault.shd xscale=repeat yscale=repeat color=30ffffff><ret>"
    "<align hstyle=center vstyle=center>\\y%s</align>";

}  // namespace

const evalue_def_t ui_comp_common_text_t::evd_text_computed =
    ui_computed_def(ui_comp_text_t::evd_text, &ui_view_t::evd_id);
const evalue_def_t ui_comp_common_text_t::evd_value = value_def(&evd_text_computed);
const evalue_def_t ui_comp_common_text_t::evd_look = look_def(&evd_value);

void ui_comp_common_text_t::apply_template(const char* args)
{
    const ui_template_t& templates = shared.templates;
    size.apply(templates, look, *this);
    const char* from_template = templates.get(look, "text", args);
    const std::string markup = from_template ? std::string(from_template) : ui_builtin_format(builtin_text, args);
    evd_text.set(this, &evd_text, 0, markup.c_str());
}
