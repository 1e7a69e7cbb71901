/*
 * Runs the call-911 window. On showing it switches sound and keys to the menu, pauses a running
 * game and shows the rescue price from the economy. Calling asks the player's avatar for a repair,
 * and closing in either way hides the window. on_whide restores the game's sound and keys and
 * resumes only a pause this window made.
 */
#include "game/ui_handler_call911.h"

#include <cstdio>

#include "common/sound_tags.h"
#include "common/ui_key_let_go.h"
#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/ui_event.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "common/game_bridge.h"
#include "common/rescue.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "game/economy/economy_ctrl.h"
#include "game/game_keys.h"

void ui_handler_call911_t::on_wshow()
{
    game_keys_unbind();
    api::snd_disable_tag(game_sound_tag);
    api::snd_enable_tag(menu_sound_tag, 0);
    ui_pshow(0);
    ui_handler_game_base_t::on_wshow();
    paused_world = 0;
    // The world is paused only when a bridge exists and the world is not already paused;
    // paused_world then records whether this show's pause took effect.
    if (get_game_bridge() && !current_world_paused()) {
        current_world_pause(true, false);
        paused_world = current_world_paused() ? 1 : 0;
    }
    game_bridge_t* bridge = get_game_bridge();
    const auto* economy = bridge ? dynamic_cast<economy_ctrl_e*>(bridge->economy().resolve()) : nullptr;
    char cost[64] = "";
    // Without an economy the message shows the formatted price 0.
    format_money(economy ? economy->call911_cost() : 0, cost, sizeof cost, 0xFFFFFFFF);
    char text[128];
    std::snprintf(text, sizeof text, "@@ui_cal911_message1@@ %s", cost);
    if (ui_view_t* message = ui_window_component(window, message_id))
        evalue_set(message, "value", 0, text);
}

void ui_handler_call911_t::on_whide()
{
    ui_handler_game_base_t::on_whide();
    sound_to_game();
    ui_pshow(-1);
    if (paused_world)
        current_world_pause(false, false);
    game_keys_bind();
}

bool ui_handler_call911_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    const bool enter = ui_key_let_go(code, param, ui_key_enter);
    const bool escape = ui_key_let_go(code, param, ui_key_escape);
    if (enter || (code == ui_action_pressed && view && view->id == call_id)) {
        game_bridge_t* bridge = get_game_bridge();
        // Without a bridge the handle is empty, so get() is null and no repair is requested, but
        // the window still closes.
        const held_part_t<rescue_owner_t> truck(bridge ? bridge->avatar() : entity_handle_t{});
        if (truck.get())
            truck.get()->call911_repair();
        ui_whide(window);
        // The call returns true only for Enter; a press of the call button acts but returns false.
        // The same pattern applies to Escape and cancel below.
        return enter;
    }
    if (escape || (code == ui_action_pressed && view && view->id == cancel_id)) {
        ui_whide(window);
        return escape;
    }
    return false;
}
