/*
 * Exercises the drop-down group: the fixture builds drop-down 7 with a managed list 8 of three
 * entries, north, south and west, plus drop-down 9 with no list, and runs a frame after the build
 * and after the inserts. Tests open the list with a click on the drop button, pick or walk entries
 * by mouse and keys, and read the driver's trace to see which codes the handler got. While open
 * the drop-down holds the window's capture_view; closing it by a choice or by Escape clears it.
 */
#include "ui/components/ui_comp_common_dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/components/ui_comp_common_button.h"
#include "ui/components/ui_slider_base.h"
#include "../ui_fixture.h"

namespace {

// A drop-down at the top of the screen with a managed list of three entries below it, and one
// without a list.
class ui_dropdown_test : public ui_test_t {
protected:
    void SetUp() override
    {
        ui_test_t::SetUp();
        window_ =
            make_window("    entity ui.comp.common.dropdown { id = 7; rect = 100 300 700 670; list_management = true;\n"
                        "        entity ui.comp.common.list { id = 8; rect = 0 200 300 204; item_height = 30; }\n"
                        "    }\n"
                        "    entity ui.comp.common.dropdown { id = 9; rect = 400 600 700 670; }\n");
        ASSERT_NE(window_, nullptr);
        frame();
        drop_ = dynamic_cast<ui_dropbutton_group_t*>(ui_driver_find(window_, 7));
        ASSERT_NE(drop_, nullptr);
        ASSERT_NE(drop_->list, nullptr);
        // Each entry carries only its markup text, as its mask says.
        for (const char* name : {"north", "south", "west"}) {
            ui_list_item_t item;
            item.pml = name;
            item.mask = ui_list_pml;
            drop_->list->insert_item(item, 100);
        }
        frame();
    }

    // The codes the handler got from the drop-down's list, in order.
    std::vector<std::string> codes() const
    {
        std::vector<std::string> seen;
        // Keeps only codes 22 and 23 sent for list 8; substr(9) cuts the nine-character prefix of
        // handle, the id and two spaces, so only the code, such as 22, is kept.
        for (const std::string& line : ui_driver_trace())
            if (line == "handle 8 22" || line == "handle 8 23")
                seen.push_back(line.substr(9));
        return seen;
    }

    // Rows are views numbered from row_id_base, so entry(1) is the second row, south.
    ui_view_t* entry(int index) const { return ui_driver_find(window_, ui_comp_list_t::row_id_base + index); }

