/*
 * Fills combo 1020 (model) and combo 1021 (shader) from the segment server's definition lists and
 * reads both back into the edited aux edge, which apply never refuses. Find Edge reads one
 * integer, at least INT32_MIN.
 */
#include "editor/dialogs/aux_edge_dialog.h"

#include "editor/dialogs/definition_lists.h"
#include "editor/edit_ctrl.h"

void aux_edge_dialog_t::on_init()
{
    combo_fill_selecting(1020, definition_names(ctrl_.seg_server, definition_list_t::aux_models), edited().model);
    combo_fill_selecting(1021, definition_names(ctrl_.seg_server, definition_list_t::aux_shaders), edited().material);
}

bool aux_edge_dialog_t::on_apply()
{
    combo_get_selected(1020, edited().model);
    combo_get_selected(1021, edited().material);
    return true;
}

bool find_edge_dialog_t::on_apply()
{
    int32_t& index = edited();
    return read_int(1000, "Edge index", index, INT32_MIN, index);
}
