// The notebook's road map of the sample game: the whole network seen from the map's full height, where
// the city names stand over the pins, must leave the delivery pin of every dock in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../frame/sample_game_fixture.h"
#include "../support/sample_files.h"
#include "common/game_bridge.h"
#include "common/ui_find_component.h"
#include "engine/command_line.h"
#include "engine/pml_draw.h"
#include "engine/ui.h"
#include "engine/ui_window.h"
#include "frame/game_process.h"
#include "game/economy/ai_data_file.h"
#include "game/economy/economy_ctrl.h"
#include "screens/ui_handler_menu_notebook.h"
#include "screens/ui_handler_screen_roadmap.h"
#include "ui/components/ui_comp_area_map.h"

namespace {

using roadmap_sample_test = sample_game_test_t;

bool overlap(const pml_rect_t& a, const pml_rect_t& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// With the player's job delivered at each sample dock in turn, no letter of a city's name (drawn in the
// page's green) lies on the dock's pin.
TEST_F(roadmap_sample_test, no_city_name_covers_the_delivery_pin_of_a_sample_dock)
{
    cdl_set({"kavrenta", "-map", "mainland"});
    ASSERT_NE(game_process_t::create_and_start()->world(), nullptr);
    game_bridge_t* const bridge = get_game_bridge();
    c_item_t* const notebook = bridge->find_window("menu", "notebook");
    ASSERT_NE(notebook, nullptr);
    ui_wshow(notebook, 0x20000000);
    c_item_t* const handler_item = static_cast<ui_window_t*>(notebook->object)->handler_item;
    auto* const handler = dynamic_cast<ui_handler_menu_notebook_t*>(static_cast<entity_t*>(handler_item->object));
    ASSERT_NE(handler, nullptr);
    handler->show_page(4);
    auto* const map = dynamic_cast<ui_comp_area_map_t*>(
        ui_window_component(bridge->find_window("notebook", "roadmap"), ui_handler_screen_roadmap_t::map_id));
    ASSERT_NE(map, nullptr);
    auto* const economy = dynamic_cast<economy_ctrl_e*>(bridge->economy().resolve());
    ASSERT_NE(economy, nullptr);

    const std::string aid = sample_file("maps/mainland.aid");
    std::vector<dock_t> docks;
    std::string error;
    ASSERT_TRUE(ai_data_parse(reinterpret_cast<const uint8_t*>(aid.data()), aid.size(), 3, docks, error)) << error;
    ASSERT_EQ(docks.size(), 3u);
    for (size_t d = 0; d < docks.size(); ++d) {
        SCOPED_TRACE(testing::Message() << "dock " << d);
        economy->set_player_job(0, &docks[d].position);
        map->dirty = 1;
        pml_draw_clear();
        map->draw();
        const pml_drawn_t* pin = nullptr;
        for (const pml_drawn_t& drawn : pml_drawn())
            if (drawn.item.shader == "/shaders/ui/map/unload_point.shd")
                pin = &drawn;
        ASSERT_NE(pin, nullptr) << "the pin is in view";
        std::string names;
        for (const pml_drawn_t& drawn : pml_drawn()) {
            const bool city_letter =
                drawn.item.id > ' ' && drawn.item.id < 256 &&
                (drawn.drawn_color & 0xffffffu) == (ui_handler_screen_roadmap_t::city_name_colour & 0xffffffu);
            if (city_letter && overlap(drawn.item.box, pin->item.box))
                names += static_cast<char>(drawn.item.id);
        }
        EXPECT_EQ(names, "") << "letters on the pin";
    }
}

}  // namespace
