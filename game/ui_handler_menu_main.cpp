/*
 * Runs the main menu over the shared menu background. A button found in main_menu_buttons opens
 * its window and hides the background's title overlay. Quit, the showroom and the two web page
 * buttons are routed by id, the web pages being handed to the shell. Showing and hiding the menu
 * shows and hides the background only when show_flag is 0.
 */
#include "game/ui_handler_menu_main.h"

#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/win32.h"
#include "common/engine_api.h"
#include "game/menu_shared.h"
#include "game/ui_handler_mbackground.h"

namespace {

// The maker's pages (product settings).
constexpr const char* web_pages[] = {"https://kavrenta.example/", "https://kavrenta.example/community/"};
// The show command "maximised" of the shell.
constexpr int show_maximised = 3;

// The windows the main menu's buttons open over the background.
constexpr menu_button_t main_menu_buttons[] = {
    {ui_handler_menu_main_t::new_game_id, menu_newgame_page},
    {ui_handler_menu_main_t::load_id, menu_load_page},
    {ui_handler_menu_main_t::options_id, menu_options_page},
    {ui_handler_menu_main_t::credits_id, {"menu", "credits", 2, "/ui/mcredits.esc"}},
};

}  // namespace

c_item_t* menu_background_window() { return menu_window("menu_bgr", "background", 48, "/ui/mbackground.esc"); }

void menu_background_overlay(const bool on)
{
    // A background window whose handler is of another type, or no window at all, leaves the
    // overlay as it is.
    if (auto* background = dynamic_cast<ui_handler_mbackground_t*>(window_handler(menu_background_window())))
        background->set_overlay_visible(on);
}

void menu_open_page(ui_handler_game_base_t& from, const menu_page_t& page)
{
    menu_open(from, page.group, page.name, page.number, page.script);
    menu_background_overlay(false);
}

void menu_open_web_page(const bool second)
{
    // The shell gets the engine's window as owner. `second` picks the second entry of web_pages,
    // otherwise the first.
    ShellExecuteA(reinterpret_cast<HWND>(api::hw_get_context()), "open", web_pages[second ? 1 : 0], nullptr, nullptr,
                  show_maximised);
}

void ui_handler_menu_main_t::on_wshow()
{
    c_item_t* background = menu_background_window();
    // The background is shown only when show_flag is 0. The overlay is switched on at every show,
    // since a page opened from here through menu_open_page hid it.
    if (background && show_flag == 0)
        ui_wshow(background, 0);
    menu_background_overlay(true);
    ui_handler_game_base_t::on_wshow();
}

void ui_handler_menu_main_t::on_whide()
{
    if (show_flag == 0)
        if (c_item_t* background = menu_background_window())
            ui_whide(background);
    ui_handler_game_base_t::on_whide();
}

bool ui_handler_menu_main_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    if (code != ui_action_pressed || !view)
        return false;
    // Buttons in the table are checked first, so their ids never reach the switch below.
    if (const menu_page_t* page = menu_button_page(main_menu_buttons, view->id)) {
        menu_open_page(*this, *page);
        return true;
    }
    switch (view->id) {
    case quit_id:
        api::cmd_execute("quit");
        return true;
    case showroom_id:
        menu_open(*this, "menu", "showroom", 0, "/ui/showroom.esc");
        return true;
    case web_page_id:
    case second_web_page_id:
        menu_open_web_page(view->id == second_web_page_id);
        return false;
    default:
        return false;
    }
}
