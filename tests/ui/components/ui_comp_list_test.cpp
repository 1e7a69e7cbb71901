/*
 * Checks the list component and its rows. Items are inserted, read, written, found, selected,
 * removed and sorted, and visible items show on button rows whose ids are row_id_base plus the
 * item index. Selection changes reach the window's handler as code 23 for unselecting and 22 for
 * selecting, which list_actions() filters from the trace. The second fixture builds its own
 * window, in which the list manages a slider child, and checks that the slider, the Up key and the
 * mouse wheel scroll the list in step with first_visible.
 */
#include "ui/components/ui_comp_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/gfx_view.h"
#include "engine/input_queue.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_common_list.h"
#include "ui/components/ui_slider_base.h"
#include "../ui_fixture.h"

namespace {

// A list 320 units high with rows of 32: ten visible lines.
class ui_list_test : public ui_test_t {
protected:
    void SetUp() override
    {
        ui_test_t::SetUp();
        // List 30 spans y 380 to 700, 320 units, which rows of 32 fill as ten lines; list 40 is
        // 100 wide and lays its items out in columns.
        window_ =
            make_window("    entity ui.comp.common.list { id = 30; rect = 0 200 700 380; item_height = 32; }\n"
                        "    entity ui.comp.common.list { id = 40; rect = 300 400 700 600; multi_column = true; }\n");
        ASSERT_NE(window_, nullptr);
        frame();
        list_ = dynamic_cast<ui_comp_list_t*>(ui_driver_find(window_, 30));
        ASSERT_NE(list_, nullptr);
    }

    // Fills the list with `count` items "item 0" ... whose data is their number.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            add("item " + std::to_string(i), static_cast<uint32_t>(i));
        // The frame lets the rows take up the new items.
        frame();
    }

    // The default index of 100000 lies past any end used here, so add appends.
    void add(const std::string& text, uint32_t data, uint32_t at = 100000)
    {
        ui_list_item_t item;
        item.pml = text.c_str();
        item.text = text.c_str();
        item.data = data;
        // Only the fields named in the mask are taken from the item.
        item.mask = ui_list_pml | ui_list_text | ui_list_data;
        list_->insert_item(item, at);
    }

    // The selection codes (22 and 23) the list sent to the window's handler, in order.
    std::vector<std::string> list_actions() const
    {
        std::vector<std::string> codes;
        // Only exact lines for list 30 count, and substr(10) drops the "handle 30 " prefix,
        // leaving the code.
        for (const std::string& line : ui_driver_trace())
            if (line == "handle 30 22" || line == "handle 30 23")
                codes.push_back(line.substr(10));
        return codes;
    }

    // The visible row that shows item `index`, or null.
    ui_comp_button_t* row_showing(int index) const
    {
        // A row's id follows the item index, not the row's place on screen, so an item scrolled
        // out of view has a hidden row and gives null.
        auto* row = dynamic_cast<ui_comp_button_t*>(ui_driver_find(window_, ui_comp_list_t::row_id_base + index));
        return row && row->visible ? row : nullptr;
    }

    c_item_t* window_ = nullptr;
    ui_comp_list_t* list_ = nullptr;
};

TEST_F(ui_list_test, items_are_inserted_read_written_and_found_by_field)
{
    fill(3);
    // Index 500 is past the end, so "appended" goes to index 3.
    add("appended", 77, 500);
    ASSERT_EQ(list_->count(), 4);
    ui_list_item_t item;
    item.mask = ui_list_all;
    ASSERT_TRUE(list_->get_item(3, item));
    EXPECT_STREQ(item.pml.c_str(), "appended");
    EXPECT_EQ(item.data, 77u);
    EXPECT_TRUE(item.active) << "a field outside the mask takes its default";
    EXPECT_FALSE(list_->get_item(4, item));
    item.mask = ui_list_active;
    item.active = false;
    EXPECT_TRUE(list_->set_item(1, item));
    EXPECT_FALSE(list_->set_item(4, item));
    EXPECT_FALSE(list_->remove_item(4));

    ui_list_item_t key;
    key.mask = ui_list_text | ui_list_data;  // the first set bit picks the field: text
    key.text = "item";
    // With partial matching, "item" is a prefix of every text, so a search from 0 finds 0 and a
    // search from 1 finds 1; a search from 9, past the last item, finds nothing.
    EXPECT_EQ(list_->find_item(key, 0, true), 0);
    EXPECT_EQ(list_->find_item(key, 1, true), 1);
    EXPECT_EQ(list_->find_item(key, 0, false), -1) << "a whole text must match whole";
    EXPECT_EQ(list_->find_item(key, 9, true), -1);
    key.mask = ui_list_data;
    key.data = 77;
    EXPECT_EQ(list_->find_item(key, 0, false), 3);

    frame();
    // Item 1 was made inactive above.
    EXPECT_FALSE(row_showing(1)->active) << "an inactive item's row is disabled";
    EXPECT_TRUE(row_showing(3)->visible);
    // With only four items, no row shows index 4.
    EXPECT_EQ(row_showing(4), nullptr);
}

