/*
 * Builds the driver dialog's list from the economy's driver table each time the window shows,
 * filtered by mode. on_wshow reads mode and excluded_driver, so set_mode must come before showing
 * for the list and the button label to match. Each row keeps the driver's table index as its data.
 * On confirm, that index goes to the trucks page as a hire or, with excluded_driver, as a swap.
 */
#include "screens/ui_handler_dialog_driver.h"

#include <cstdio>

#include "engine/ui.h"
#include "common/format.h"
#include "common/game_bridge.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "game/menu_shared.h"
#include "screens/dialog_answer.h"
#include "ui/components/ui_comp_list.h"
#include "screens/notebook/ui_handler_screen_trucks.h"
#include "screens/options/options_controls.h"

namespace {

// Whether driver `index` may be chosen in `mode`.
bool eligible(const driver_t& driver, const int32_t index, const int32_t mode, const int32_t excluded,
              const int32_t first_truck_driver)
{
    // In both modes, a driver with the flag from driver_unknown_bit(0) or with the excluded index
    // is never offered.
    if ((driver.flags & driver_unknown_bit(0)) || index == excluded)
        return false;
    // Hire offers only drivers of no company (-1) who are not the player.
    if (mode == ui_handler_dialog_driver_t::mode_hire)
        return driver.company == -1 && !(driver.flags & driver_is_player);
    // Swap offers only drivers of company 0, leaving out the driver of its first truck.
    return driver.company == 0 && index != first_truck_driver;
}

}  // namespace

void ui_handler_dialog_driver_t::on_wcreate()
{
    ui_handler_game_base_t::on_wcreate();
    mode = mode_hire;
}

void ui_handler_dialog_driver_t::set_mode(const int32_t new_mode, const int32_t excluded)
{
    mode = new_mode;
    excluded_driver = excluded;
    page_set_text(*this, confirm_id, mode == mode_hire ? "@@ui_hire@@" : "@@ui_swap@@");
}

void ui_handler_dialog_driver_t::on_wshow()
{
    ui_handler_game_base_t::on_wshow();
    ui_comp_list_t* const list = page_list(*this, list_id);
    game_bridge_t* const bridge = get_game_bridge();
    const auto* const economy = bridge ? dynamic_cast<economy_ctrl_e*>(bridge->economy().resolve()) : nullptr;
    if (list && economy)
        fill_list(*economy, mode, excluded_driver, *list);
}

void ui_handler_dialog_driver_t::fill_list(const economy_ctrl_e& economy, const int32_t mode, const int32_t excluded,
                                           ui_comp_list_t& list)
{
    list.clear();
    // The player's own truck (slot 0) keeps its driver; an empty slot 0 excludes nobody.
    const int32_t first_truck = economy.book().companies()[0].trucks[0];
    // When slot 0 holds no fleet truck, -1 is used, and no table index matches it.
    const int32_t first_truck_driver = economy.book().fleet().trucks().has(first_truck)
                                           ? economy.book().fleet().trucks()[static_cast<size_t>(first_truck)].owner
                                           : -1;
    // The company's reach, from nearest of its prestige, decides below which rows stay selectable.
    const int32_t reach = nearest(economy.book().companies()[0].prestige);
    for (size_t i = 0; i < economy.book().drivers().size(); ++i) {
        const driver_t& driver = economy.book().drivers()[i];
        if (!eligible(driver, static_cast<int32_t>(i), mode, excluded, first_truck_driver))
            continue;
        char images[512];
        char name[128];
        int32_t prestige = 0;
        driver_def_string(driver.name, "imgs", images, sizeof images);
        driver_def_string(driver.name, "name", name, sizeof name);
        driver_def_int(driver.name, "prestige", prestige);
        char salary[128];
        format_money(driver.salary, salary, sizeof salary, 0xFFFFFFFFu);
        char label[ui_comp_list_t::row_markup_size];
        // The rating is prestige times 0.05; prestige 60 writes 3.000000.
        std::snprintf(label, sizeof label, "%s|%s|%s|%f", images, name, salary,
                      static_cast<double>(static_cast<float>(prestige) * 0.01f * 5.0f));
        ui_list_item_t item;
        item.pml = label;
        item.text = name;
        item.data = static_cast<uint32_t>(i);
        // Drivers whose prestige exceeds the reach stay listed but inactive.
        item.active = reach >= prestige;
        item.mask = ui_list_all;
        // Each row goes in at the end; the final order comes from the sort after the loop.
        list.insert_item(item, static_cast<uint32_t>(list.count()));
    }
    // Rows are ordered by their text, which is the driver's name.
    list.sort_items(list_item_text_compare);
}

bool ui_handler_dialog_driver_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    const dialog_answer_t answer = dialog_answer(view, code, param, confirm_id, close_id);
    if (!answer.answered)
        return false;
    // Only the confirm answer hands a driver over; either answer hides the window.
    if (answer.yes)
        confirm();
    ui_whide(window);
    return answer.by_key;
}

void ui_handler_dialog_driver_t::confirm()
{
    game_bridge_t* const bridge = get_game_bridge();
    auto* const page = dynamic_cast<ui_handler_screen_trucks_t*>(
        bridge ? window_handler(bridge->find_window("notebook", "trucks")) : nullptr);
    const ui_comp_list_t* const list = page_list(*this, list_id);
    if (!page || !list)
        return;
    const int row = list->selection;
    // A negative selection or a row past the end hands nothing over.
    if (row < 0 || row >= list->count())
        return;
    // The row data is the driver's index in the economy's table, as fill_list stored it.
    const auto driver = static_cast<int32_t>(list->item_data_at(row));
    if (mode == mode_swap)
        page->confirm_swap(driver, excluded_driver);
    else
        page->confirm_hire(driver);
}
