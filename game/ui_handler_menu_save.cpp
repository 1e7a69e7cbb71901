/*
 * Handles the save menu. A name comes from the name line, from a list selection copied into it, or
 * from an activated item; it is then checked, turned into a path and written. An existing file is
 * not written at once but waits behind a yes/no question, and a confirmed answer reaches
 * overwrite_confirmed. Escape, Enter and the buttons are routed in handle, and the menu closes
 * only after a write succeeds.
 */
#include "game/ui_handler_menu_save.h"

#include "engine/cache.h"
#include "engine/ui_action.h"
#include "engine/ui_event.h"
#include "engine/ui_window.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "common/save_game_calls.h"
#include "common/ui_find_component.h"
#include "game/menu_shared.h"
#include "game/msgbox.h"
#include "game/ui_handler_msgbox.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_editline.h"

namespace {

// The name line of the save menu's window, or null.
ui_editline_t* name_line(c_item_t* window)
{
    return dynamic_cast<ui_editline_t*>(ui_window_component(window, savegame_menu_t::name_id));
}

}  // namespace

void ui_handler_menu_save_t::on_wshow()
{
    // pending is cleared before the base show, so no question left from an earlier opening counts
    // as waiting.
    pending = 0;
    savegame_menu_t::on_wshow();
    // The name line takes the keys at once: the player types a name, or Enter and Escape, without
    // clicking the line first, as the menu's keys come from it.
    if (ui_editline_t* const line = name_line(window))
        if (ui_window_t* const owner = line->window())
            owner->focus(line);
}

bool ui_handler_menu_save_t::write_save(const std::string& path)
{
    if (save_game_write_current(path.c_str()))
        return true;
    msgbox_open("@@ui_error@@", "@@ui_save_failed@@", ui_handler_msgbox_t::set_close, 0);
    return false;
}

bool ui_handler_menu_save_t::menu_save_game(const char* name)
{
    const ui_editline_t* line = name_line(window);
    // A null name means the typed name, which is empty without a name line. An empty name returns
    // false without any message.
    const std::string chosen = name ? std::string(name) : std::string(line ? line->text() : "");
    if (chosen.empty())
        return false;
    if (!savegame_name_valid(chosen.c_str())) {
        msgbox_open("@@ui_error@@", "@@ui_wrong_character@@", ui_handler_msgbox_t::set_close, 0);
        return false;
    }
    const std::string path = save_path(chosen);
    // A valid name that still gives no path gets the same message as a wrong character.
    if (path.empty()) {
        msgbox_open("@@ui_error@@", "@@ui_wrong_character@@", ui_handler_msgbox_t::set_close, 0);
        return false;
    }
    // The file is opened only to test whether it exists. A negative result means no save of that
    // name, so it is written at once; otherwise the handle is closed again.
    const int existing = api::vfs_open(path.c_str(), 0, 0);
    if (existing < 0)
        return write_save(path);
    api::vfs_close(existing);
    msgbox_open("@@ui_warning@@", "@@ui_overwrite@@", ui_handler_msgbox_t::set_yes_no, 0);
    // The path is kept for overwrite_confirmed, and deleting is cleared since the open question is
    // about overwriting. Returning false keeps the menu open while the question is asked.
    pending_path = path;
    pending = 1;
    deleting = 0;
    return false;
}

void ui_handler_menu_save_t::overwrite_confirmed()
{
    if (write_save(pending_path))
        menu_back(*this);
}

void ui_handler_menu_save_t::save_and_close(const char* name)
{
    if (menu_save_game(name))
        menu_back(*this);
}

bool ui_handler_menu_save_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    // Escape and Enter come from released keys and are checked before any view test, so they work
    // while the name line has the keys.
    if (code == ui_action_key_up && param) {
        const uint16_t key = static_cast<const ui_key_param_t*>(param)->key;
        if (key == ui_key_escape) {
            menu_back(*this);
            return true;
        }
        if (key == ui_key_enter) {
            save_and_close(nullptr);
            return true;
        }
        return false;
    }
    if (!view || view->id == 0)
        return false;
    if (code == ui_action_item_selected && view->id == list_id && param) {
        // Selecting a save only copies its name into the line; activating it saves and closes at
        // once.
        if (ui_editline_t* line = name_line(window))
            line->set_text(static_cast<const ui_list_param_t*>(param)->text, false);
        return false;
    }
    if (code == ui_action_item_activated && view->id == list_id && param) {
        save_and_close(static_cast<const ui_list_param_t*>(param)->text);
        return true;
    }
    if (code != ui_action_pressed)
        return false;
    switch (view->id) {
    case action_id:
    case name_id:  // Enter accepted in the name line
        save_and_close(nullptr);
        return true;
    case delete_id:
        menu_delete_save();
        return true;
    case back_id:
        menu_back(*this);
        return true;
    default:
        return false;
    }
}
