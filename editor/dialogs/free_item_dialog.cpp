/*
 * Shows and edits a free item's position, rotation, model, look and collision flag through the
 * shared record dialog helpers. on_init fills the controls from the record. on_apply validates all
 * six numbers before writing any of them, so one bad entry leaves the whole record untouched.
 */
#include "editor/dialogs/free_item_dialog.h"

#include <cmath>

#include "editor/dialogs/definition_lists.h"
#include "editor/edit_ctrl.h"

namespace {

constexpr const char* item_field_names[6] = {"Position x", "Position y", "Position z",
                                             "Rotation x", "Rotation y", "Rotation z"};
// Bit 0 of the flags: the item takes part in collision.
constexpr uint32_t collision = 1u;

}  // namespace

void free_item_dialog_t::on_init()
{
    for (int a = 0; a < 3; ++a) {
        // Positions are shown rounded to whole numbers (12.6 shows as 13), while rotations keep
        // their fraction.
        set_item_int(1000 + a, static_cast<int32_t>(std::lround(edited().position[a])));
        set_item_float(1003 + a, edited().rotation[a]);
    }
    combo_fill_selecting(1020, definition_names(ctrl_.seg_server, definition_list_t::free_item_models), edited().model);
    combo_fill_selecting(1021, definition_names(ctrl_.seg_server, definition_list_t::free_item_looks), edited().look);
    set_check(1130, (edited().flags & collision) != 0);
}

bool free_item_dialog_t::on_apply()
{
    float values[6];
    // A failed read restores that field's old text and returns before any part of the record
    // changes.
    for (int i = 0; i < 6; ++i)
        if (!read_float(1000 + i, item_field_names[i], i < 3 ? edited().position[i] : edited().rotation[i - 3],
                        values[i]))
            return false;
    for (int a = 0; a < 3; ++a) {
        edited().position[a] = values[a];
        edited().rotation[a] = values[3 + a];
    }
    combo_get_selected(1020, edited().model);
    combo_get_selected(1021, edited().look);
    // Only bit 0 is changed; the other flag bits keep their values.
    edited().flags = get_check(1130) ? edited().flags | collision : edited().flags & ~collision;
    return true;
}
