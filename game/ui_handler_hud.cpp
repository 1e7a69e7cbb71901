/*
 * Drives the main HUD's message lines, its trailer-lost notice, and its money and prestige texts.
 * push_message moves the newest line into the older slot and restarts message_timer. handler
 * counts that timer through the hold, scrolls a real message up and fades the older line, writing
 * the lines out through show_lines. start_notice sets notice_timer, which handler runs down.
 * pre_wdraw rewrites a figure's component only when the figure changed.
 */
#include "game/ui_handler_hud.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/cache.h"
#include "engine/evalue.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "common/game_bridge.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "common/hud_components.h"
#include "game/markup_alpha.h"
#include "game/economy/economy_ctrl.h"

void ui_handler_hud_t::show_lines()
{
    // The component takes all three lines as one value split by "|", older line first.
    const std::string value = std::string(older_line) + "|" + newest_line + "|" + shadow_line;
    if (ui_view_t* lines = ui_window_component(window, main_hud_pager_lines))
        evalue_set(lines, "value", 0, value.substr(0, 4095).c_str());
}

void ui_handler_hud_t::push_message(const char* text)
{
    // The older line takes the newest one with its colour tag, and its alpha is then lowered to
    // older_alpha.
    std::snprintf(older_line, sizeof older_line, "%s", newest_line);
    message_timer = message_hold;
    std::snprintf(newest_line, sizeof newest_line, "<color value=FFFFFFFF>%s", text ? text : "");
    std::snprintf(shadow_line, sizeof shadow_line, "<color value=FF000000>%s", text ? text : "");
    set_markup_alpha(older_alpha, older_line, sizeof older_line, false);
    set_markup_alpha(0xff, newest_line, sizeof newest_line, false);
    set_markup_alpha(0xff, shadow_line, sizeof shadow_line, true);
    show_lines();
}

void ui_handler_hud_t::start_notice()
{
    notice_timer = notice_time;
    if (ui_view_t* notice = ui_window_component(window, main_hud_notice))
        notice->show(true);
}

void ui_handler_hud_t::on_wshow()
{
    push_message("");
    ui_handler_t::on_wshow();
    if (ui_view_t* notice = ui_window_component(window, main_hud_notice))
        notice->show(false);
}

void ui_handler_hud_t::show_text(const int32_t id, const char* text)
{
    ui_view_t* const view = ui_window_component(window, id);
    if (!view)
        return;
    // A template text (and a gauge) shows its "value": its "text" is the markup the template makes of
    // that value, which the template's next dressing would replace.
    evalue_set(view, evalue_find(view->get_evalue_root(), "value") ? "value" : "text", 0, text);
}

void ui_handler_hud_t::pre_wdraw()
{
    ui_handler_t::pre_wdraw();
    game_bridge_t* const bridge = get_game_bridge();
    const auto* const economy = bridge ? dynamic_cast<const economy_ctrl_e*>(bridge->economy().resolve()) : nullptr;
    if (!economy)
        return;
    const int32_t money = economy->accounts().money_on_show();
    // money_written_ is empty until the first draw with an economy, so that draw always writes the
    // money.
    if (money_written_ != money) {
        money_written_ = money;
        char text[128];
        format_money(money, text, sizeof text, 0xFFFFFFFFu);
        show_text(main_hud_money, text);
    }
    const float prestige = economy->accounts().prestige_on_show();
    if (prestige_written_ != prestige) {
        prestige_written_ = prestige;
        char text[64];
        // Prestige is multiplied by 0.01 and 5 before printing, so 200 prints as 10.000000.
        std::snprintf(text, sizeof text, "%f", static_cast<double>(prestige * 0.01f * 5.0f));
        show_text(main_hud_prestige, text);
    }
}

void ui_handler_hud_t::handler()
{
    ui_handler_t::handler();
    if (current_world_paused())
        return;
    const float dt = api::sys_get_lastdelta();
    if (notice_timer > 0.0f) {
        notice_timer -= dt;
        // Ending exactly on 0 ends the notice too, or it would stay shown with nothing left to run.
        if (notice_timer <= 0.0f) {
            notice_timer = 0.0f;
            if (ui_view_t* notice = ui_window_component(window, main_hud_notice))
                notice->show(false);
        } else if (notice_timer < notice_fade) {
            // The alpha is the share left of the 3-second fade, times 255. With 1.5 seconds left
            // this gives 127.5, which rounds to 128. It fills the leading hex digits of both
            // colours. Before the fade starts, the notice keeps the window's own text.
            const int alpha = static_cast<int>(std::nearbyint(notice_timer * 0.33333334f * 255.0f));
            char text[4096];
            std::snprintf(text, sizeof text,
                          "<offset vshift=3 hshift=3><align hstyle=center vstyle=center><color value=%02x000000><font "
                          "@@__fnt_big@@ type=2>@@ui_trailer_lost@@ !</font></align><ret><align hstyle=center "
                          "vstyle=center><color value=%02x0000FF><font @@__fnt_big@@>@@ui_trailer_lost@@ "
                          "!</font></align>",
                          alpha, alpha);
            if (ui_view_t* notice = ui_window_component(window, main_hud_notice))
                evalue_set(notice, "text", 0, text);
        }
    }
    // During the hold the lines stay as they are. Once the timer reaches 0 it jumps to fade_time,
    // and the next frame chooses between scrolling and fading.
    if (message_timer < 0.0f) {
        message_timer += dt;
        if (message_timer >= 0.0f)
            message_timer = fade_time;
        return;
    }
    if (message_timer <= 0.0f)
        return;
    // A newest line longer than its bare colour tag holds a real message. That message scrolls up
    // to the older slot and a new hold starts over an empty newest line.
    if (std::strlen(newest_line) > empty_line_length) {
        push_message("");
        return;
    }
    message_timer -= dt;
    if (message_timer <= 0.0f) {
        message_timer = 0.0f;
        push_message("");
    }
    // The older line's alpha falls with the timer: 3 seconds left gives 3 × 42.666668 = 128, and
    // 1.5 seconds gives 64. At 0 the lines are emptied and a new hold begins.
    const int alpha = std::max(0, static_cast<int>(std::nearbyint(message_timer * fade_factor)));
    set_markup_alpha(alpha, older_line, sizeof older_line, false);
    show_lines();
}
