/*
 * Fills an item button's four markups from its forms, normal to disabled: each form gets the text
 * at its first "%s", is cut into one reused buffer of `size` bytes and is passed to that markup's
 * setter.
 */
#include "ui/components/ui_button_forms.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/components/ui_comp_button.h"

void ui_button_set_forms(ui_comp_button_t& button, const ui_button_forms_t& forms, const char* text, const size_t size)
{
    const std::pair<const evalue_def_t*, const dstring_t*> markups[] = {
        {&ui_comp_button_t::evd_n_pml, &forms.normal},
        {&ui_comp_button_t::evd_s_pml, &forms.selected},
        {&ui_comp_button_t::evd_p_pml, &forms.pressed},
        {&ui_comp_button_t::evd_d_pml, &forms.disabled},
    };
    std::vector<char> markup(size);
    for (const auto& [def, form] : markups) {
        // The form is the script's: its one "%s" takes the text, anything else is copied as written.
        const char* const whole = form->c_str();
        const char* const at = std::strstr(whole, "%s");
        // E.g. form "<b>%s</b>" with text "Go" gives "<b>Go</b>"; any later "%s" is copied as it
        // stands.
        if (at)
            std::snprintf(markup.data(), size, "%.*s%s%s", static_cast<int>(at - whole), whole, text, at + 2);
        else
            std::snprintf(markup.data(), size, "%s", whole);
        def->set(&button, def, 0, markup.data());
    }
}
