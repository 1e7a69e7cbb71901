#pragma once
#include <cstdint>

#include "engine/vec.h"
#include "editor/edit_modes.h"

class edit_ctrl_e;

// Where the pointer is and what it holds (cleared on every mode and sub-mode change).
struct edit_pointer_t {
    // The point under the pointer, or the position of the object it snapped to.
    vec3_t ground{};
    // edit_pick_t of the picked object, the record it is (node, aux node, sign, free item or misc
    // item) and, for a misc item, its picked point (0 to 3); -1 none.
    int32_t picked_type = edit_pick_none;
    int32_t picked_item = -1;
    int32_t picked_point = -1;
    // The record held by a press (being moved, raised, turned), or the node the next edge begins at;
    // -1 none. While the start position is placed it is 1.
    int32_t held = -1;
    // 0 idle, 1 an edge has its first node.
    int32_t create_state = 0;
    // Button 4 held: the view follows the pointer; pointer and camera at the press.
    bool view_drag = false;
    float drag_x = 0.0f;
    float drag_y = 0.0f;
    vec3_t drag_camera;
    // Normalised pointer x and y at the last move.
    float last_x = 0.0f;
    float last_y = 0.0f;
};

// The object the height keys change: its kind (edit_pick_t), record and misc point; -1 none.
struct edit_height_target_t {
    int32_t index = -1;
    int32_t kind = edit_pick_none;
    int32_t point = -1;
};

// Editing with the pointer in the HUD's pointer area: presses, moves and releases by mode (create,
// move, raise, turn, remove, properties, brush), the height keys, and the HUD's hover text.
class edit_pointer_editing_t {
public:
    explicit edit_pointer_editing_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    void on_button_down(uint32_t button, uint8_t modifiers);
    void on_pointer_move(float x, float y, vec3_t& out_point);
    void on_button_up(uint32_t button);
    // Raises (dy > 0) or lowers the height target by dy.
    void step_height(int32_t dy);
    // The HUD text that names the road edge leaving the picked node while the pointer stays on it.
    void update_hover_text();
    // The pointer state and the height keys' target.
    edit_pointer_t& pointer() { return pointer_; }
    const edit_pointer_t& pointer() const { return pointer_; }
    edit_height_target_t& height_target() { return height_target_; }
    // Forgets what the pointer picked and holds (the mode or sub-mode changed).
    void clear_pick();

private:
    // A press in "New Item" mode: by sub-mode, a node and an edge, an aux edge or a prefab.
    void create_at_pointer();
    // Moves the system pointer onto the screen point where `point` is seen.
    void put_system_pointer_on(const vec3_t& point);

    edit_ctrl_e& ctrl_;
    edit_pointer_t pointer_;
    edit_height_target_t height_target_;
    // The HUD text names the edge under the pointer.
    bool hover_text_shown_ = false;
};