TEST_F(ui_list_test, inserting_after_minus_one_or_the_last_item_appends)
{
    fill(2);
    ui_list_item_t item;
    item.mask = ui_list_data;
    // Starting from two items: after -1 appends at 2, after 2 (now the last) appends at 3, and
    // after 0 inserts at 1, leaving data 0, 12, 1, 10, 11.
    for (const auto& [after, data, expected] :
         {std::tuple{-1, 10u, 2u}, std::tuple{2, 11u, 3u}, std::tuple{0, 12u, 1u}}) {
        item.data = data;
        EXPECT_EQ(list_->insert_item_after(item, after), expected) << after;
    }
    ASSERT_EQ(list_->count(), 5);
    EXPECT_EQ(list_->item_data_at(1), 12u);
    EXPECT_EQ(list_->item_data_at(3), 10u);
    EXPECT_EQ(list_->item_data_at(4), 11u);
}

TEST_F(ui_list_test, scrolling_brings_an_item_to_the_top_unless_that_leaves_empty_lines)
{
    fill(25);
    EXPECT_EQ(list_->visible_lines, 10);
    // 25 items less 10 visible lines leaves 15 as the last possible first line, so item 20 cannot
    // reach the top.
    EXPECT_TRUE(list_->scroll_to(20));
    EXPECT_EQ(list_->first_visible, 15);
    EXPECT_TRUE(list_->scroll_to(3));
    EXPECT_EQ(list_->first_visible, 3);
    EXPECT_FALSE(list_->scroll_to(25));
    EXPECT_NE(row_showing(12), nullptr);
    EXPECT_EQ(row_showing(2), nullptr) << "rows show only the visible items";
}

TEST_F(ui_list_test, a_press_on_a_row_unselects_the_old_item_before_selecting_the_new_one)
{
    fill(5);
    // Selecting without notifying marks row 1 pressed but sends nothing.
    ASSERT_TRUE(list_->select_item(1, false));
    EXPECT_TRUE(list_actions().empty()) << "selecting without a click sends nothing";
    EXPECT_TRUE(row_showing(1)->pressed);
    ui_driver_trace_clear();
    ASSERT_TRUE(ui_driver_click(row_showing(3)));
    frame();
    // The unselect of item 1 comes before the select of item 3.
    EXPECT_EQ(list_actions(), (std::vector<std::string>{"23", "22"}));
    EXPECT_EQ(list_->selection, 3);
    EXPECT_FALSE(row_showing(1)->pressed);

    ui_driver_trace_clear();
    // With notify set, select_item sends the same pair that a click does.
    ASSERT_TRUE(list_->select_item(0, true));
    EXPECT_EQ(list_actions(), (std::vector<std::string>{"23", "22"}));
    // Index 5 is past the last of the five items.
    EXPECT_FALSE(list_->select_item(5, true));
    ui_driver_trace_clear();
    // -1 clears the selection and sends only the unselect.
    EXPECT_TRUE(list_->select_item(-1, false));
    EXPECT_EQ(list_actions(), (std::vector<std::string>{"23"}));
    EXPECT_EQ(list_->selection, -1);
}

TEST_F(ui_list_test, removing_keeps_the_selection_on_its_item_or_moves_it_to_the_next)
{
    fill(5);
    list_->select_item(4, false);
    ui_driver_trace_clear();
    // Removing the selected last item moves the selection to the new last item, 3, and sends a
    // select.
    ASSERT_TRUE(list_->remove_item(4));
    EXPECT_EQ(list_actions(), (std::vector<std::string>{"22"})) << "the new last item is selected";
    EXPECT_EQ(list_->selection, 3);
    ui_driver_trace_clear();
    // Removing an item before the selection shifts its index from 3 down to 2 without a message;
    // after both removals the list holds item 1, item 2 and item 3.
    ASSERT_TRUE(list_->remove_item(0));
    EXPECT_TRUE(list_actions().empty());
    EXPECT_EQ(list_->selection, 2);
    EXPECT_STREQ(list_->item_text_at(2), "item 3");
    while (list_->count() > 0)
        list_->remove_item(0);
    frame();
    EXPECT_EQ(row_showing(0), nullptr) << "no row shows an item";
}

