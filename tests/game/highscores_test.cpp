/*
 * Checks the game-over high-score table. The fixture starts the menu world and sets the game
 * context to a scenario whose location is "any" and to a headquarters city. It then opens a window
 * whose list gameover_highscores fills. The first test shows a missing table being made up and
 * read back unchanged, and the second shows a won game entering it. A separate test reads stored
 * rows from a definition pool directly with highscore_rows_read.
 */
#include "game/highscores.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "common/game_context.h"
#include "engine_testing/engine_test.h"
#include "game_flow_fixture.h"
#include "ui/components/ui_comp_list.h"

namespace {

// The menu world with a scenario whose location is "any" (so its table has no city objects at
// first) and a list to fill.
class highscores_test : public game_flow_test_t {
protected:
    void SetUp() override
    {
        game_flow_test_t::SetUp();
        write_data_file("defs/scenarios/race.def", "scenario { name = Race; location = any; time_limit = 1000; }\n");
        write_data_file("ui/scores.esc", "entity ui.window { rect = 0 1024 768 0;\n"
                                         "    entity ui.comp.common.list { id = 300; rect = 0 400 700 100; }\n}\n");
        start();
        def_obj_t* context = game_context_get();
        ASSERT_NE(context, nullptr);
        // The table that gets filled, and the city row the first test sees added, follow from
        // these two context values, so they are set before any test fills the list.
        context->set_value("scenario_def", "race.def");
        context->set_value("headq_name", "Port Ash");
        window_ = ui_winsert("test", "scores", 0, "/ui/scores.esc", true);
        list_ = dynamic_cast<ui_comp_list_t*>(ui_driver_find(window_, 300));
        ASSERT_NE(list_, nullptr);
    }

    // Joins the text of every row, each followed by ";", so two fills can be compared as one
    // string.
    std::string rows() const
    {
        std::string all;
        for (int i = 0; i < list_->count(); ++i)
            all += std::string(list_->item_text_at(i)) + ";";
        return all;
    }

    c_item_t* window_ = nullptr;
    ui_comp_list_t* list_ = nullptr;
};

TEST_F(highscores_test, a_city_missing_from_the_table_gets_the_same_rivals_every_time)
{
    gameover_highscores(*list_, nullptr, false, 0.0f, "");
    ASSERT_EQ(list_->count(), 10) << "the headquarters city is added to the table";
    EXPECT_TRUE(engine_log_matching("cannot read /highscores/").empty()) << "a first game's missing table is no fault";
    const std::string first = rows();
    gameover_highscores(*list_, nullptr, false, 0.0f, "");
    // A second fill with nothing won must give the same rows, which shows the made-up rivals were
    // stored and read back, not drawn again.
    EXPECT_EQ(rows(), first) << "the table is read back, enciphered";
    // Each row's text starts with its time, which std::stof reads up to the first character that
    // is not part of a number.
    for (int i = 1; i < list_->count(); ++i)
        EXPECT_LE(std::stof(list_->item_text_at(i - 1)), std::stof(list_->item_text_at(i))) << "fastest first";
    // The places are numbered down the list as it is shown.
    for (int i = 0; i < list_->count(); ++i) {
        char place[16];
        std::snprintf(place, sizeof place, "#%02d|", i + 1);
        EXPECT_NE(std::string(list_->item_pml_at(i)).find(place), std::string::npos) << list_->item_pml_at(i);
    }
    // The fastest made-up time is at least 1200 less 17 percent, that is 996.
    EXPECT_GE(std::stof(list_->item_text_at(0)), 1200.0f - 1200.0f * 0.17f);
}

TEST_F(highscores_test, a_won_game_enters_above_an_equal_time_and_the_last_row_drops_out)
{
    gameover_highscores(*list_, nullptr, false, 0.0f, "");
    // A win with exactly the third row's time goes in at place three, above the old row with that
    // time, and the old tenth row is pushed out.
    const float third = std::stof(list_->item_text_at(2));
    const std::string last = list_->item_text_at(9);
    gameover_highscores(*list_, nullptr, true, third, "Our Haulage");
    ASSERT_EQ(list_->count(), 10);
    EXPECT_NE(std::string(list_->item_pml_at(2)).find("Our Haulage"), std::string::npos);
    EXPECT_NE(std::string(list_->item_pml_at(2)).find("FF00FFFF"), std::string::npos) << "the player's row stands out";
    EXPECT_EQ(rows().find(last + ";"), std::string::npos) << "the old tenth row is gone";
}

}  // namespace

namespace {

TEST(highscore_rows, times_that_are_no_number_or_out_of_range_are_read_as_the_slowest)
{
    def_pool_t pool("/highscores/edited.def");
    def_obj_t* city = pool.new_object("port_ash");
    pool.add_object(city);
    // The stored times cover a plain number, the float specials, a negative value, a value too
    // large for the table, an empty string and letters.
    const char* const stored[highscore_rows] = {"12.5", "nan", "inf", "-3", "1e30", "-inf", "", "7", "x", "100"};
    for (int i = 0; i < highscore_rows; ++i) {
        city->set_value(("name" + std::to_string(i)).c_str(), "Ann");
        city->set_value(("time" + std::to_string(i)).c_str(), stored[i]);
    }
    const std::vector<highscore_entry_t> rows = highscore_rows_read(*city);
    ASSERT_EQ(rows.size(), size_t{highscore_rows});
    // As the expected values show, "nan", "inf", "-inf", "-3" and "1e30" become
    // highscore_time_limit, while the empty string and "x" come back as 0.
    const float expected[highscore_rows] = {12.5f,
                                            highscore_time_limit,
                                            highscore_time_limit,
                                            highscore_time_limit,
                                            highscore_time_limit,
                                            highscore_time_limit,
                                            0.0f,
                                            7.0f,
                                            0.0f,
                                            100.0f};
    for (int i = 0; i < highscore_rows; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)].time, expected[i]) << stored[i];
    // Names are read alongside the times, so "name0" pairs with "time0".
    EXPECT_EQ(rows[0].name, "Ann");
}

}  // namespace
