#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/gfx_frame.h"
#include "engine/host.h"
#include "engine/input_queue.h"
#include "engine/log.h"
#include "engine/win32_record.h"
#include "engine_testing/engine_test.h"

namespace {

constexpr uint32_t key_escape = 0x01;
constexpr uint32_t key_tab = 0x0F;
constexpr uint32_t key_enter = 0x1C;

// Stands for the window a person plays in: each step of a modal loop queues the next key the player
// presses (and lets go), and the marks handed to the session's record are kept.
struct fake_window_t {
    std::vector<uint32_t> keys;
    size_t next = 0;
    std::vector<inp_event_kind_t> recorded;

    static bool take(void* user)
    {
        auto& window = *static_cast<fake_window_t*>(user);
        if (window.next >= window.keys.size())
            return false;  // the player went away: the window is gone
        inp_event_t down;
        down.code = window.keys[window.next++];
        inp_event_t up = down;
        up.kind = inp_event_kind_t::release;
        up.time = 1.0 / 120.0;
        inp_queue_events({down, up});
        return true;
    }
    static void note(void* user, const inp_event_t& event)
    {
        static_cast<fake_window_t*>(user)->recorded.push_back(event.kind);
    }
};

class message_box_test : public engine_test_t {
protected:
    void TearDown() override
    {
        inp_set_live_source(nullptr, nullptr, nullptr);
        engine_test_t::TearDown();
    }
};

TEST_F(message_box_test, without_a_window_or_a_recorded_box_it_answers_ok_and_leaves_the_input)
{
    ASSERT_TRUE(engine_queue_script("0 press enter\n0.02 release enter\n"));
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "Save", MB_YESNO), IDOK);
    EXPECT_EQ(inp_queue_pending(), 2u) << "the keys stay the game's";
    ASSERT_EQ(win32_message_boxes().size(), 1u);
    EXPECT_EQ(win32_message_boxes()[0].answer, IDOK);
}

TEST_F(message_box_test, in_the_window_the_player_answers_and_the_record_marks_the_box)
{
    const struct {
        UINT type;
        std::vector<uint32_t> keys;
        int answer;
    } cases[] = {
        {MB_YESNO, {key_enter}, IDYES},
        {MB_YESNO, {key_tab, key_enter}, IDNO},
        {MB_YESNO, {key_escape}, IDNO},
        {MB_OKCANCEL, {key_escape}, IDCANCEL},
        {MB_OK | MB_ICONINFORMATION, {key_escape}, IDOK},
        {MB_OK, {}, IDOK},  // the window went before an answer
    };
    for (const auto& box : cases) {
        SCOPED_TRACE(testing::Message() << box.type << " " << box.keys.size());
        fake_window_t window;
        window.keys = box.keys;
        inp_set_live_source(fake_window_t::take, fake_window_t::note, &window);
        EXPECT_EQ(MessageBoxA(nullptr, "Speed must be 0 to 65535, not 70000; it stays 40.", "Invalid value", box.type),
                  box.answer);
        EXPECT_EQ(window.recorded, std::vector<inp_event_kind_t>{inp_event_kind_t::message_box});
        EXPECT_EQ(win32_message_boxes().back().answer, box.answer);
    }
    EXPECT_TRUE(engine_log_has("[message box] answered No"));
}

TEST_F(message_box_test, a_recorded_box_is_shown_again_and_answered_by_the_recorded_keys)
{
    // What a session recorded in the window holds: the mark, the keys that answered, then the game's.
    ASSERT_TRUE(engine_queue_script("0 message_box\n0 press tab\n0.008 release tab\n0.017 press enter\n"
                                    "0.025 release enter\n1 press esc\n"));
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "Save", MB_YESNO), IDNO);
    EXPECT_EQ(inp_queue_pending(), 1u) << "the game's key is left for the game";

    // A mark not yet due belongs to a later box.
    ASSERT_TRUE(engine_queue_script("2 message_box\n2 press enter\n"));
    EXPECT_EQ(MessageBoxA(nullptr, "Done", "Save", MB_OK), IDOK);
    EXPECT_EQ(inp_queue_pending(), 3u);
}

// The box is drawn over the screen: its caption, its text broken into lines that fit and its buttons.
TEST_F(message_box_test, the_box_shows_its_caption_its_text_in_lines_and_its_buttons)
{
    const std::string drawn = (home_ / "drawn.txt").string();
    host_settings().drawn_text = drawn;
    gfx_screen_capture([](uint16_t, uint16_t, const uint8_t*) {});
    ASSERT_TRUE(engine_queue_script("0 message_box\n0 press tab\n0.1 release tab\n"));
    const std::string text = "Speed must be 0 to 65535, not 70000; it stays 40. Type a whole number of kilometres "
                             "an hour and press OK again.";
    EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "Invalid value", MB_YESNO), IDNO) << "the input ran out";
    host_settings().drawn_text.clear();
    std::ifstream file(drawn);
    std::string shown;
    ASSERT_TRUE(std::getline(file, shown)) << "no screenshot was taken";
    for (const char* part : {"Invalid value", "Speed must be 0 to 65535", "press OK again.", "Yes", "No"})
        EXPECT_NE(shown.find(part), std::string::npos) << "\"" << part << "\" is not drawn: " << shown;
    EXPECT_EQ(shown.find(text), std::string::npos) << "the text is one line wider than the box: " << shown;
}

}  // namespace
