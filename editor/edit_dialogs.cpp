#include "common/engine_api.h"
#include "editor/dialogs/create_prop_dialog.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera.h"

namespace {

// The prefab table the default edge of `sub_mode` takes its definition from, -1 for other sub-modes.
int32_t prefab_table_of(const int32_t sub_mode)
{
    switch (sub_mode) {
    case edit_sub_fork:
        return seg_forks;
    case edit_sub_cross:
        return seg_crosses;
    case edit_sub_prefab:
        return seg_prefabs;
    default:
        return -1;
    }
}

}  // namespace

namespace {

// The modal property dialogs the editor shows.
int32_t run_prop_dialog(edit_ctrl_e& ctrl, void* record, const int32_t type, const uint32_t extra)
{
    return create_prop_dialog(record, ctrl, type, extra);
}

}  // namespace

prop_dialog_runner_t edit_dialogs_t::runner_ = run_prop_dialog;

int32_t edit_dialogs_t::open_prop_dialog(void* record, const int32_t type, const uint32_t extra)
{
    if (!runner_) {
        api::warning("<edit_ctrl_e> no property dialog can be shown (type %d)", type);
        return -1;
    }
    return runner_(ctrl_, record, type, extra);
}

void edit_dialogs_t::edit_properties()
{
    const map_edge_t* const defaults = ctrl_.road_edges().get_default_edge(nullptr);
    if (!defaults)
        return;
    map_edge_t edge = *defaults;
    open_prop_dialog(&edge, edit_dialog_edge_defaults, 0);
    ctrl_.replace_default_edge(edge);
}

void edit_dialogs_t::find_edge()
{
    int32_t index = 0;
    if (open_prop_dialog(&index, edit_dialog_find_edge, 0) != 1 || !ctrl_.edges.valid(index))
        return;
    const int32_t start = ctrl_.edges[index].nodes[0];
    editor_camera_e* const camera = ctrl_.current_camera();
    if (ctrl_.nodes.valid(start) && camera)
        camera->set_position(ctrl_.nodes[start].position);
}

namespace {

// Steps the definition of the default edge of the current junction sub-mode by `step` (+1 or -1),
// wrapping round the definitions of its kind; nothing when there are none.
void cycle_look(edit_ctrl_e& ctrl, const int32_t step)
{
    const int32_t table = prefab_table_of(ctrl.sub_mode());
    if (ctrl.mode() != edit_mode_new_item || table < 0 || !ctrl.seg_server)
        return;
    const auto count = static_cast<int32_t>(ctrl.seg_server->defs().prefab_table[table].size());
    const map_edge_t* const defaults = ctrl.road_edges().get_default_edge(nullptr);
    if (!defaults || count < 1)
        return;
    map_edge_t edge = *defaults;
    // A definition left from another data set is taken as the first.
    const int32_t current = edge.definition >= 0 && edge.definition < count ? edge.definition : 0;
    edge.definition = (current + step + count) % count;
    ctrl.replace_default_edge(edge);
}

}  // namespace

void edit_dialogs_t::cycle_look_down() { cycle_look(ctrl_, 1); }

void edit_dialogs_t::cycle_look_up() { cycle_look(ctrl_, -1); }
