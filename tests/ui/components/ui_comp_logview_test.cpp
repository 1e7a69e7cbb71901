/*
 * Tests for the log view. Each test builds a window holding one log view at a given history
 * offset, posts messages and advances frames. It then reads the view's layer-0 text with the
 * blanks removed and compares it with the expected lines. The tests check how the offset is
 * clamped, the red more line, how often the lines are laid out, that markup is shown as written
 * while colour escapes become colours, and how text keys are localized.
 */
#include "ui/components/ui_comp_logview.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/lcl.h"
#include "engine/log.h"
#include "engine/pml.h"
#include "../ui_fixture.h"

namespace {

// A log view three lines high (a line takes 20 with the built-in font metrics 12 + 4, plus 4).
class ui_comp_logview_test : public ui_test_t {
protected:
    // Every test needs the font file because the view's line height comes from its ascent and
    // descent.
    void SetUp() override
    {
        ui_test_t::SetUp();
        write_data_file("fonts/default.font", "ascent 12\ndescent 4\nadvance 8\n");
    }

    // Stores the window in window_ so that shown() and the layer lookups read this view. EXPECT is
    // used here rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void.
    ui_comp_logview_t* make_log(int offset)
    {
        window_ = make_window(
            "    entity ui.comp.logview { id = 7; rect = 0 1024 400 340; offset = " + std::to_string(offset) + "; }\n");
        auto* const view = dynamic_cast<ui_comp_logview_t*>(ui_driver_find(window_, 7));
        EXPECT_NE(view, nullptr);
        return view;
    }

    // The layer's text with the blanks taken out.
    std::string shown() const
    {
        std::string text = ui_driver_layer_text(window_, 0);
        // All spaces are removed, so any expected string must have its blanks removed the same
        // way.
        std::erase(text, ' ');
        return text;
    }

    // Index 0 is the newest message and count - 1 is the oldest, as the first two tests show.
    static std::string history(int index) { return message_history(index); }

    c_item_t* window_ = nullptr;
};

TEST_F(ui_comp_logview_test, an_offset_past_the_history_is_clamped_to_the_oldest_message_after_a_more_line)
{
    ui_comp_logview_t* const view = make_log(0);
    for (const char* text : {"alpha", "beta", "gamma"})
        message("%s", text);
    // The count is read back rather than assumed to be 3, because the history may hold other
    // messages too.
    const int count = message_history_count();
    view->history_offset = count + 2;
    frame();
    EXPECT_EQ(view->history_offset, count - 1);
    // Only the oldest message follows the more line, since no older message exists to fill the
    // third line.
    std::string expected = "****more****" + history(count - 1);
    std::erase(expected, ' ');
    EXPECT_EQ(shown(), expected);
    const ui_layer_entry_t* const entry = ui_driver_window(window_)->layer_entry(0, false);
    ASSERT_NE(entry, nullptr);
    // The first item of the layer buffer is the first character of the more line.
    EXPECT_EQ(entry->buffer.items().front().color, 0xFF0000FFu) << "the more line is red";
}

TEST_F(ui_comp_logview_test, lines_run_from_the_offset_down_to_the_bottom_of_the_view)
{
    // A negative offset is clamped up to 0.
    ui_comp_logview_t* const view = make_log(-4);
    for (const char* text : {"one", "two", "three", "four", "five"})
        message("%s", text);
    frame();
    EXPECT_EQ(view->history_offset, 0);
    // Lines are newest first. "two" and "one" do not fit in three lines.
    EXPECT_EQ(shown(), "fivefourthree");

    view->history_offset = 1;
    // 0.06 s is past the layout interval, so the new offset is laid out.
    frame(0.06);
    EXPECT_EQ(shown(), "****more****fourthree") << "the more line takes the first of the three lines";
}

TEST_F(ui_comp_logview_test, the_lines_are_laid_out_again_at_most_every_twentieth_of_a_second)
{
    ui_comp_logview_t* const view = make_log(0);
    message("first");
    frame();
    EXPECT_EQ(shown().rfind("first", 0), 0u);
    message("second");
    // Two frames of 0.02 s add up to 0.04 s, which is short of the interval. The third frame
    // brings the total to 0.06 s, and "second" then shows above "first".
    frame(0.02);
    frame(0.02);
    EXPECT_EQ(shown().rfind("first", 0), 0u) << "0.04 s after the last layout";
    frame(0.02);
    EXPECT_EQ(shown().rfind("secondfirst", 0), 0u);
    // Hiding the view empties its layer and clears built.
    ASSERT_TRUE(ui_driver_set(view, "visible", "false"));
    frame();
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(view->built);
}

TEST_F(ui_comp_logview_test, messages_show_their_markup_as_written_and_their_colour_escapes_as_colours)
{
    make_log(0);
    // Inside the C++ literal, "\\r" is a backslash followed by r. So the message holds the escapes
    // \r, \c, \q and \y next to tag-like text.
    message("<blink> \\r red\\c \\q </verbatim> a</VERBATIM>b \\y");
    frame();
    frame(0.06);
    // \r, \c and \y are consumed and not shown, while \q and every tag stay as written.
    EXPECT_EQ(shown().rfind("<blink>red\\q</verbatim>a</VERBATIM>b", 0), 0u) << shown();
    // No "unknown tag" was logged, so the message was never parsed as markup.
    EXPECT_TRUE(engine_log_matching("unknown tag").empty());
    const ui_layer_entry_t* const entry = ui_driver_window(window_)->layer_entry(0, false);
    ASSERT_NE(entry, nullptr);
    const std::string text = ui_driver_layer_text(window_, 0);
    // Takes a character index in the unfiltered layer text and reads the buffer item at that
    // index. This relies on one buffer item per character, blanks included.
    const auto colour_at = [&](const char* part) { return entry->buffer.items().at(text.find(part)).color; };
    EXPECT_NE(colour_at("<blink>"), 0xFF0000FFu) << "the tag before the escape keeps the view's colour";
    EXPECT_EQ(colour_at("red"), 0xFF0000FFu) << "the word after \\r is red";
    EXPECT_EQ(colour_at("\\q"), colour_at("<blink>")) << "\\c ends the colour; \\q is no escape";
}

// Translates only the key ui_suggested_route and returns nullptr for any other key.
const char* translate_route(const char* key)
{
    return std::string(key) == "ui_suggested_route" ? "Suggested route <b>" : nullptr;
}

TEST_F(ui_comp_logview_test, a_messages_text_keys_show_translated_and_their_texts_as_written)
{
    // The localization API is held from here until the release at the end of the test.
    lcl_api_request();
    lcl_callback(translate_route);
    pml_localized(true);
    make_log(0);
    message("hitched: \"@@ui_suggested_route@@ - Halvik\" @@no_such_key@@");
    frame();
    // The known key is replaced, and the "<b>" inside its translation shows as plain text. The
    // unknown key is kept with its @@ marks.
    EXPECT_EQ(shown().rfind("hitched:\"Suggestedroute<b>-Halvik\"@@no_such_key@@", 0), 0u) << shown();
    lcl_api_release();
}

}  // namespace
