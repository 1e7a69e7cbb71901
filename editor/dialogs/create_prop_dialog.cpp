/*
 * Opens as a modal the property dialog that matches a record's type, and for edges its kind.
 * make_dialog casts the untyped record to what each dialog edits, so the record passed must match
 * type. create_prop_dialog shows an arrow cursor for the run, lowers the cursor count once
 * afterwards and answers the dialog's result, or -1.
 */
#include "editor/dialogs/create_prop_dialog.h"

#include <memory>

#include "road/network/map_edge.h"
#include "editor/dialogs/aux_edge_dialog.h"
#include "editor/dialogs/city_road_edge_dialog.h"
#include "editor/dialogs/free_item_dialog.h"
#include "editor/dialogs/misc_item_dialog.h"
#include "editor/dialogs/node_dialog.h"
#include "editor/dialogs/prefab_edge_dialogs.h"
#include "editor/dialogs/road_edge_dialog.h"
#include "editor/dialogs/signs_dialog.h"
#include "editor/dialogs/stamp_dialogs.h"

namespace {

std::unique_ptr<prop_dialog_t> make_dialog(void* record, edit_ctrl_e& ctrl, const int type)
{
    switch (type) {
    case prop_type_default_edge:
    case prop_type_edge: {
        map_edge_t& edge = *static_cast<map_edge_t*>(record);
        // An edge kind not listed gives no dialog.
        switch (edge.kind) {
        case map_edge_city_road:
            return std::make_unique<city_road_edge_dialog_t>(edge, ctrl);
        case map_edge_road:
            return std::make_unique<road_edge_dialog_t>(edge, ctrl);
        case map_edge_fork:
        case map_edge_cross:
        case map_edge_prefab:
            // Default records of the three prefab kinds share one dialog. Map edges get a Fork or
            // Cross dialog, or the small one for other prefabs.
            if (type == prop_type_default_edge)
                return std::make_unique<prefab_edge_dialog_t>(edge, ctrl);
            if (edge.kind == map_edge_fork)
                return std::make_unique<fork_edge_dialog_t>(edge, ctrl);
            if (edge.kind == map_edge_cross)
                return std::make_unique<cross_edge_dialog_t>(edge, ctrl);
            return std::make_unique<prefab_edge_small_dialog_t>(edge, ctrl);
        default:
            return nullptr;
        }
    }
    // The node dialog takes the untyped record as it is.
    case prop_type_node:
        return std::make_unique<node_dialog_t>(record, ctrl);
    case prop_type_signs:
        return std::make_unique<signs_dialog_t>(*static_cast<map_edge_t*>(record), ctrl);
    case prop_type_free_item:
        return std::make_unique<free_item_dialog_t>(*static_cast<map_freeitem_t*>(record), ctrl);
    case prop_type_used_stamps:
        return std::make_unique<used_stamps_dialog_t>(*static_cast<map_edge_t*>(record), ctrl);
    case prop_type_select_stamp:
        return std::make_unique<select_stamp_dialog_t>(*static_cast<stamp_choice_t*>(record), ctrl);
    case prop_type_misc_item:
        return std::make_unique<misc_item_dialog_t>(*static_cast<map_miscitem_t*>(record), ctrl);
    case prop_type_aux_edge:
        return std::make_unique<aux_edge_dialog_t>(*static_cast<map_aux_edge_t*>(record), ctrl);
    case prop_type_find_edge:
        return std::make_unique<find_edge_dialog_t>(*static_cast<int32_t*>(record), ctrl);
    default:
        return nullptr;
    }
}

}  // namespace

int create_prop_dialog(void* record, edit_ctrl_e& ctrl, const int type, const uint32_t extra)
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // ShowCursor keeps a display count and shows the cursor while it is not negative, so it is
    // raised until the cursor shows, however many hides came before.
    while (ShowCursor(TRUE) < 0) {
    }
    int result = -1;
    // A null record or an unhandled type answers -1 and opens nothing.
    if (record) {
        if (std::unique_ptr<prop_dialog_t> dialog = make_dialog(record, ctrl, type)) {
            // Set before run_modal, so the dialog can read it while it runs.
            dialog->extra = extra;
            result = dialog->run_modal();
        }
    }
    // Lowered once even when no dialog ran, undoing only the last raise.
    ShowCursor(FALSE);
    return result;
}