    c_item_t* window_ = nullptr;
    ui_dropbutton_group_t* drop_ = nullptr;
};

TEST_F(ui_dropdown_test, the_list_opens_under_the_button_and_closes_when_an_entry_is_chosen)
{
    EXPECT_FLOAT_EQ(drop_->list->rect.top, 670.0f) << "a managed list starts at the drop-down's bottom";
    EXPECT_FLOAT_EQ(drop_->list->rect.left, 100.0f);
    // The list's own rect runs from 300 down to 204, 96 high, so its bottom is 670 - 96 = 574.
    EXPECT_FLOAT_EQ(drop_->list->rect.bottom, 574.0f) << "and keeps its height";
    EXPECT_FALSE(drop_->list->visible);
    ASSERT_TRUE(ui_driver_click(drop_->drop_button));
    frame();
    EXPECT_TRUE(drop_->open);
    EXPECT_TRUE(drop_->list->visible);
    EXPECT_EQ(ui_driver_window(window_)->capture_view, drop_);
    ui_driver_trace_clear();
    ASSERT_TRUE(ui_driver_click(entry(1)));
    frame();
    // Choosing one entry sends code 22 once.
    EXPECT_EQ(codes(), (std::vector<std::string>{"22"}));
    EXPECT_FALSE(drop_->open);
    EXPECT_EQ(ui_driver_window(window_)->capture_view, nullptr) << "the routing ends";
    EXPECT_STREQ(drop_->chosen.pml.c_str(), "south");
    EXPECT_EQ(ui_driver_get(drop_->drop_button, "value"), "south");
}

TEST_F(ui_dropdown_test, selecting_by_index_shows_the_entry_without_telling_the_handler)
{
    ui_driver_trace_clear();
    // select_item returns true and changes the choice, yet the trace shows no 22 or 23.
    EXPECT_TRUE(drop_->select_item(2));
    EXPECT_TRUE(codes().empty());
    EXPECT_STREQ(drop_->chosen.pml.c_str(), "west");
    auto* lonely = dynamic_cast<ui_dropbutton_group_t*>(ui_driver_find(window_, 9));
    ASSERT_NE(lonely, nullptr);
    // Drop-down 9 was built without a list, so it is inactive and cannot select even entry 0.
    EXPECT_FALSE(lonely->active) << "a drop-down without a list is inactive";
    EXPECT_FALSE(lonely->select_item(0));
}

TEST_F(ui_dropdown_test, escape_closes_an_open_drop_down)
{
    ASSERT_TRUE(ui_driver_click(drop_->drop_button));
    frame();
    ASSERT_TRUE(drop_->open);
    ASSERT_TRUE(ui_driver_stroke(ui_key_escape));
    frame();
    EXPECT_FALSE(drop_->open);
    EXPECT_FALSE(drop_->list->visible);
    EXPECT_EQ(ui_driver_window(window_)->capture_view, nullptr);
}

// More entries than rows (a machine with many sound outputs): the scroll bar and the keys reach each one.
TEST_F(ui_dropdown_test, a_long_list_scrolls_and_the_keys_walk_and_pick_its_entries)
{
    // Its list rect is 300 - 216 = 84 high with 28-high items, so 3 rows show for the six entries;
    // slider_management gives it a scroll bar.
    c_item_t* long_window =
        make_window("    entity ui.comp.common.dropdown { id = 17; rect = 100 300 700 670; list_management = true;\n"
                    "        entity ui.comp.common.list { id = 18; rect = 0 200 300 216; item_height = 28; "
                    "slider_management = true;\n"
                    "            entity ui.comp.common.slider { rect = 0 16 100 0; look = scroll; }\n"
                    "        }\n"
                    "    }\n");
    ASSERT_NE(long_window, nullptr);
    frame();
    auto* drop = dynamic_cast<ui_dropbutton_group_t*>(ui_driver_find(long_window, 17));
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(drop->list, nullptr);
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        ui_list_item_t item;
        item.pml = name;
        item.mask = ui_list_pml;
        drop->list->insert_item(item, 100);
    }
    // The walk below starts from entry 1, b.
    drop->select_item(1);
    frame();
    ASSERT_EQ(drop->list->visible_lines, 3);
    ASSERT_NE(drop->list->slider, nullptr) << "a scroll bar beside the rows";
    EXPECT_TRUE(drop->list->slider->active);

    ASSERT_TRUE(ui_driver_click(drop->drop_button));
    frame();
    ASSERT_TRUE(drop->open);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(ui_driver_stroke(ui_key_down));
    frame();
    // Six Down presses from entry 1 would pass the end; the selection stops at 5 and the first
    // visible row moves to 5 - 3 + 1 = 3.
    EXPECT_EQ(drop->list->selection, 5) << "Down stops at the last entry";
    EXPECT_EQ(drop->list->first_visible, 3) << "scrolled into sight";
    EXPECT_TRUE(drop->open) << "walking picks nothing yet";
    ASSERT_TRUE(ui_driver_stroke(ui_key_up));
    ui_driver_trace_clear();
    // Up moved the selection to 4, e; Enter picks it and the handler hears code 22 from list 18.
    ASSERT_TRUE(ui_driver_stroke(ui_key_enter));
    frame();
    EXPECT_FALSE(drop->open);
    EXPECT_STREQ(drop->chosen.pml.c_str(), "e");
    bool told = false;
    for (const std::string& line : ui_driver_trace())
        told = told || line == "handle 18 22";
    EXPECT_TRUE(told) << "Enter picks as a click does";

    // Walked and cancelled: the choice stays the one shown.
    ASSERT_TRUE(ui_driver_click(drop->drop_button));
    frame();
    ASSERT_TRUE(ui_driver_stroke(ui_key_up));
    ASSERT_TRUE(ui_driver_stroke(ui_key_escape));
    frame();
    EXPECT_FALSE(drop->open);
    // Up had moved the walk to 3; Escape puts the selection back to 4 and keeps chosen at e.
    EXPECT_EQ(drop->list->selection, 4);
    EXPECT_STREQ(drop->chosen.pml.c_str(), "e");
}

}  // namespace