TEST_F(ui_list_test, sorting_keeps_the_selected_item_selected_at_its_new_index)
{
    add("delta", 0);
    add("Alpha", 1);
    add("charlie", 2);
    add("bravo", 3);
    list_->select_item(2, false);
    // A null comparer sorts by markup without case: Alpha 1, bravo 3, charlie 2, delta 0.
    list_->sort_items(nullptr);
    std::string order;
    for (int i = 0; i < list_->count(); ++i)
        order += std::to_string(list_->item_data_at(i));
    EXPECT_EQ(order, "1320") << "markups compared without case";
    // charlie sat at index 2 before sorting and sits there after it too.
    EXPECT_EQ(list_->selection, 2);
    EXPECT_STREQ(list_->item_text_at(list_->selection), "charlie");
    EXPECT_STREQ(list_->item_text_at(1), "bravo") << "the texts move with their items";
}

TEST_F(ui_list_test, a_multi_column_list_fits_as_many_items_per_line_as_its_width_takes)
{
    auto* grid = dynamic_cast<ui_comp_list_t*>(ui_driver_find(window_, 40));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->items_per_line, 3) << "100 wide, items 32 wide, no gap";
}

TEST_F(ui_list_test, arrays_a_script_gives_shorter_than_the_markups_are_filled_with_defaults)
{
    // The three markups set the count; the one-element active array covers item 0 only, and the
    // other items take defaults.
    ASSERT_TRUE(evalue_set_array(list_, "item_pml", {"one", "two", "three"}));
    ASSERT_TRUE(evalue_set_array(list_, "item_active", {"false"}));
    frame();
    ASSERT_EQ(list_->count(), 3);
    EXPECT_FALSE(list_->item_active_at(0));
    EXPECT_TRUE(list_->item_active_at(2));
    EXPECT_STREQ(list_->item_text_at(2), "");
    ASSERT_NE(row_showing(2), nullptr);
    EXPECT_EQ(ui_driver_get(row_showing(2), "value"), "three");
}

// A list of ten visible lines (rows of 32 from y 700 down to 380) with a managed scroll bar beside it.
class ui_scrolled_list_test : public ui_list_test {
protected:
    void SetUp() override
    {
        ui_list_test::SetUp();
        // The list here holds its slider as a child and has slider_management set.
        write_data_file("ui/scrolled.esc",
                        "entity ui.handler.test.trace { }\nentity ui.window { rect = 0 1024 768 0;\n"
                        "    entity ui.comp.common.list { id = 50; rect = 0 200 700 380; item_height = 32;\n"
                        "        slider_management = true;\n"
                        "        entity ui.comp.common.slider { id = 51; rect = 0 16 100 0; }\n"
                        "    }\n}\n");
        // Inserts the window from the file written just above under the name "scrolled".
        c_item_t* window = ui_winsert("test", "scrolled", 0, "/ui/scrolled.esc", true);
        ASSERT_NE(window, nullptr);
        frame();
        list_ = dynamic_cast<ui_comp_list_t*>(ui_driver_find(window, 50));
        slider_ = dynamic_cast<ui_slider_base_t*>(ui_driver_find(window, 51));
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(slider_, nullptr);
    }

    // The wheel turned `notches` (away from the player positive) with the pointer at (x, y) of the
    // 1024 x 768 frame, y up.
    void turn_wheel(int notches, float x, float y)
    {
        gfx_params_t screen{};
        gfx_get_params(&screen);
        ASSERT_GT(screen.width, 0);
        inp_event_t pointer;
        pointer.kind = inp_event_kind_t::cursor;
        // Scales x from the 1024-wide frame to the screen width.
        pointer.x = static_cast<int>(x * static_cast<float>(screen.width) / 1024.0f);
        // Turns y up into y down: a y of 600 becomes 168 units from the top before scaling to the
        // screen height.
        pointer.y = static_cast<int>((768.0f - y) * static_cast<float>(screen.height) / 768.0f);
        inp_event_t wheel;
        wheel.kind = inp_event_kind_t::wheel;
        wheel.y = notches;
        // The pointer event is queued first, so the wheel is taken at that place.
        inp_queue_events({pointer, wheel});
        frame();
    }

