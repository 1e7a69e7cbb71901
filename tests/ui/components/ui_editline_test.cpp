/*
 * Exercises the single-line text editor through the editline fixture: make_line builds a line from
 * settings, the driver types characters or strokes keys by scan code with modifiers, and frame
 * advances time and redraws. editline_probe_t records what the line tells its owner in heard, as a
 * code and the text; the tests show 3 for each proposed text, 4 after each taken one and 2 when
 * Enter accepts, and refuse makes it turn proposals down. Clipboard and allocation failures come
 * from the recorded win32 and memory layers, and drawing is read back from the window's layer and
 * from pml's drawn items.
 */
#include "ui/components/ui_editline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editline_fixture.h"
#include "engine/lcl.h"
#include "engine/mem.h"
#include "engine/pml_draw.h"
#include "engine/win32_record.h"

namespace {

using strings = std::vector<std::string>;

// Scan codes of the keys the tests press.
constexpr uint16_t key_a = 0x1E;
constexpr uint16_t key_c = 0x2E;
constexpr uint16_t key_v = 0x2F;
constexpr uint16_t key_home = 0xC7;
constexpr uint16_t key_left = 0xCB;
constexpr uint16_t key_right = 0xCD;
constexpr uint16_t key_end = 0xCF;
constexpr uint16_t key_insert = 0xD2;
constexpr uint16_t key_delete = 0xD3;

class ui_editline_test : public editline_test_t {};

TEST_F(ui_editline_test, a_full_line_refuses_an_insert_but_overwrites_inside_the_text)
{
    ui_editline_t* const line = make_line("limit = 8;");
    ASSERT_NE(line, nullptr);
    // Eight characters fill a limit of 8, leaving the cursor at 8.
    ui_driver_type("abcdefgh");
    EXPECT_STREQ(line->text(), "abcdefgh");
    EXPECT_EQ(line->cursor_position(), 8u);

    editline_probe_t::heard.clear();
    ui_driver_type("x");
    EXPECT_STREQ(line->text(), "abcdefgh");
    EXPECT_EQ(line->cursor_position(), 8u);
    // Two steps left put the cursor at 6, inside the text.
    ui_driver_stroke(key_left, 0);
    ui_driver_stroke(key_left, 0);
    ui_driver_type("y");
    EXPECT_STREQ(line->text(), "abcdefgh") << "insert mode: no room";
    // A refused key proposes nothing.
    EXPECT_TRUE(editline_probe_t::heard.empty());
    EXPECT_EQ(engine_log_matching("the line is full: it holds 8 characters").size(), 1u) << "said once, not per key";

    // Insert switches to overwrite mode.
    ui_driver_stroke(key_insert, 0);
    EXPECT_FALSE(line->insert_mode());
    ui_driver_type("XY");
    EXPECT_STREQ(line->text(), "abcdefXY");
    EXPECT_EQ(line->cursor_position(), 8u);
    // X replaces g at 6, then Y replaces h at 7; each key gives a proposal, 3, and then the
    // change, 4.
    EXPECT_EQ(editline_probe_t::heard, (strings{"3 abcdefXh", "4 abcdefXh", "3 abcdefXY", "4 abcdefXY"}));
    ui_driver_type("z");
    EXPECT_STREQ(line->text(), "abcdefXY") << "overwrite at the end of a full line: no room either";
    EXPECT_EQ(engine_log_matching("the line is full: it holds 8 characters").size(), 2u)
        << "said again after keys were taken";
}

TEST_F(ui_editline_test, a_limit_as_large_as_the_buffer_still_leaves_room_for_the_terminator)
{
    ui_editline_t* const line = make_line("limit = 32;");
    ASSERT_NE(line, nullptr);
    // A limit of 32 needs 33 bytes with the terminator, so the buffer must be larger than 32.
    EXPECT_GT(line->capacity(), 32u);
    const std::string full(32, 'k');
    // The 33rd character is dropped.
    ui_driver_type((full + "k").c_str());
    EXPECT_EQ(line->text(), full);
}

TEST_F(ui_editline_test, a_refused_proposal_keeps_text_and_cursor_and_sends_no_change)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    ui_driver_type("abc");
    // Cursor at 2, between b and c.
    ui_driver_stroke(key_left, 0);
    editline_probe_t::heard.clear();
    editline_probe_t::refuse = true;
    // While refused, Backspace proposes ac and Delete ab, yet text and cursor stay; the typed x
    // then proposes abxc.
    for (const uint16_t key : {uint16_t{ui_key_backspace}, key_delete}) {
        ui_driver_stroke(key, 0);
        EXPECT_STREQ(line->text(), "abc");
        EXPECT_EQ(line->cursor_position(), 2u);
    }
    ui_driver_type("x");
    EXPECT_STREQ(line->text(), "abc");
    EXPECT_EQ(line->cursor_position(), 2u);
    EXPECT_EQ(editline_probe_t::heard, (strings{"3 ac", "3 ab", "3 abxc"}));

