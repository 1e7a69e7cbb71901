// The sample game's HUD windows as a player sees them together: the panels that show at the same time
// stand clear of one another, so that none is drawn over another's text, and the CB card has a picture
// of every driver who may call. And the menus' name lines, as the player types into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "../support/sample_files.h"
#include "../support/sample_game.h"
#include "engine/gfx_record.h"
#include "engine/pml_draw.h"
#include "engine/reset.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "common/ui_find_component.h"
#include "engine_testing/engine_test.h"
#include "game/economy/economy_defs.h"
#include "ui/components/ui_comp_gauge.h"
#include "ui/components/ui_comp_mirror.h"
#include "ui/components/ui_editline.h"
#include "vehicles/player/car_player.h"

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
// The rear-view mirror looks back through the cab (a hitched trailer is left out of it), the mirror on
// the screen's left side from the cab's left and the one on its right from the cab's right, where the
// trailer is seen.
TEST_F(sample_hud_layout_test, the_huds_mirrors_are_the_rear_view_one_and_a_side_mirror_on_each_side)
{
    ui_view_t* const truck_hud = window_of("truckhud", "/ui/ghud.esc");
    ASSERT_NE(truck_hud, nullptr);
    const struct {
        int32_t id;
        int32_t camera;
    } mirrors[] = {{500, car_player_e::cam_rear_mirror},
                   {510, car_player_e::cam_side_mirror_1},
                   {520, car_player_e::cam_side_mirror_2}};
    for (const auto& row : mirrors) {
        c_item_t* const component = ui_find_component(truck_hud, row.id, false);
        auto* const mirror =
            component ? dynamic_cast<ui_comp_mirror_t*>(static_cast<ui_view_t*>(component->object)) : nullptr;
        ASSERT_NE(mirror, nullptr) << "no mirror " << row.id;
        EXPECT_EQ(mirror->camera_code, row.camera) << "mirror " << row.id;
    }
    EXPECT_LT(rect_of(truck_hud, 510).right, rect_of(truck_hud, 520).left) << "the left side's mirror on the left";
}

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

namespace {

// Where the middle of gauge `id`'s drawn needle lies from the gauge's centre (its pivot), at no value,
// half the range and the full range, in `window` (shown); empty when the gauge or a drawing is missing.
std::vector<std::vector<float>> needle_middles(c_item_t* window, int32_t id)
{
    std::vector<std::vector<float>> middles;
    c_item_t* const item = window ? ui_find_component(static_cast<ui_view_t*>(window->object), id, false) : nullptr;
    auto* const gauge = item ? dynamic_cast<ui_comp_gauge_t*>(static_cast<ui_view_t*>(item->object)) : nullptr;
    if (!gauge)
        return middles;
    gauge->smooth_move = false;
    const float pivot_x = (gauge->rect.left + gauge->rect.right) / 2.0f;
    const float pivot_y = (gauge->rect.bottom + gauge->rect.top) / 2.0f;
    for (const float share : {0.0f, 0.5f, 1.0f}) {
        gauge->set_value(share * gauge->range);
        const size_t mark = gfx_record_current().data.size();
        gauge->draw();
        const std::vector<gfx_recorded_data_t>& data = gfx_record_current().data;
        if (data.size() != mark + 1 || data.back().geometry.positions.size() != 12u)
            return {};
        const std::vector<float>& p = data.back().geometry.positions;
        middles.push_back(
            {(p[0] + p[3] + p[6] + p[9]) / 4.0f - pivot_x, (p[1] + p[4] + p[7] + p[10]) / 4.0f - pivot_y});
    }
    return middles;
}

}  // namespace