    ui_slider_base_t* slider_ = nullptr;
};

TEST_F(ui_scrolled_list_test, a_slider_child_counts_the_lines_that_do_not_fit_and_scrolls_the_list)
{
    EXPECT_EQ(list_->slider, slider_);
    // The list's right edge is at x 200, which is where the slider is put.
    EXPECT_FLOAT_EQ(slider_->rect.left, 200.0f) << "placed beside the list";
    EXPECT_FLOAT_EQ(slider_->rect.top - slider_->rect.bottom, 320.0f) << "as high as the list";
    fill(25);
    // 25 items less 10 visible lines; the sign of the span is not checked.
    EXPECT_EQ(std::abs(slider_->maximum - slider_->minimum), 15) << "15 lines do not fit";
    EXPECT_TRUE(slider_->active);
    // Setting the slider to 7 with notification moves the first visible line to 7.
    slider_->set_int_value(7, true);
    EXPECT_EQ(list_->first_visible, 7);
}

TEST_F(ui_scrolled_list_test, the_scroll_bar_holds_the_first_line_at_its_top_and_the_last_at_its_bottom)
{
    fill(25);
    // The position runs from 1 at the list's start to 0 at its end, so the knob moves down as the
    // list scrolls on.
    EXPECT_FLOAT_EQ(slider_->position, 1.0f) << "the list's start: the knob at the top";
    list_->scroll_to(24);
    EXPECT_EQ(list_->first_visible, 15);
    EXPECT_FLOAT_EQ(slider_->position, 0.0f) << "the list's end: the knob at the bottom";
    list_->scroll_to(0);
    // The knob dragged to the bottom of the track shows the end of the list.
    frame();
    float dx = 0.0f;
    float dy = 0.0f;
    // knob_placement gives the knob's offset from its box, which is added to the box centre to
    // find where to press.
    slider_->knob_placement(dx, dy);
    const float knob_x = (slider_->knob_box.left + slider_->knob_box.right) / 2.0f + dx;
    const float knob_y = (slider_->knob_box.top + slider_->knob_box.bottom) / 2.0f + dy;
    EXPECT_GT(knob_y, 650.0f) << "the knob stands at the top of the track";
    ui_driver_move(knob_x, knob_y);
    ui_driver_press();
    // y 300 lies below the list's bottom at 380, past the end of the track.
    ui_driver_move(knob_x, 300.0f);
    ui_driver_release();
    frame();
    EXPECT_EQ(list_->first_visible, 15) << "dragged to the bottom: the end of the list";
    // Up steps the scroll bar back toward the start, as it moves the knob up.
    list_->scroll_to(10);
    // An Up key sent straight to the slider steps the list back one line, from 10 to 9.
    ui_event_t up;
    up.type = ui_event_key;
    up.down = 1;
    up.scan = ui_key_up;
    slider_->handle_event(&up);
    EXPECT_EQ(list_->first_visible, 9);
}

TEST_F(ui_scrolled_list_test, the_wheel_over_the_list_scrolls_a_line_a_notch_away_from_the_player_toward_its_start)
{
    fill(25);
    // Minus three notches, toward the player, move the list three lines on from its start.
    turn_wheel(-3, 100, 600);
    EXPECT_EQ(list_->first_visible, 3) << "toward the player: on toward the end";
    // x 208 lies over the slider placed at x 200 beside the list.
    turn_wheel(1, 208, 500);
    EXPECT_EQ(list_->first_visible, 2) << "over the scroll bar too";
    // Forty notches would pass the end, so the list stops at 15, the last first line for 25 items
    // in 10 lines.
    turn_wheel(-40, 100, 600);
    EXPECT_EQ(list_->first_visible, 15) << "held at the last lines";
    turn_wheel(40, 100, 600);
    EXPECT_EQ(list_->first_visible, 0) << "held at the first";
    // x 600 lies to the right of both the list and the slider.
    turn_wheel(-2, 600, 600);
    EXPECT_EQ(list_->first_visible, 0) << "the wheel beside the list leaves it";
}

}  // namespace
