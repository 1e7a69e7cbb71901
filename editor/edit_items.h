#pragma once
#include <cstdint>

#include "engine/vec.h"

class edit_ctrl_e;

// The editor's free items, misc items and ground stamps: made at the pointer, moved, raised, turned
// and removed, with the numbers that refer to them kept consistent.
class edit_items_t {
public:
    explicit edit_items_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // A new free item from the dialog at `point`, which takes the remembered height.
    void create_free_item(vec3_t& point);
    // Moves item `index` to `point`; with `rebuild` its volume is measured again from its model and
    // the item tree rebuilt.
    void place_free_item(int32_t index, const vec3_t& point, bool rebuild);
    float raise_free_item(int32_t index, float delta);
    void turn_free_item(int32_t index, float a, float b, float c);
    // Removes item `index`, lowering the shown items' numbers above it.
    void remove_free_item(int32_t index);
    // A new misc item of the dialog's type at `point`.
    void create_misc_item(const vec3_t& point);
    // Moves point `k` of item `index` (point 0 for the single-point kinds) to `point`; with `settle`
    // a ground kind takes the ground's height there and the item tree is rebuilt.
    void move_misc_item_point(int32_t index, int32_t k, const vec3_t& point, bool settle);
    // Raises waypoint `k` of a mover or the point of a headquarters by `delta`: the new height; other
    // kinds are left alone and answer their point's height.
    float raise_misc_item(int32_t index, int32_t k, float delta);
    // Removes item `index`: the shown lists are emptied and every stored item number above it lowered.
    void remove_misc_item(int32_t index);
    // The property dialogs of free item `index` and of point `point` of misc item `index`: an applied
    // dialog rebuilds the item and marks the map modified ("Use as defaults" also keeps a free item's
    // choice for the next one).
    void free_item_properties(int32_t index);
    void misc_item_properties(int32_t index, int32_t point);
    // Places the brush's stamp on the found cell, or with `remove` removes the stamp there; false
    // (told why when placing) when nothing changed: a stamp too close to another on the same side, the
    // side's own ground shader, or a group of four full.
    bool check_stamps(bool remove);
    // The misc item the segment server's target marker shows, -1 none.
    int32_t current_item() const { return current_item_; }
    void set_current_item(int32_t item) { current_item_ = item; }

private:
    edit_ctrl_e& ctrl_;
    int32_t current_item_ = -1;
};
