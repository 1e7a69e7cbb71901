#pragma once
#include <cstdint>

#include "road/network/map_edge.h"

class edit_ctrl_e;
// Runs property dialog `type` (edit_dialog_t) on `record` for `ctrl`: the dialog's result.
using prop_dialog_runner_t = int32_t (*)(edit_ctrl_e& ctrl, void* record, int32_t type, uint32_t extra);

// The runner of the editor's modal dialogs: the property dialogs of nodes, edges, signs and items and
// what they change when applied, the defaults dialog, the edge search and the stamp choice.
class edit_dialogs_t {
public:
    explicit edit_dialogs_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Runs the dialog of `type` (edit_dialog_t) on `record` with `extra` through the runner; 0 cancel,
    // 1 OK, 2 "Use as defaults", -1 when no dialog can be shown.
    int32_t open_prop_dialog(void* record, int32_t type, uint32_t extra);
    // Runs the modal property dialogs (tests put answering ones in its place); null: none can be shown.
    static prop_dialog_runner_t runner() { return runner_; }
    static void set_runner(prop_dialog_runner_t runner) { runner_ = runner; }
    // The defaults dialog of the next edge of the current sub-mode's kind (none for sub-modes 5-7).
    void edit_properties();
    // Asks for an edge index and puts the current camera over that edge's start node.
    void find_edge();
    // In "New Item" mode with a junction sub-mode, steps the default edge's definition forwards
    // (down) or backwards (up) over the segment server's definitions of that kind.
    void cycle_look_down();
    void cycle_look_up();
    // Each runs the dialog of its record and, when it was applied, rebuilds what depends on the record
    // and marks the map modified.
    void node_properties(int32_t node);
    void aux_node_properties(int32_t node);
    void edge_properties(int32_t edge);
    void aux_edge_properties(int32_t edge);
    // The signs dialog of sign `sign`'s edge with that sign chosen.
    void sign_properties(int32_t sign);
    // Runs the dialog of `type` (signs or used stamps) on the parts of `edge`, with `extra` as its extra
    // argument. Such a dialog writes its choices as they are made, so an edge of the map is rebuilt when
    // it closes, however it closed and whatever the edge dialog it was opened from does next; true when
    // it was.
    bool edge_parts_dialog(map_edge_t& edge, int type, uint32_t extra);
    // The "Select Stamp" dialog on the stamp the brush places.
    void select_stamp();

private:
    static prop_dialog_runner_t runner_;
    edit_ctrl_e& ctrl_;
};
