/*
 * Keeps the truck shop's paint in step with a colour picker. Showing loads the selected truck's
 * paint into the picker. Each frame, a new pick is previewed on the shop. An answer either hands
 * the picker's colour to the shop or asks the shop to cancel the paint. Every step looks up the
 * shop page and the picker again and does nothing when either is missing. Colours change byte
 * order between the two through picker_word and paint_rgb.
 */
#include "screens/ui_handler_dialog_color.h"

#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_window.h"
#include "common/game_bridge.h"
#include "game/menu_shared.h"
#include "screens/dialog_answer.h"
#include "ui/components/ui_comp_color_pick.h"
#include "screens/notebook/ui_handler_screen_trucks.h"
#include "screens/options/options_controls.h"

uint32_t ui_handler_dialog_color_t::picker_word(const uint32_t rgb)
{
    // Red and blue swap places and alpha is set full: 0x112233 becomes 0xFF332211.
    return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

uint32_t ui_handler_dialog_color_t::paint_rgb(const uint32_t word)
{
    // The inverse, with the alpha byte dropped: 0xFF332211 and 0x00332211 both give 0x112233.
    return (word & 0xFFu) << 16 | (word & 0xFF00u) | (word >> 16 & 0xFFu);
}

void ui_handler_dialog_color_t::on_wcreate()
{
    ui_handler_game_base_t::on_wcreate();
    target = target_trucks;
}

void ui_handler_dialog_color_t::on_wshow()
{
    ui_handler_game_base_t::on_wshow();
    ui_handler_screen_trucks_t* const page = shop();
    ui_comp_color_pick_t* const pick = picker();
    if (!page || !pick)
        return;
    pick->set_color(picker_word(page->get_paint_color()));
    // The flag is cleared after loading, so that handler only previews picks made from here on.
    pick->picked = 0;
}

void ui_handler_dialog_color_t::handler()
{
    ui_handler_game_base_t::handler();
    ui_comp_color_pick_t* const pick = picker();
    if (!pick || !pick->picked)
        return;
    // The flag is cleared before previewing, so each pick is previewed once.
    pick->picked = 0;
    preview();
}

bool ui_handler_dialog_color_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    const dialog_answer_t answer = dialog_answer(view, code, param, ok_id, cancel_id);
    if (!answer.answered)
        return false;
    // Esc puts the stored paint back at once, as Cancel does.
    if (answer.yes)
        apply();
    else
        cancel();
    ui_whide(window);
    // True only when a key gave the answer; an answer by button press returns false.
    return answer.by_key;
}

ui_handler_screen_trucks_t* ui_handler_dialog_color_t::shop() const
{
    // With any other target every lookup fails, so apply, cancel and preview do nothing.
    if (target != target_trucks)
        return nullptr;
    game_bridge_t* const bridge = get_game_bridge();
    return dynamic_cast<ui_handler_screen_trucks_t*>(bridge ? window_handler(bridge->find_window("notebook", "trucks"))
                                                            : nullptr);
}

ui_comp_color_pick_t* ui_handler_dialog_color_t::picker() const
{
    return dynamic_cast<ui_comp_color_pick_t*>(page_view(*this, picker_id));
}

void ui_handler_dialog_color_t::apply()
{
    ui_handler_screen_trucks_t* const page = shop();
    const ui_comp_color_pick_t* const pick = picker();
    if (page && pick)
        page->apply_paint_color(paint_rgb(pick->get_color()));
}

void ui_handler_dialog_color_t::cancel()
{
    if (ui_handler_screen_trucks_t* const page = shop())
        page->cancel_paint();
}

void ui_handler_dialog_color_t::dismiss()
{
    const auto* const shown =
        window && (window->class_flags & ui_class_window) ? static_cast<const ui_window_t*>(window->object) : nullptr;
    if (!shown || !shown->visible)
        return;
    cancel();
    ui_whide(window);
}

void ui_handler_dialog_color_t::preview()
{
    ui_handler_screen_trucks_t* const page = shop();
    const ui_comp_color_pick_t* const pick = picker();
    if (page && pick)
        page->preview_paint_color(paint_rgb(pick->get_color()));
}
