/*
 * Gives the common list its look handling. The look definition heads a chain through the four row
 * markups, declared as computed, and on into the list's item arrays and layout properties. Each
 * frame, handler redresses every common row when the look changes, lets the list run its own
 * handler, and then copies the first row's template size into item_width and item_height.
 */
#include "ui/components/ui_comp_common_list.h"

#include <cstdio>

#include "ui/components/ui_computed_chain.h"

namespace {

// The list's item arrays again, leading to its layout properties rather than to the markups.
constexpr evalue_def_t relinked(const evalue_def_t& base, const evalue_def_t* next)
{
    evalue_def_t def = base;
    def.next = next;
    return def;
}

// Each copy differs from the list's definition only in its next link. item_pml is relinked to
// item_gap, so the chain from look visits the markups once, as computed, and never reaches the
// list's plain markup definitions.
const evalue_def_t evd_item_pml_again = relinked(ui_comp_list_t::evd_item_pml, &ui_comp_list_t::evd_item_gap);
const evalue_def_t evd_item_active_again = relinked(ui_comp_list_t::evd_item_active, &evd_item_pml_again);
const evalue_def_t evd_item_text_again = relinked(ui_comp_list_t::evd_item_text, &evd_item_active_again);
const evalue_def_t evd_item_data_again = relinked(ui_comp_list_t::evd_item_data, &evd_item_text_again);
const evalue_def_t evd_items_again = relinked(ui_comp_list_t::evd_items, &evd_item_data_again);
const evalue_def_t list_evd_p_pml_computed = ui_computed_def(ui_comp_list_t::evd_p_pml, &evd_items_again);
const evalue_def_t list_evd_d_pml_computed = ui_computed_def(ui_comp_list_t::evd_d_pml, &list_evd_p_pml_computed);
const evalue_def_t list_evd_s_pml_computed = ui_computed_def(ui_comp_list_t::evd_s_pml, &list_evd_d_pml_computed);
const evalue_def_t list_evd_n_pml_computed = ui_computed_def(ui_comp_list_t::evd_n_pml, &list_evd_s_pml_computed);

}  // namespace

const evalue_def_t ui_comp_common_list_t::evd_look = look_def(&list_evd_n_pml_computed);

void ui_comp_common_list_t::handler()
{
    // Read without clearing: the mark is taken only after the base handler has run.
    const bool look_changed = (look_status & evalue_changed) != 0;
    if (look_changed) {
        for (ui_comp_button_t* row : rows)
            if (auto* button = dynamic_cast<ui_comp_common_button_t*>(row))
                button->take_look(look);
        rebuild_views(true);
    }
    ui_comp_list_t::handler();
    if (!evalue_take_changed(this, &evd_look) || rows.empty())
        return;
    // The row template's size, once the row has applied it.
    const ui_comp_common_button_t* first = redressed(rows.front());
    if (!first)
        return;
    char text[32];
    // A dimension the template leaves out keeps the list's current value; otherwise a row from x
    // 10 to 138, for example, writes item_width "128.000000".
    if (!(first->size.flags & ui_template_size_t::no_width)) {
        std::snprintf(text, sizeof text, "%f", first->rect.right - first->rect.left);
        evd_item_width.set(this, &evd_item_width, 0, text);
    }
    if (!(first->size.flags & ui_template_size_t::no_height)) {
        std::snprintf(text, sizeof text, "%f", first->rect.top - first->rect.bottom);
        evd_item_height.set(this, &evd_item_height, 0, text);
    }
    // item_width and item_height share layout_status with item_gap, so taking the mark here stops
    // the list's handler from rebuilding again next frame; the rebuild below does it now.
    evalue_take_changed(this, &evd_item_gap);
    rebuild_views(true);
}
