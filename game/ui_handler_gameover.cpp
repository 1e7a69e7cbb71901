/*
 * Runs the game-over window. On showing it reads the career's game-over reason and fills the high
 * score list, passing a won game's time. It switches the bridge to game-over mode, moves keys and
 * sound to the menu, pauses the world and sets the title and message for the reason. Its buttons
 * quit, or switch to the shared new-game or load menu window and mark the handler as leaving.
 */
#include "game/ui_handler_gameover.h"

#include <cmath>

#include "engine/cache.h"
#include "engine/def_obj.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/game_context.h"
#include "common/sound_tags.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "game/game_keys.h"
#include "game/highscores.h"
#include "game/menu_shared.h"
#include "ui/components/ui_comp_list.h"

namespace {

economy_ctrl_e* current_economy()
{
    game_bridge_t* bridge = get_game_bridge();
    // The result is null without a bridge or when the resolved economy entity is not an
    // economy_ctrl_e.
    return bridge ? dynamic_cast<economy_ctrl_e*>(bridge->economy().resolve()) : nullptr;
}

// The scenario's time limit as the won game's time is counted from it, 1000 seconds without one.
float won_time(const economy_ctrl_e& economy)
{
    float limit = 1000.0f;
    const def_obj_t* context = game_context_get();
    const char* scenario = context ? context->get_value("scenario_def") : nullptr;
    if (scenario && scenario[0]) {
        float read = 0.0f;
        const std::string path = std::string("/defs/scenarios/") + scenario;
        // The economy reported a limit that is no usable number when it read the scenario.
        if (def_read_real(path.c_str(), "scenario", "time_limit", read) && std::isfinite(read) && read > 0.0f)
            limit = read;
    }
    // The limit is scaled by level: level 0 gives a factor of 1.2, level 1 gives 1.1 and level 2
    // gives 1.0. For example, a limit of 1000 at level 0 with 300 seconds left gives 1200 - 300 =
    // 900.
    return limit * (static_cast<float>(2 - economy.book().career().level) * 0.1f + 1.0f) -
           economy.book().career().time_left;
}

}  // namespace

void ui_handler_gameover_t::on_wshow()
{
    // The flag is cleared on every show and set again only when a button switches to another menu.
    leaving = 0;
    economy_ctrl_e* economy = current_economy();
    const int32_t reason = economy ? economy->book().career().game_over_reason : 0;
    if (auto* scores = dynamic_cast<ui_comp_list_t*>(ui_window_component(window, scores_id))) {
        // Only a won reason together with an existing economy counts as a win; any other case
        // passes a time of 0.
        const bool won = reason == reason_won && economy;
        gameover_highscores(*scores, economy, won, won ? won_time(*economy) : 0.0f,
                            economy ? economy->book().companies()[0].name : "");
    }
    if (game_bridge_t* bridge = get_game_bridge())
        bridge->set_mode_game_over();
    game_keys_unbind();
    api::snd_disable_tag(game_sound_tag);
    api::snd_enable_tag(menu_sound_tag, 0);
    ui_pshow(0);
    ui_handler_game_base_t::on_wshow();
    // Only a running world is paused here, and on_whide does not resume it.
    if (!current_world_paused())
        current_world_pause(true, false);
    const char* title = nullptr;
    const char* message = nullptr;
    // A reason outside these three leaves both pointers null, so neither component is changed.
    if (reason == reason_time_limit) {
        title = "@@ui_game_over@@";
        message = "@@ui_time_limit_hit@@";
    } else if (reason == reason_wrong_delivery) {
        title = "@@ui_game_over@@";
        message = "@@ui_wrong_delivery@@";
    } else if (reason == reason_won) {
        title = "@@ui_congratulations@@";
        message = "@@ui_cargo_on_time@@";
    }
    if (ui_view_t* view = title ? ui_window_component(window, title_id) : nullptr)
        evalue_set(view, "value", 0, title);
    if (ui_view_t* view = message ? ui_window_component(window, message_id) : nullptr)
        evalue_set(view, "value", 0, message);
}

void ui_handler_gameover_t::on_whide()
{
    game_keys_bind();
    ui_handler_game_base_t::on_whide();
}

bool ui_handler_gameover_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    // Anything other than a press on a view returns false after the base handler has seen it.
    if (code != ui_action_pressed || !view)
        return false;
    if (view->id == quit_id) {
        api::cmd_execute("quit");
        return true;
    }
    const menu_page_t* const page =
        view->id == new_game_id ? &menu_newgame_page : (view->id == load_id ? &menu_load_page : nullptr);
    if (!page)
        return false;
    c_item_t* const target = menu_window(page->group, page->name, page->number, page->script);
    // leaving is set before the switch, so it is already 1 while the switch runs; the flag value
    // passed to switch_window is used as it stands.
    leaving = 1;
    switch_window(target, 0x20000000);
    return true;
}
