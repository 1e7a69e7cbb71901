#pragma once
#include <cstddef>

#include "engine/dstring.h"

class ui_comp_button_t;

// The four markup forms a list or a drop-down gives each item button it makes, one for each of the
// button's markups: normal, selected, pressed and disabled.
struct ui_button_forms_t {
    const dstring_t& normal;
    const dstring_t& selected;
    const dstring_t& pressed;
    const dstring_t& disabled;
};

// Sets the button's four markups to the forms with `text` in place of each form's one "%s" (a form
// without one is taken as written), each cut to fit `size` bytes with its ending zero.
void ui_button_set_forms(ui_comp_button_t& button, const ui_button_forms_t& forms, const char* text, size_t size);
