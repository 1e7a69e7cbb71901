#pragma once
#include "ui/components/ui_comp_common_items.h"
#include "ui/components/ui_comp_list.h"

// A list whose rows are common buttons ("ui.comp.common.list"): its "look" picks the row template,
// each row shows its item's markup as the button's "value", and the first row's template size gives
// the list its item width and height.
class ui_comp_common_list_t : public ui_comp_common_items_t<ui_comp_list_t, ui_comp_common_list_t> {
public:
    // "look", then the four row markups declared again as computed; chained to the list's own.
    static const evalue_def_t evd_look;

    const char* get_default_name() const override { return "ui.comp.common.list"; }

    // Per frame: a new "look" dresses every row again and takes the rows' size as the item size.
    void handler() override;
};
