/*
 * Dresses a drop-down and its drop button from the look, and makes every list item a check button.
 * When the look changes, the look is passed to the drop button before the group's handler runs.
 * Afterwards the drop-down's own rectangle takes the redressed button's width and height, except
 * where the template leaves one of them free.
 */
#include "ui/components/ui_comp_common_dropdown.h"

#include "ui/components/ui_computed_chain.h"

namespace {

const ui_computed_chain_t<6> dropdown_chain{
    &ui_dropbutton_group_t::evd_d_pml, &ui_view_t::evd_id, {"d_pml", "p_pml", "s_pml", "n_pml"}};

}  // namespace

const evalue_def_t ui_comp_common_dropdown_t::evd_look = look_def(dropdown_chain.head());

void ui_comp_common_dropdown_t::handler()
{
    // The flag is only read here; it is taken at the check after the group's handler.
    if (look_status & evalue_changed)
        if (auto* button = dynamic_cast<ui_comp_common_button_t*>(drop_button))
            button->take_look(look);
    ui_dropbutton_group_t::handler();
    if (!evalue_take_changed(this, &evd_look))
        return;
    const ui_comp_common_button_t* button = redressed(drop_button);
    if (!button)
        return;
    const pml_rect_t before = rect;
    if (!(button->size.flags & ui_template_size_t::no_width))
        rect.right = rect.left + (button->rect.right - button->rect.left);
    if (!(button->size.flags & ui_template_size_t::no_height))
        rect.top = rect.bottom + (button->rect.top - button->rect.bottom);
    // `changed` is only signalled when an edge actually moved, and the rectangle's y grows upward.
    if (rect.right != before.right || rect.top != before.top)
        changed(ui_change_rect);
}

ui_comp_button_t* ui_comp_common_dropdown_t::create_item_view()
{
    ui_comp_button_t* button = ui_comp_common_items_t::create_item_view();
    if (button)
        button->button_type = ui_button_check;
    return button;
}