    editline_probe_t::refuse = false;
    editline_probe_t::heard.clear();
    ui_driver_stroke(ui_key_backspace, 0);
    EXPECT_STREQ(line->text(), "ac");
    EXPECT_EQ(line->cursor_position(), 1u);
    ui_driver_stroke(key_delete, 0);
    EXPECT_STREQ(line->text(), "a");
    EXPECT_EQ(line->cursor_position(), 1u);
    // Delete at the end of a, then Backspace at the start after Home, have nothing to remove and
    // so propose nothing.
    ui_driver_stroke(key_delete, 0);
    ui_driver_stroke(key_home, 0);
    ui_driver_stroke(ui_key_backspace, 0);
    EXPECT_EQ(editline_probe_t::heard, (strings{"3 ac", "4 ac", "3 a", "4 a"})) << "nothing to delete: no proposal";
}

TEST_F(ui_editline_test, enter_released_accepts_the_line_and_is_consumed)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    ui_driver_type("go");
    editline_probe_t::heard.clear();
    // The press is not consumed; the release is, and sends the accept, 2, with the text.
    EXPECT_FALSE(ui_driver_key(ui_key_enter, true));
    EXPECT_TRUE(ui_driver_key(ui_key_enter, false));
    EXPECT_EQ(editline_probe_t::heard, strings{"2 go"});
    EXPECT_STREQ(line->text(), "go") << "a plain edit line keeps its text";
}

TEST_F(ui_editline_test, cursor_keys_and_ctrl_word_steps)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    // set_text with false puts the cursor at 0; set_cursor with true counts from the end, so 0
    // means 5, the end of ab cd.
    line->set_text("ab cd", false);
    line->set_cursor(0, true);
    struct step_t {
        uint16_t key;
        uint8_t modifiers;
        unsigned cursor;
    };
    const step_t steps[] = {
        {key_left, ui_mod_ctrl, 4},  // from the end (not a letter) back onto the last letter only
        {key_left, ui_mod_ctrl, 2},  // over the rest of the word, to the blank before it
        {key_left, ui_mod_ctrl, 1},  // the blank alone
        {key_left, ui_mod_ctrl, 0},  // stops at 0
        {key_left, ui_mod_ctrl, 0},
        {key_right, ui_mod_ctrl, 2},  // over "ab" to the blank
        {key_right, ui_mod_ctrl, 3},
        {key_right, ui_mod_ctrl, 5},  // stops at the end
        {key_right, 0, 5},
        {key_left, 0, 4},
        {key_home, 0, 0},
        {key_left, 0, 0},
        {key_right, 0, 1},
        {key_end, 0, 5},
    };
    for (const step_t& step : steps) {
        EXPECT_TRUE(ui_driver_stroke(step.key, step.modifiers)) << "every edit key is consumed";
        EXPECT_EQ(line->cursor_position(), step.cursor) << step.key << " " << int(step.modifiers);
    }
}

