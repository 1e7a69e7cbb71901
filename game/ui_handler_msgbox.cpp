/*
 * Fills and runs the shared message box. build_buttons writes the title, text and look and shows
 * the buttons of the chosen set. Showing the box switches sounds to the menus and, when the pause
 * flag was given, unbinds the game keys and pauses the world; hiding undoes the pause part under
 * the same flag. A pressed button or Enter stores the answer in msgbox_state and hides the box,
 * and the hide clears only the open bit.
 */
#include "game/ui_handler_msgbox.h"

#include "engine/cache.h"
#include "engine/ui_window.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/ui_event.h"
#include "common/c_item_ops.h"
#include "common/engine_api.h"
#include "common/sound_tags.h"
#include "common/world_pause.h"
#include "game/game_keys.h"
#include "common/ui_find_component.h"

namespace {

// Sets property `name` of component `id` of `window` by name; a missing component is left alone.
void set_property(ui_view_t* window, const int id, const char* name, const char* value)
{
    c_item_t* item = ui_find_component(window, id, false);
    // The component is locked for the write and released only when the lock succeeded.
    if (auto* view = static_cast<ui_view_t*>(c_item_lock(item))) {
        evalue_set(view, name, 0, value);
        c_item_release(item);
    }
}

// Shows button `id` with `label`, or hides it when `label` is null.
void set_button(ui_view_t* window, const int id, const char* label)
{
    c_item_t* item = ui_find_component(window, id, false);
    if (auto* view = static_cast<ui_view_t*>(c_item_lock(item))) {
        if (label)
            evalue_set(view, "value", 0, label);
        view->show(label != nullptr);
        c_item_release(item);
    }
}

}  // namespace

void ui_handler_msgbox_t::build_buttons(const char* title, const char* text, uint32_t set, const uint8_t pause)
{
    // pause_flag is stored before the lock, so it holds even when the window cannot be locked.
    pause_flag = pause;
    auto* box = static_cast<ui_view_t*>(c_item_lock(window));
    if (!box)
        return;
    set_property(box, 100, "value", title ? title : "");
    set_property(box, 110, "value", text ? text : "");
    set_property(box, 200, "look", (set & set_second_look) ? "6" : "5");
    // The look bit is stripped so the set can be compared exactly: set_yes_no with the look bit
    // still matches set_yes_no.
    set &= ~set_second_look;
    // Two-answer sets use the outer buttons with the middle one hidden; the close set uses only
    // the middle one. Any other set leaves the buttons as they were.
    if (set == set_ok_cancel || set == set_yes_no) {
        set_button(box, 10, set == set_ok_cancel ? "@@ui_ok@@" : "@@ui_yes@@");
        set_button(box, 20, nullptr);
        set_button(box, 30, set == set_ok_cancel ? "@@ui_cancel@@" : "@@ui_no@@");
    } else if (set == set_close) {
        set_button(box, 10, nullptr);
        set_button(box, 20, "@@ui_close@@");
        set_button(box, 30, nullptr);
    }
    c_item_release(window);
}

namespace {

// Whether the box's Close button is shown.
bool close_shown(c_item_t* window)
{
    auto* box = static_cast<ui_view_t*>(c_item_lock(window));
    if (!box)
        return false;
    c_item_t* item = ui_find_component(box, ui_handler_msgbox_t::middle_button_id, false);
    const auto* button = item ? static_cast<const ui_view_t*>(item->object) : nullptr;
    const bool shown = button && button->visible;
    c_item_release(window);
    return shown;
}

}  // namespace

void ui_handler_msgbox_t::on_wshow()
{
    sound_to_menus();
    ui_pshow(0);
    ui_handler_game_base_t::on_wshow();
    // Only a box built with the pause flag takes the game keys and pauses the world.
    if (pause_flag) {
        game_keys_unbind();
        current_world_pause(true, false);
    }
    // Assigning state_open also clears any answer left from the box before.
    msgbox_state = state_open;
}

void ui_handler_msgbox_t::on_whide()
{
    if (pause_flag) {
        game_keys_bind();
        current_world_pause(false, false);
    }
    ui_handler_game_base_t::on_whide();
    // Only the open bit is cleared, so the answer set by handle survives the hide.
    msgbox_state &= ~state_open;
}

bool ui_handler_msgbox_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    if (code == ui_action_pressed) {
        const int id = view ? view->id : 0;
        const uint32_t answer = id == first_button_id    ? state_first
                                : id == middle_button_id ? state_middle
                                : id == third_button_id  ? state_third
                                                         : 0;
        // Presses on any other view, or with no view, are ignored.
        if (!answer)
            return false;
        msgbox_state = answer;
        ui_whide(window);
        return true;
    }
    if (code != ui_action_key_up || !param)
        return false;
    const uint16_t key = static_cast<const ui_key_param_t*>(param)->key;
    if (key == ui_key_enter) {
        // Enter picks Close when it is shown, otherwise the first button.
        msgbox_state = close_shown(window) ? state_middle : state_first;
        ui_whide(window);
        return true;
    }
    if (key == ui_key_escape) {
        // Escape closes only a box that shows Close, leaving no answer bits since show assigned
        // state_open. A two-answer box swallows Escape and stays open.
        if (close_shown(window))
            ui_whide(window);
        return true;
    }
    return false;
}