// The dashboard's dials read as a driver expects: each needle stands up from its pivot and turns
// clockwise as its value rises, from the left end of its dial (nothing) over the top (half) to the right
// end (full). Read from the needle's drawn picture: where its middle lies from the gauge's centre.
TEST_F(sample_hud_layout_test, the_dashboards_needles_turn_clockwise_from_the_left_over_the_top_to_the_right)
{
    c_item_t* const window = ui_winsert("game", "truckhud", 0, "/ui/ghud.esc", true);
    ASSERT_NE(window, nullptr);
    ui_wshow(window, 0);
    for (const int32_t id : {100, 110, 120, 160}) {
        SCOPED_TRACE(testing::Message() << "gauge " << id);
        const std::vector<std::vector<float>> tips = needle_middles(window, id);
        ASSERT_EQ(tips.size(), 3u) << "the needle was not drawn";
        EXPECT_LT(tips[0][0], 0.0f) << "nothing: to the left";
        EXPECT_LE(tips[0][1], 0.5f) << "nothing: not above the pivot";
        EXPECT_NEAR(tips[1][0], 0.0f, 0.5f) << "half: straight up";
        EXPECT_GT(tips[1][1], 0.0f) << "half: straight up";
        EXPECT_GT(tips[2][0], 0.0f) << "full: to the right";
        EXPECT_LE(tips[2][1], 0.5f) << "full: not above the pivot";
    }
}

// The bowl dials (prestige, condition, the mouse steering) hang from the middle of their top edge: each
// needle stays down in its bowl, from the left end of the scale (nothing) through the bottom (half) to the
// right end (full), never along the bowl's rim or above it.
TEST_F(sample_hud_layout_test, the_bowl_dials_needles_swing_inside_their_bowls_from_the_left_to_the_right)
{
    const struct {
        const char* name;
        const char* script;
        int32_t gauge;
    } bowls[] = {
        {"mainhud", "/ui/gmainhud.esc", 130}, {"mainhud", "/ui/gmainhud.esc", 140}, {"truckhud", "/ui/ghud.esc", 170}};
    for (const auto& bowl : bowls) {
        SCOPED_TRACE(testing::Message() << bowl.script << " gauge " << bowl.gauge);
        c_item_t* const window = ui_winsert("game", bowl.name, 0, bowl.script, true);
        ASSERT_NE(window, nullptr);
        ui_wshow(window, 0);
        const std::vector<std::vector<float>> tips = needle_middles(window, bowl.gauge);
        ASSERT_EQ(tips.size(), 3u) << "the needle was not drawn";
        EXPECT_LT(tips[0][0], -1.0f) << "nothing: to the left";
        EXPECT_NEAR(tips[1][0], 0.0f, 0.5f) << "half: straight down";
        EXPECT_GT(tips[2][0], 1.0f) << "full: to the right";
        // A needle lying along the rim has its middle level with the pivot: it must stand well below.
        for (const std::vector<float>& tip : tips)
            EXPECT_LT(tip[1], -8.0f) << "the needle stands at or above the bowl's rim";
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

// A name line draws its text in the middle of its height, as the lists' rows and the buttons beside
// it do: the driver's and the save's names once stood against the line's top edge.
TEST_F(sample_hud_layout_test, a_name_line_draws_its_text_in_the_middle_of_its_height)
{
    ui_view_t* const save = window_of("save", "/ui/msave.esc");
    ASSERT_NE(save, nullptr);
    c_item_t* const component = ui_find_component(save, 40, false);
    auto* const line = component ? dynamic_cast<ui_editline_t*>(static_cast<ui_view_t*>(component->object)) : nullptr;
    ASSERT_NE(line, nullptr);
    line->set_text("Player", false);
    pml_draw_clear();
    engine_run_frames(1, 0.02);
    ui_process();
    float top = -1e9f, bottom = 1e9f;
    int letters = 0;
    for (const pml_drawn_t& drawn : pml_drawn())
        if (std::isalpha(drawn.item.id) && drawn.item.box.left >= line->rect.left &&
            drawn.item.box.right <= line->rect.right && drawn.item.box.top <= line->rect.top + 1.0f &&
            drawn.item.box.bottom >= line->rect.bottom - 1.0f) {
            top = std::max(top, drawn.item.box.top);
            bottom = std::min(bottom, drawn.item.box.bottom);
            ++letters;
        }
    ASSERT_EQ(letters, 6) << "the name's letters are drawn inside the line";
    EXPECT_NEAR((top + bottom) * 0.5f, (line->rect.top + line->rect.bottom) * 0.5f, 1.0f);
}

}  // namespace