TEST_F(ui_editline_test, set_text_clear_and_set_cursor_keep_the_cursor_inside_the_text)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    line->set_text("hello", false);
    // Without keeping, the cursor starts at 0.
    EXPECT_EQ(line->cursor_position(), 0u);
    line->set_cursor(4, false);
    line->set_text("hey", true);
    EXPECT_EQ(line->cursor_position(), 3u) << "a kept cursor beyond the new end goes to the end";
    line->set_cursor(1, false);
    line->set_text("howdy", true);
    EXPECT_EQ(line->cursor_position(), 1u);
    // set_cursor clamps 9 to the end, 5.
    line->set_cursor(9, false);
    EXPECT_EQ(line->cursor_position(), 5u);
    // With true the count is from the end: 5 - 2 = 3, and 9 reaching past the start gives 0.
    line->set_cursor(2, true);
    EXPECT_EQ(line->cursor_position(), 3u);
    line->set_cursor(9, true);
    EXPECT_EQ(line->cursor_position(), 0u);
    // A null text leaves the line empty.
    line->set_text(nullptr, false);
    EXPECT_STREQ(line->text(), "");

    const std::string long_text(100, 'w');
    line->set_text(long_text.c_str(), false);
    EXPECT_EQ(line->text(), long_text) << "without a limit the buffer grows";
    // 100 characters and the terminator need at least 101 bytes.
    EXPECT_GE(line->capacity(), 101u);
    line->clear();
    EXPECT_STREQ(line->text(), "");
    EXPECT_EQ(line->cursor_position(), 0u);

    // A limit cuts longer text: 4 keeps abcd of abcdefg.
    line->set_limit(4);
    line->set_text("abcdefg", false);
    EXPECT_STREQ(line->text(), "abcd");
}

TEST_F(ui_editline_test, a_failed_growth_keeps_the_text_and_caps_the_limit)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    line->set_text("kept", false);
    // With allocation set to fail, growing to 100 fails; the log reports the request capped to 32,
    // and the limit drops to 31, one byte under 32 for the terminator.
    mem_fail_after(1);
    EXPECT_FALSE(line->grow_buffer(100));
    EXPECT_TRUE(engine_log_has("cannot realloc buffer to size 100 (capped to 32)"));
    EXPECT_STREQ(line->text(), "kept");
    EXPECT_EQ(line->limit(), 31u);

    const std::string long_text(40, 'q');
    // set_limit(0) clears the cap of 31 first, yet the failing growth caps it again: 40 characters
    // are cut to 31.
    line->set_limit(0);
    mem_fail_after(1);
    line->set_text(long_text.c_str(), false);
    EXPECT_EQ(line->text(), long_text.substr(0, 31)) << "cut to what the buffer holds";
    EXPECT_EQ(line->limit(), 31u);
    EXPECT_FALSE(line->grow_buffer(0xFFFFFFFFu)) << "no doubling reaches it within 32 bits";
}

TEST_F(ui_editline_test, paste_turns_blanks_and_control_characters_into_spaces_without_proposing)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    ui_driver_type("old");
    editline_probe_t::heard.clear();
    // The tab, the carriage return and the line feed each become one space: ten characters in, ten
    // out, replacing old, with the cursor at 0.
    win32_clipboard_put_text("a\tb\r\nc, d!");
    EXPECT_FALSE(ui_driver_stroke(key_v, ui_mod_ctrl)) << "paste does not consume the key";
    EXPECT_STREQ(line->text(), "a b  c, d!");
    EXPECT_EQ(line->cursor_position(), 0u);
    EXPECT_TRUE(editline_probe_t::heard.empty());
    EXPECT_FALSE(win32_clipboard_is_open());

    win32_clipboard_put_text(std::string(3000, 'p'));
    ctrl(key_v);
    EXPECT_EQ(line->length(), 2047u) << "at most 2047 bytes are read";

    line->set_text("unchanged", false);
    // The clipboard fails to open once, so the paste leaves the text as it was.
    win32_fail_open_clipboard(1);
    ctrl(key_v);
    EXPECT_STREQ(line->text(), "unchanged");
}

TEST_F(ui_editline_test, copy_puts_the_whole_text_on_the_clipboard_and_failures_change_nothing)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    ui_driver_type("cargo 12");
    // Copy takes the whole text wherever the cursor is; here it sits at 0.
    ui_driver_stroke(key_home, 0);
    ctrl(key_c);
    EXPECT_EQ(win32_clipboard_text(), "cargo 12");
    EXPECT_FALSE(win32_clipboard_is_open());
    EXPECT_STREQ(line->text(), "cargo 12") << "Ctrl+C types nothing";

    line->set_text("other", false);
    // A failed global allocation still leaves the clipboard closed; after a failed open the
    // clipboard does not hold the text.
    win32_fail_global_alloc(1);
    ctrl(key_c);
    EXPECT_FALSE(win32_clipboard_is_open());
    win32_fail_open_clipboard(1);
    ctrl(key_c);
    EXPECT_NE(win32_clipboard_text(), "other");
    // set_text with false left the cursor at 0, so the typed c lands in front: cother.
    ui_driver_type("c");
    EXPECT_STREQ(line->text(), "cother") << "C without Ctrl types";
}

