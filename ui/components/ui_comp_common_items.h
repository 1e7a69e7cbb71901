#pragma once
#include "ui/components/ui_comp_common_button.h"
#include "ui/components/ui_comp_looked.h"

// A component whose item views are common buttons ("ui.comp.common.list", "ui.comp.common.dropdown"):
// its "look" picks the buttons' template of "/defs/ui/btn.def" (the component keeps its own copy of
// the file), and each item's text goes into its button as "value" and "value2". `view_t` is the
// component with the item views; `owner_t` the derived class, which gives `evd_look`.
template <class view_t, class owner_t> class ui_comp_common_items_t : public ui_comp_looked_t<view_t, owner_t> {
public:
    // The template file of the item buttons.
    static constexpr const char* template_path = "/defs/ui/btn.def";

    // The first frame dresses the buttons with the look.
    ui_comp_common_items_t() { this->look_status = evalue_changed; }

    // A common button of the component's look.
    ui_comp_button_t* create_item_view() override { return ui_comp_common_button_t::spawn(this->look); }

    // The item's text as the button's "value" and "value2"; a button that is not a common one shows it
    // as the component would.
    void update_item_view(ui_comp_button_t* item, const char* text) override
    {
        auto* button = dynamic_cast<ui_comp_common_button_t*>(item);
        if (!button) {
            view_t::update_item_view(item, text);
            return;
        }
        button->show_text(text);
    }

protected:
    // `item` dressed again with its own texts, so that its rectangle has the template's size; null
    // when it is not a common button.
    static ui_comp_common_button_t* redressed(ui_comp_button_t* item)
    {
        auto* button = dynamic_cast<ui_comp_common_button_t*>(item);
        if (button)
            button->build_markup(button->value.c_str(), button->value2.c_str());
        return button;
    }
};
