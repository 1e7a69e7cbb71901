/*
 * Gives notebook pages and the truck shop a way to the notebook window's handler and to the
 * economy, both found through the game bridge. When the bridge, the window or the economy is
 * missing, each lookup answers -1, does nothing or returns null.
 */
#include "screens/notebook_trucks.h"

#include "common/game_bridge.h"
#include "common/ui_find_component.h"
#include "game/economy/economy_ctrl.h"
#include "game/menu_shared.h"
#include "ui/components/ui_comp_truckbutton.h"
#include "screens/ui_handler_menu_notebook.h"

namespace {

// The notebook's handler, or null.
ui_handler_menu_notebook_t* notebook()
{
    game_bridge_t* bridge = get_game_bridge();
    // The notebook's window is looked up on every call; a window whose handler is not a
    // ui_handler_menu_notebook_t also gives null.
    return bridge ? dynamic_cast<ui_handler_menu_notebook_t*>(window_handler(bridge->find_window("menu", "notebook")))
                  : nullptr;
}

}  // namespace

int32_t notebook_get_truck_slot()
{
    const ui_handler_menu_notebook_t* host = notebook();
    return host ? host->get_truck_slot() : -1;
}

void notebook_set_truck_slot(const int32_t slot)
{
    if (ui_handler_menu_notebook_t* host = notebook())
        host->set_truck_slot(slot);
}

economy_ctrl_e* notebook_economy()
{
    game_bridge_t* bridge = get_game_bridge();
    return bridge ? dynamic_cast<economy_ctrl_e*>(bridge->economy().resolve()) : nullptr;
}

void notebook_truck_preview(ui_handler_game_base_t& page, const int32_t first_id)
{
    const economy_ctrl_e* economy = notebook_economy();
    if (!economy)
        return;
    // Company 0 is taken as the player's; each of its slots holds an index into the fleet's
    // trucks.
    const company_t& company = economy->book().companies()[0];
    for (int s = 0; s < company_truck_slots; ++s) {
        auto* button = dynamic_cast<ui_comp_truckbutton_t*>(ui_window_component(page.window, first_id + s));
        if (!button)
            continue;
        const int32_t truck = company.trucks[s];
        // The index is checked with has() before it is used, so a slot whose index is not in the
        // fleet gets an empty model instead.
        if (economy->book().fleet().trucks().has(truck)) {
            const company_truck_t& record = economy->book().fleet().trucks()[static_cast<size_t>(truck)];
            button->build_model(record.make, record.accessories);
            button->set_color(record.colour);
        } else {
            button->build_model("", nullptr);
        }
    }
}