TEST_F(ui_editline_test, a_held_key_repeats_after_the_delay_until_it_is_released)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    // Pressing types one a at once.
    ui_driver_key(key_a, true, 0, 'a');
    EXPECT_STREQ(line->text(), "a");
    frame(0.7);
    EXPECT_STREQ(line->text(), "a");
    // Repeat starts after more than 0.7 s and by 0.8 s; the next comes more than 0.03 s and at
    // most 0.06 s later.
    frame(0.1);
    EXPECT_STREQ(line->text(), "aa");
    frame(0.03);
    EXPECT_STREQ(line->text(), "aa");
    frame(0.03);
    EXPECT_STREQ(line->text(), "aaa");
    ui_driver_key(key_a, false, 0, 'a');
    frame(1.0);
    EXPECT_STREQ(line->text(), "aaa");

    // Losing the focus ends the repeat too.
    ui_driver_key(key_a, true, 0, 'a');
    ui_driver_window(window_item_)->focus(nullptr);
    frame(1.0);
    // The new press types one a, the fourth; with the focus gone no repeat follows.
    EXPECT_STREQ(line->text(), "aaaa");
}

TEST_F(ui_editline_test, text_too_long_for_the_view_is_cut_and_the_cursor_follows)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    const std::string digits = "0123456789";
    // Only 25 characters fit the view, so after a frame the text itself is cut to 25, the cursor
    // moves from 30 to the new end, and the log reports 25 of 30.
    line->set_text((digits + digits + digits).c_str(), false);
    line->set_cursor(0, true);
    frame(0.0);
    EXPECT_EQ(line->text(), (digits + digits + digits).substr(0, 25));
    EXPECT_EQ(line->cursor_position(), 25u);
    EXPECT_EQ(ui_driver_layer_text(window_item_, 0), (digits + digits + digits).substr(0, 25));
    EXPECT_EQ(engine_log_matching("the line is full: 25 of 30 characters fit").size(), 1u);
}

TEST_F(ui_editline_test, the_text_shows_literally_inside_the_style)
{
    ui_editline_t* const line = make_line("style = \"[ %s ]\";");
    ASSERT_NE(line, nullptr);
    // Markup-like text, such as a line break tag or a closing verbatim tag, must show as typed
    // inside the style's %s.
    for (const char* text : {"<br>\\r@@x@@", "a</verbatim><bad>", "</VERBATIM"}) {
        line->set_text(text, false);
        frame(0.0);
        EXPECT_EQ(ui_driver_layer_text(window_item_, 0), std::string("[ ") + text + " ]");
        EXPECT_STREQ(line->text(), text);
    }
    // No error from the markup buffer was logged.
    EXPECT_TRUE(engine_log_matching("pml_buffer_t").empty());
}

// Translates only the key say, to Say:; any other key gets null.
const char* translate_say(const char* key) { return std::string(key) == "say" ? "Say:" : nullptr; }

TEST_F(ui_editline_test, with_localisation_on_the_style_is_translated_but_never_the_text)
{
    lcl_api_request();
    lcl_callback(translate_say);
    // With localisation on, @@say@@ in the style is looked up; the same characters in the text are
    // not.
    pml_localized(true);
    ui_editline_t* const line = make_line("style = \"@@say@@ %s\";");
    ASSERT_NE(line, nullptr);
    line->set_text("@@say@@", false);
    frame(0.0);
    EXPECT_EQ(ui_driver_layer_text(window_item_, 0), "Say: @@say@@");
    EXPECT_TRUE(pml_is_localized()) << "localisation is switched on again after rendering";
    // Gives back the localisation request made at the start.
    lcl_api_release();
}

// The cursor drawn in the last frame: its box, or nothing.
bool drawn_cursor(pml_rect_t& box)
{
    // The cursor is the drawn item with id '_'; the first such item is taken.
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.item.id == '_') {
            box = drawn.item.box;
            return true;
        }
    return false;
}

