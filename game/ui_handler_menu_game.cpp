/*
 * Runs the in-game menu over the menu background. on_wshow and on_whide switch the background, the
 * sound and the world's pause permission together. on_whide restores them only while show_flag is
 * 0. The quit button opens a yes/no message box and sets quit_asked; handler then polls the box
 * each frame until it closes, and quits on the box's first button. The other buttons open pages
 * from game_menu_buttons or run commands.
 */
#include "game/ui_handler_menu_game.h"

#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/sound_tags.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "game/game_keys.h"
#include "game/menu_shared.h"
#include "game/msgbox.h"
#include "game/ui_handler_menu_main.h"
#include "game/ui_handler_msgbox.h"

namespace {

// The windows the in-game menu's buttons open over the background.
constexpr menu_button_t game_menu_buttons[] = {
    {ui_handler_menu_game_t::new_game_id, menu_newgame_page},
    {ui_handler_menu_game_t::load_id, menu_load_page},
    {ui_handler_menu_game_t::save_id, {"menu", "save", 1, "/ui/msave.esc"}},
    {ui_handler_menu_game_t::options_id, menu_options_page},
};

bool in_preview()
{
    const game_bridge_t* bridge = get_game_bridge();
    return bridge && bridge->mode() == game_mode_preview;
}

}  // namespace

void ui_handler_menu_game_t::on_wcreate()
{
    quit_asked = 0;
    ui_handler_game_base_t::on_wcreate();
}

void ui_handler_menu_game_t::on_wshow()
{
    quit_asked = 0;
    if (show_flag == 0)
        if (c_item_t* background = menu_background_window()) {
            // Showing the background brings it to the front: the menu goes back in front of it, or the
            // background would take the pointer's clicks.
            ui_wshow(background, 0);
            ui_wshow(window, 0);
        }
    menu_background_overlay(true);
    ui_handler_game_base_t::on_wshow();
    game_keys_bind();
    sound_to_menus();
    // While the menu is up the world may not be paused; on_whide gives that permission back only
    // when show_flag is 0.
    current_world_allow_pause(false);
    if (ui_view_t* exit = ui_window_component(window, exit_id))
        exit->show(in_preview());
}

void ui_handler_menu_game_t::on_whide()
{
    const bool closing = show_flag == 0;
    if (closing) {
        sound_to_game();
        if (c_item_t* background = menu_background_window())
            ui_whide(background);
    }
    ui_handler_game_base_t::on_whide();
    if (closing)
        current_world_allow_pause(true);
}

void ui_handler_menu_game_t::handler()
{
    if (quit_asked) {
        // The box is polled until state_open clears, and the game keys come back however it
        // closed.
        const uint32_t state = msgbox_get();
        if (!(state & ui_handler_msgbox_t::state_open)) {
            quit_asked = 0;
            game_keys_bind();
            if (state & ui_handler_msgbox_t::state_first) {
                // show_flag is set to 1 before quitting, so a later on_whide skips giving the game
                // sound back and hiding the background.
                show_flag = 1;
                api::cmd_execute("quit");
            }
        }
    }
    ui_handler_game_base_t::handler();
}

bool ui_handler_menu_game_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    if (code != ui_action_pressed || !view)
        return false;
    if (const menu_page_t* page = menu_button_page(game_menu_buttons, view->id)) {
        // The game keys are taken away before a page opens over the menu.
        game_keys_unbind();
        menu_open_page(*this, *page);
        return true;
    }
    switch (view->id) {
    case resume_id:
        api::cmd_execute("game_menu");
        return true;
    case quit_id:
        game_keys_unbind();
        msgbox_open("@@ui_warning@@", "@@ui_really_quit@@", ui_handler_msgbox_t::set_yes_no, 0);
        // The answer is read in handler, which polls the message box each frame.
        quit_asked = 1;
        return false;
    case web_page_id:
    case second_web_page_id:
        menu_open_web_page(view->id == second_web_page_id);
        return false;
    case exit_id:
        if (in_preview())
            api::cmd_execute("exit");
        return true;
    default:
        return false;
    }
}
