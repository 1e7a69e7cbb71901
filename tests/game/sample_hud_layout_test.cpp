// The sample game's HUD windows as a player sees them together: the panels that show at the same time
// stand clear of one another, so that none is drawn over another's text, and the CB card has a picture
// of every driver who may call.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/sample_files.h"
#include "../support/sample_game.h"
#include "engine/reset.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "common/ui_find_component.h"
#include "game/economy/economy_defs.h"

namespace {

class sample_hud_layout_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(use_sample_data());
        register_module_types("ui.");
        ui_init();
    }
    void TearDown() override { engine_reset(); }

    // The sample window `script`, inserted as the game inserts it.
    static ui_view_t* window_of(const char* name, const char* script)
    {
        c_item_t* const window = ui_winsert("game", name, 0, script, true);
        EXPECT_NE(window, nullptr) << script;
        return window ? static_cast<ui_view_t*>(window->object) : nullptr;
    }

    // The layout rectangle of component `id` of `window`.
    static pml_rect_t rect_of(ui_view_t* window, int32_t id)
    {
        c_item_t* const component = window ? ui_find_component(window, id, false) : nullptr;
        EXPECT_NE(component, nullptr) << "no component " << id;
        return component ? static_cast<ui_view_t*>(component->object)->rect : pml_rect_t{};
    }

    static bool overlap(const pml_rect_t& a, const pml_rect_t& b)
    {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    }
};

TEST_F(sample_hud_layout_test, the_cb_radios_card_and_menu_stand_clear_of_the_jobs_panel_and_the_pager)
{
    ui_view_t* const job_hud = window_of("jobhud", "/ui/gjobhud.esc");
    ASSERT_NE(job_hud, nullptr);
    const pml_rect_t job_panel = job_hud->rect;
    ui_view_t* const truck_hud = window_of("truckhud", "/ui/ghud.esc");
    const pml_rect_t pager = rect_of(truck_hud, 150);
    for (const int32_t cb : {530, 540}) {
        const pml_rect_t panel = rect_of(truck_hud, cb);
        EXPECT_FALSE(overlap(panel, job_panel)) << "the CB radio's component " << cb << " stands over the job's panel";
        EXPECT_FALSE(overlap(panel, pager)) << "the CB radio's component " << cb << " stands over the pager";
    }
}

// The HUD key hides group 10 of the truck's HUD and of the job's: the job's panel, its frame and every
// value on it lie in that group, so that none of it stays on the screen.
TEST_F(sample_hud_layout_test, the_hud_keys_group_holds_the_whole_job_panel)
{
    ui_view_t* const job_hud = window_of("jobhud", "/ui/gjobhud.esc");
    ASSERT_NE(job_hud, nullptr);
    c_item_t* const group = ui_find_component(job_hud, 10, false);
    ASSERT_NE(group, nullptr) << "the job's panel has no group the HUD key hides";
    auto* const group_view = static_cast<ui_view_t*>(group->object);
    for (const int32_t id : {100, 110, 120, 130, 140, 150, 160, 200}) {
        EXPECT_NE(ui_find_component(job_hud, id, false), nullptr) << "the job's panel has no component " << id;
        EXPECT_NE(ui_find_component(group_view, id, false), nullptr)
            << "component " << id << " stays when the HUD is hidden";
    }
}

TEST_F(sample_hud_layout_test, every_drivers_portrait_on_the_cb_card_is_a_picture_the_game_has)
{
    int drivers = 0;
    for (const auto& file : std::filesystem::directory_iterator(sample_path("defs/drivers"))) {
        const std::string driver = file.path().stem().string();
        char portrait[64];
        ASSERT_TRUE(driver_portrait(driver.c_str(), portrait, sizeof portrait)) << driver << " has no portrait";
        EXPECT_TRUE(std::filesystem::is_regular_file(sample_path(std::string("shaders/ui/icons/driver/") + portrait)))
            << driver << "'s portrait " << portrait;
        ++drivers;
    }
    EXPECT_GT(drivers, 0);
}

}  // namespace