TEST_F(ui_editline_test, the_cursor_is_drawn_at_its_character_blinking_only_in_insert_mode)
{
    ui_editline_t* const line = make_line("style = \"> %s\";");
    ASSERT_NE(line, nullptr);
    pml_rect_t box;
    pml_draw_clear();
    frame(0.0);
    ASSERT_TRUE(drawn_cursor(box)) << "empty text: where the text begins";
    // The style's two characters before %s are 8 wide each from x 100, so the text and an empty
    // line's cursor begin at 116, 8 wide.
    EXPECT_FLOAT_EQ(box.left, 116.0f);
    EXPECT_FLOAT_EQ(box.right, 124.0f);

    ui_driver_type("abc");
    line->set_cursor(1, false);
    pml_draw_clear();
    frame(0.0);
    ASSERT_TRUE(drawn_cursor(box));
    // Cursor 1 sits one character in: 116 + 8 = 124.
    EXPECT_FLOAT_EQ(box.left, 124.0f);
    EXPECT_FLOAT_EQ(box.bottom, 384.0f);
    line->set_cursor(3, false);
    pml_draw_clear();
    frame(0.0);
    ASSERT_TRUE(drawn_cursor(box)) << "at the end: past the last character";
    // Cursor 3 is past c: 116 + 3 * 8 = 140.
    EXPECT_FLOAT_EQ(box.left, 140.0f);
    EXPECT_FLOAT_EQ(box.right, 148.0f);

    pml_draw_clear();
    // At 0.4 s the insert-mode cursor is in its hidden phase.
    frame(0.4);
    EXPECT_FALSE(drawn_cursor(box)) << "insert mode blinks";
    ui_driver_stroke(key_insert, 0);
    pml_draw_clear();
    frame(0.4);
    EXPECT_TRUE(drawn_cursor(box)) << "overwrite mode shows it steadily";

    ui_driver_window(window_item_)->focus(nullptr);
    pml_draw_clear();
    frame(0.0);
    EXPECT_FALSE(drawn_cursor(box)) << "only the focused line shows a cursor";
}

TEST_F(ui_editline_test, a_click_puts_the_cursor_at_the_nearest_gap_between_characters)
{
    ui_editline_t* const line = make_line("");
    ASSERT_NE(line, nullptr);
    ui_driver_type("abcdef");
    frame(0.0);
    // Characters are eight units wide from x 100: "c" covers 116 to 124, "f" 140 to 148.
    const struct {
        float x;
        unsigned cursor;
        const char* where;
    } clicks[] = {
        {119.0f, 2u, "left half of a letter: before it"},         {123.0f, 3u, "right half of a letter: after it"},
        {147.0f, 6u, "right half of the last letter: the end"},   {299.0f, 6u, "past the end of the text: the end"},
        {101.0f, 0u, "left half of the first letter: the start"},
    };
    // 119 is in c's left half, 116 to 120, so the cursor goes before c, at 2; 123 in its right
    // half gives 3.
    for (const auto& click : clicks) {
        // Each click starts from 3, so only the click can explain a different position.
        line->set_cursor(3, false);
        ui_driver_move(click.x, 392.0f);
        ui_driver_press();
        EXPECT_EQ(line->cursor_position(), click.cursor) << click.where;
        ui_driver_release();
    }

    // Backspacing after a click past the end erases the whole word, the last letter too.
    line->set_text("Player", false);
    frame(0.0);
    ui_driver_move(299.0f, 392.0f);
    ui_driver_press();
    ui_driver_release();
    // The click past the end put the cursor at 6, so six Backspaces empty Player.
    for (int i = 0; i < 6; ++i)
        ui_driver_stroke(ui_key_backspace, 0);
    ui_driver_type("Ana");
    EXPECT_STREQ(line->text(), "Ana");
}

TEST_F(ui_editline_test, keep_input_decides_whether_a_click_elsewhere_takes_the_focus)
{
    for (const bool keep : {true, false}) {
        // Each round builds a new window, removed at the end of the round.
        ui_editline_t* const line = make_line(keep ? "keep_input = true;" : "keep_input = false;");
        ASSERT_NE(line, nullptr);
        // 600, 600 is outside the line; with keep_input the line keeps the focus, without it the
        // click takes it away.
        ui_driver_move(600.0f, 600.0f);
        ui_driver_press();
        ui_driver_release();
        EXPECT_EQ(ui_driver_window(window_item_)->focus_view == line, keep);
        ui_wremove(window_item_);
    }
}

}  // namespace
