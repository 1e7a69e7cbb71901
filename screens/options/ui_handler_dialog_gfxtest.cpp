/*
 * Runs the modal test shown after a video mode switch. on_wshow restarts the countdown, and
 * handler takes each frame's delta from it while the window is visible, showing the rounded
 * seconds left. The keep button, the revert button, Esc and the countdown running out each end in
 * finish. finish hides the dialog and hands the answer to the graphics options page, found through
 * the game bridge, as keep_mode or revert_mode.
 */
#include "screens/options/ui_handler_dialog_gfxtest.h"

#include <cmath>
#include <cstdio>

#include "common/ui_key_let_go.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "game/menu_shared.h"
#include "screens/options/options_controls.h"
#include "screens/options/ui_handler_menu_options1.h"

namespace {

// Set once the countdown has reverted, so that no second revert follows while the window closes.
constexpr float countdown_spent = 999999.0f;
// Key code of Esc.
constexpr int gfxtest_escape_key = 1;

}  // namespace

void ui_handler_dialog_gfxtest_t::on_wshow()
{
    ui_handler_game_base_t::on_wshow();
    remaining = countdown_seconds;
}

void ui_handler_dialog_gfxtest_t::handler()
{
    ui_handler_game_base_t::handler();
    const auto* own = window ? static_cast<const ui_view_t*>(window->object) : nullptr;
    // A hidden dialog does not count down.
    if (!own || !own->is_visible())
        return;
    remaining -= api::sys_get_lastdelta();
    if (remaining <= 0.0f) {
        // Set far above zero so the frames before the window is hidden cannot revert a second
        // time.
        remaining = countdown_spent;
        finish(false);
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "@@ui_reverting_in@@ : %d @@ui_sec@@",
                  static_cast<int>(std::nearbyint(remaining)));
    page_set_text(*this, countdown_id, text);
}

bool ui_handler_dialog_gfxtest_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    // The base handler runs first; then the keep button keeps the mode and the revert button
    // undoes it.
    if (code == ui_action_pressed && view && (view->id == keep_id || view->id == revert_id)) {
        finish(view->id == keep_id);
        return false;
    }
    if (ui_key_let_go(code, param, gfxtest_escape_key)) {
        finish(false);
        return true;
    }
    return false;
}

void ui_handler_dialog_gfxtest_t::finish(const bool keep)
{
    ui_whide(window);
    game_bridge_t* bridge = get_game_bridge();
    auto* page = dynamic_cast<ui_handler_menu_options1_t*>(
        bridge ? window_handler(bridge->find_window("menu", "options1")) : nullptr);
    if (!page)
        return;
    if (keep)
        page->keep_mode();
    else
        page->revert_mode();
}
