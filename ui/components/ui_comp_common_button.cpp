/*
 * Dresses a common button from its template. The property chain runs look, value, value2, then the
 * five markups redeclared as computed, then `evd_button_type`. `build_markup` reads the template
 * of the current look for the size, the type and the n, s, d, s2 and p markups, using a built-in
 * panel where the template gives none. `handler` rebuilds the markups when value or look changes,
 * and `changed` applies the template size and the optional "areaoff" insets to the hit area.
 */
#include "ui/components/ui_comp_common_button.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "engine/cache.h"
#include "engine/ui.h"
#include "ui/components/ui_computed_chain.h"

namespace {

// The built-in markup of a state: a plain panel in the state's colour with the text centred.
std::string builtin_markup(const char* color, const char* text)
{
    const std::string form = std::string("<img src=/shaders/2d/uidefault.shd xscale=repeat yscale=repeat color=") +
                             color + "><ret><align hstyle=center vstyle=center>%s</align>";
    // The state's colour is joined into the image tag, and `text` is formatted into the `%s` of
    // the centred block.
    return ui_builtin_format(form.c_str(), text);
}

// The computed defs are built from the back of the chain: n leads to s, s to s2, s2 to d, d to p,
// and p to `evd_button_type`.
const evalue_def_t evd_p_pml_computed =
    ui_computed_def(ui_comp_button_t::evd_p_pml, &ui_comp_button_t::evd_button_type);
const evalue_def_t evd_d_pml_computed = ui_computed_def(ui_comp_button_t::evd_d_pml, &evd_p_pml_computed);
const evalue_def_t evd_s2_pml_computed = ui_computed_def(ui_comp_button_t::evd_s2_pml, &evd_d_pml_computed);
const evalue_def_t evd_s_pml_computed = ui_computed_def(ui_comp_button_t::evd_s_pml, &evd_s2_pml_computed);
const evalue_def_t evd_n_pml_computed = ui_computed_def(ui_comp_button_t::evd_n_pml, &evd_s_pml_computed);

// Names of the button types a template's "type" may give, by `ui_button_type_t`.
constexpr const char* type_names[] = {"normal", "check", "radio", "menu"};

}  // namespace

// "value2" binds the same status byte as "value", and leads into the computed markup chain.
const evalue_def_t ui_comp_common_button_t::evd_value2 =
    evalue_member("value2", evalue_dstring, sizeof(dstring_t), evalue_bind<&ui_comp_common_button_t::value2>,
                  &evd_n_pml_computed, nullptr, evalue_bind_status<&ui_comp_common_button_t::value_status>);
const evalue_def_t ui_comp_common_button_t::evd_value =
    evalue_member("value", evalue_dstring, sizeof(dstring_t), evalue_bind<&ui_comp_common_button_t::value>, &evd_value2,
                  nullptr, evalue_bind_status<&ui_comp_common_button_t::value_status>);
const evalue_def_t ui_comp_common_button_t::evd_look = look_def(&evd_value);

ui_comp_common_button_t* ui_comp_common_button_t::spawn(const int look)
{
    c_item_t* item = ui_spawn_ci("ui.comp.common.button");
    // Null when the spawn fails or the spawned object is not a common button.
    auto* button = item ? dynamic_cast<ui_comp_common_button_t*>(static_cast<ui_view_t*>(item->object)) : nullptr;
    if (button)
        button->take_look(look);
    return button;
}

int ui_comp_common_button_t::init(const int phase)
{
    if (const int failed = ui_comp_looked_t::init(phase))
        return failed;
    if (phase == 0)
        build_markup(value.c_str(), value2.c_str());
    return 0;
}

void ui_comp_common_button_t::handler()
{
    // The look's change is taken before the `||`, so it is cleared on every frame. If it were
    // taken second, it would stay pending whenever the value also changed.
    const bool look_changed = evalue_take_changed(this, &evd_look);
    if (evalue_take_changed(this, &evd_value) || look_changed)
        build_markup(value.c_str(), value2.c_str());
    ui_comp_button_t::handler();
}

void ui_comp_common_button_t::changed(const unsigned mask)
{
    size.fit(*this, mask);
    if (mask & (ui_change_rect | ui_change_area)) {
        float inset[4] = {};
        const char* areaoff = shared.templates.get(look, "areaoff", nullptr);
        // The four numbers are the left, right, top and bottom insets, and y grows upward.
        // Example: a rect from 0 to 100 across and 0 to 40 up with "2 3 4 5" gives an area of 2 to
        // 97 across and 5 to 36 up. If fewer than four numbers parse, the area is left unchanged.
        if (areaoff && std::sscanf(areaoff, "%f %f %f %f", &inset[0], &inset[1], &inset[2], &inset[3]) == 4)
            area = {rect.left + inset[0], rect.right - inset[1], rect.top - inset[2], rect.bottom + inset[3]};
    }
    ui_comp_button_t::changed(mask);
}

void ui_comp_common_button_t::build_markup(const char* value_text, const char* value2_text)
{
    const ui_template_t& templates = shared.templates;
    // The area change bit is passed only when the template has "areaoff", so that `changed`
    // recomputes the insets.
    size.apply(templates, look, *this, templates.has(look, "areaoff") ? ui_change_area : 0u);
    // The template's type is matched without regard to case. A name that matches none leaves
    // `button_type` as it was.
    if (const char* type = templates.get(look, "type", nullptr))
        for (int i = 0; i < 4; ++i)
            if (strcasecmp(type, type_names[i]) == 0)
                button_type = i;
    const bool check = button_type == ui_button_check;
    // Property, template key, argument and built-in colour of each markup.
    const struct {
        const evalue_def_t* def;
        const char* arg;
        const char* color;
    } markups[] = {
        {&evd_n_pml, value_text, "30ffffff"},
        {&evd_s_pml, value_text, "3000ffff"},
        {&evd_d_pml, value_text, "30404040"},
        {&evd_s2_pml, value2_text, "3000ffff"},
        {&evd_p_pml, check ? value2_text : value_text, "3000ff00"},
    };
    for (const auto& markup : markups) {
        // Only a check button has a second selected look. Its pressed markup also takes `value2`,
        // while the other types use `value`.
        if (markup.def == &evd_s2_pml && !check)
            continue;
        const char* from_template = templates.get(look, markup.def->name, markup.arg);
        const std::string text = from_template ? std::string(from_template) : builtin_markup(markup.color, markup.arg);
        markup.def->set(this, markup.def, 0, text.c_str());
    }
}

void ui_comp_common_button_t::take_look(const int index)
{
    const std::string text = std::to_string(index);
    // The index is written as decimal text through the property's own setter, the same path a look
    // given in markup takes.
    evd_look.set(this, &evd_look, 0, text.c_str());
}

void ui_comp_common_button_t::show_text(const char* text)
{
    evd_value.set(this, &evd_value, 0, text);
    evd_value2.set(this, &evd_value2, 0, text);
}
