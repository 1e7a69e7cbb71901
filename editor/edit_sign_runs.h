#pragma once
#include <cstdint>

class edit_ctrl_e;

// The edges' signs in the editor. The signs of an edge stand in one run of the sign array from its
// first sign; adding or removing a sign moves the runs behind it, and the boards the segment server
// placed move their sign numbers with them.
class edit_sign_runs_t {
public:
    explicit edit_sign_runs_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Adds a sign at the end of `edge`'s run: its index, -1 when none could be added.
    int32_t add_edge_signs(int32_t edge);
    // Removes sign `index` of `edge`, lowering every sign number above it.
    void remove_signs(int32_t edge, int32_t index);
    // Removes the sign records of `edge`, lowering the sign references above them.
    void remove_edge_signs(int32_t edge);
    // Reports every edge whose first sign does not name it.
    void check_sign_runs();

private:
    // Moves the sign numbers of the boards the segment server placed, from sign `from` on, by `delta`.
    void shift_placed_signs(int32_t from, int32_t delta);

    edit_ctrl_e& ctrl_;
};
