/*
 * These tests drive the input queue through script text: engine_queue_script or inp_script_load
 * queue timed events, and each inp_run_frame advances the clock and applies those that are due.
 * The tests then read back impulse values, the frame's key changes, the cursor and joystick state.
 * A script with any bad line is rejected whole, with a message naming the file and line.
 * inp_script_line must write lines that parse back to the exact events and times. Other tests
 * cover mouse motion and the wheel feeding impulses, and display modes and frame times taken out
 * of the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bind.h"
#include "engine/input.h"
#include "engine/input_devices.h"
#include "engine/input_queue.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine_testing/engine_test.h"

namespace {

using input_script_test = engine_test_t;

// Each frame advances the clock a quarter second, so script times 0, 0.5 and 1.0 fall on the
// starts of the first, third and fifth frames.
constexpr double frame = 0.25;

TEST_F(input_script_test, impulse_values_follow_the_script_frame_by_frame)
{
    ASSERT_TRUE(engine_queue_script("// drive forward, then brake\n"
                                    "0     impulse 100 0.75\n"
                                    "0.5   impulse 100 0      // let go\n"
                                    "0.5   impulse 101 1\n"
                                    "0.5   impulse 170 1 2\n"
                                    "1.0   impulse 101 0\n"));
    // The fourth number on the 170 line is a context, so its value is read in context 2.
    std::vector<float> forward, backward, cb;
    for (int i = 0; i < 5; ++i) {
        inp_run_frame(frame);
        forward.push_back(inp_impulse_value(100, 0));
        backward.push_back(inp_impulse_value(101, 0));
        cb.push_back(inp_impulse_value(170, 2));
    }
    EXPECT_EQ(forward, (std::vector<float>{0.75f, 0.75f, 0, 0, 0}));
    EXPECT_EQ(backward, (std::vector<float>{0, 0, 1, 1, 0}));
    EXPECT_EQ(cb, (std::vector<float>{0, 0, 1, 1, 1}));
    // The same impulse in context 0 was never set, so contexts keep separate values.
    EXPECT_EQ(inp_impulse_value(170, 0), 0.0f);
    // All five lines were consumed by the fifth frame, the last one being due exactly at its
    // start.
    EXPECT_EQ(inp_queue_pending(), 0u);
}

TEST_F(input_script_test, scripted_keys_reach_bindings_and_frame_changes)
{
    ASSERT_TRUE(bind_add_imp("up", inp_impulse_get(100)->name, 0, 1));
    // Both presses are due at 0.25, so the first frame, which covers 0 to 0.25, applies neither.
    ASSERT_TRUE(engine_queue_script("0.25 press up\n0.25 press mouse2\n0.5 release up\n"));
    inp_run_frame(frame);
    EXPECT_EQ(inp_impulse_value(100, 0), 0.0f);
    EXPECT_TRUE(inp_frame_changes().empty());
    inp_run_frame(frame);
    EXPECT_EQ(inp_impulse_value(100, 0), 1.0f);
    // Both keys pressed in the second frame show up as that frame's changes, in script order,
    // under the codes the names map to.
    ASSERT_EQ(inp_frame_changes().size(), 2u);
    EXPECT_EQ(inp_frame_changes()[0].code, 0xC8u);
    EXPECT_EQ(inp_frame_changes()[1].code, 263u);
    inp_cursor_t cursor{};
    ASSERT_TRUE(inp_cursor_info(&cursor));
    // The scripted mouse2 press also shows in the cursor's button state, not only as a key change.
    EXPECT_EQ(cursor.buttons, 2u);
    inp_run_frame(frame);
    EXPECT_EQ(inp_impulse_value(100, 0), 0.0f);
    // The release at 0.5 is the third frame's one change, reported with down false.
    ASSERT_EQ(inp_frame_changes().size(), 1u);
    EXPECT_FALSE(inp_frame_changes()[0].down);
}

TEST_F(input_script_test, sixtieths_reach_a_whole_second)
{
    // Sixty frames of 1/60 s are summed in floating point, and the queue must treat that sum as
    // reaching the event's time of 1 s.
    ASSERT_TRUE(engine_queue_script("1 impulse 55 1\n"));
    int frames = 0;
    // The 100-frame cap ends the loop if the event never arrives, so the test fails instead of
    // hanging.
    while (inp_impulse_value(55, 0) == 0.0f && frames < 100) {
        inp_run_frame(1.0 / 60.0);
        ++frames;
    }
    EXPECT_EQ(frames, 61) << "the event is due at the start of frame 60";
}

TEST_F(input_script_test, joystick_axes_and_the_cursor_come_from_a_script)
{
    // The name holds escaped quotes, and a quoted axis name may contain a space; the three names
    // after the joystick name become its axes 0 to 2.
    ASSERT_TRUE(engine_queue_script("0 joystick \"Wheel \\\"Pro\\\"\" Steering Throttle \"Brake pedal\"\n"
                                    "0 axis 0 1 -0.6\n"
                                    "0 axis 0 2 0.05\n"
                                    "0 cursor 320 -4\n"));
    inp_run_frame(frame);
    ASSERT_EQ(inp_joy_get_count(), 1);
    char name[64];
    ASSERT_TRUE(inp_joy_get_name(323, name, sizeof name));
    EXPECT_STREQ(name, "Wheel \"Pro\"");
    ASSERT_TRUE(inp_joy_get_axis_name(323, 2, name, sizeof name));
    EXPECT_STREQ(name, "Brake pedal");
    // Only three axis names were given, so axis 3 has no name and the lookup fails.
    EXPECT_FALSE(inp_joy_get_axis_name(323, 3, name, sizeof name));
    EXPECT_EQ(inp_trigger(323)->axis[1], -0.6f);
    EXPECT_EQ(inp_trigger(323)->axis[2], 0.05f);
    // With a dead zone of 0.1, axis 2's value of 0.05 reads 0, while axis 1's -0.6 lies outside
    // the zone and is unchanged.
    ASSERT_TRUE(inp_joy_set_dead_zone(323, 0.1f, 2));
    EXPECT_EQ(inp_trigger(323)->axis[2], 0.0f);
    EXPECT_EQ(inp_trigger(323)->axis[1], -0.6f);
    inp_cursor_t cursor{};
    ASSERT_TRUE(inp_cursor_info(&cursor));
    EXPECT_EQ(cursor.x, 320);
    EXPECT_EQ(cursor.y, -4);
}

TEST_F(input_script_test, bad_script_names_file_and_line_and_queues_nothing)
{
    using namespace std::string_literals;
    struct case_t {
        std::string text;
        const char* message;
    };
    // Cases holding an embedded NUL use the s suffix so the std::string keeps the bytes after it;
    // a plain literal would end the text at the NUL.
    const case_t cases[] = {
        {"0 press esc\n1 press nosuchkey\n", "test.inp:2: no key is named \"nosuchkey\""},
        {"0 jump esc\n", "test.inp:1: unknown action \"jump\""},
        {"soon press esc\n", "test.inp:1: the time \"soon\" is no number"},
        {"-1 press esc\n", "test.inp:1: the time -1 is outside 0 to 1e+06"},
        {"nan press esc\n", "test.inp:1: the time \"nan\" is no number"},
        {"0 press\n", "test.inp:1: \"press\" takes 1 to 1 arguments, not 0"},
        {"0 release esc F1\n", "test.inp:1: \"release\" takes 1 to 1 arguments, not 2"},
        {"0\n", "test.inp:1: a line needs a time and an action"},
        {"\n\n0 impulse 256 1\n", "test.inp:3: the impulse 256 is outside 0 to 255"},
        {"0 impulse 1.5 1\n", "test.inp:1: the impulse \"1.5\" is no whole number"},
        {"0 impulse 100 inf\n", "test.inp:1: the value \"inf\" is no number"},
        {"0 impulse 100 1e39\n", "test.inp:1: the value 1e39 is beyond the float range"},
        {"0 impulse 100 1 99999999999999999999\n",
         "test.inp:1: the context 99999999999999999999 is outside -2147483648 to 2147483647"},
        {"0 axis 0 16 0\n", "test.inp:1: the axis 16 is outside 0 to 15"},
        {"0 axis 8 0 0\n", "test.inp:1: the joystick 8 is outside 0 to 7"},
        {"0 axis 0 0 1.5\n", "test.inp:1: the axis value 1.5 is outside -1 to 1"},
        {"0 cursor 1 2000000\n", "test.inp:1: y 2000000 is outside -1000000 to 1000000"},
        {"0 joystick \"Wheel\n", "test.inp:1: unterminated string"},
        {"0 joystick \"\"\n", "test.inp:1: a joystick name has 1 to 63 characters"},
        {"0 joystick j a b c d e f g h i j k l m n o p q\n",
         "test.inp:1: \"joystick\" takes 1 to 17 arguments, not 18"},
        {"0 press \"1\n", "test.inp:1: unterminated string"},
        {"0 press esc /* never closed\n", "test.inp:1: unterminated comment"},
        {"0 press esc\n0 press\0 esc\n"s, "test.inp:2: unexpected NUL character"},
        {"0 frame_time 11\n", "test.inp:1: the frame time 11 is outside 0 to 10"},
        {"0 joystick \"Pad \\\0\"\n"s, "test.inp:1: a joystick or axis name holds a NUL character"},
        {"0 frame_time\n", "test.inp:1: \"frame_time\" takes 1 to 1 arguments, not 0"},
        {"0 motion 5\n", "test.inp:1: \"motion\" takes 2 to 2 arguments, not 1"},
        {"0 motion 0.5 0\n", "test.inp:1: dx \"0.5\" is no whole number"},
        {"0 wheel 2000000\n", "test.inp:1: the notches 2000000 is outside -1000000 to 1000000"},
        {"0 display_mode 1280 1024 16\n", "test.inp:1: \"display_mode\" takes 4 to 4 arguments, not 3"},
        {"0 display_mode 0 1024 16 60\n", "test.inp:1: the width 0 is outside 1 to 65536"},
        {"0 display_mode 1280 1024 128 60\n", "test.inp:1: the bits 128 is outside 1 to 64"},
    };
    for (const case_t& c : cases) {
        log_clear_capture();
        std::vector<inp_event_t> events;
        EXPECT_FALSE(inp_script_parse(c.text, "test.inp", events)) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
        // On failure the message shows the last captured log line, or "nothing" if none was
        // logged.
        EXPECT_TRUE(engine_log_has(c.message))
            << c.text << " gave " << (log_captured().empty() ? "nothing" : log_captured().back().text);
    }
}

TEST_F(input_script_test, script_file_is_loaded_whole_or_not_at_all)
{
    // CRLF line endings are accepted; the two lines queue two events.
    const auto good = write_data_file("good.inp", "0 press esc\r\n0.5 release esc\r\n");
    ASSERT_TRUE(inp_script_load(good.string()));
    EXPECT_EQ(inp_queue_pending(), 2u);

    const auto bad = write_data_file("bad.inp", "0 press esc\n0 press esc esc\n");
    // The bad file's first line is valid, yet nothing from it is queued and the two earlier events
    // stay.
    EXPECT_FALSE(inp_script_load(bad.string()));
    EXPECT_TRUE(engine_log_has(bad.string() + ":2: \"press\" takes 1 to 1 arguments, not 2"));
    EXPECT_EQ(inp_queue_pending(), 2u);

    EXPECT_FALSE(inp_script_load((data_root_ / "missing.inp").string()));
    // A file that cannot be opened is reported by its name.
    EXPECT_FALSE(engine_log_matching("missing.inp: cannot open it").empty());
}

// A recorded session is written line by line and must read back to the very events and times, or a
// replay would part from the session it replays.
TEST_F(input_script_test, written_lines_read_back_to_the_same_events)
{
    std::vector<inp_event_t> written(11);
    written[0].kind = inp_event_kind_t::frame_time;
    written[0].seconds = 1.0 / 60.0;
    written[1].kind = inp_event_kind_t::press;
    written[1].code = 0x2B;  // the backslash key, whose name needs an escape
    written[2].kind = inp_event_kind_t::release;
    written[2].code = inp_code_mouse_first + 1;
    written[3].kind = inp_event_kind_t::joystick;
    written[3].name = "Pad \"X\" \\ 2";
    written[3].axis_names = {"Left stick X", "Right trigger"};
    written[4].kind = inp_event_kind_t::axis;
    written[4].joystick = 0;
    written[4].axis = 1;
    written[4].value = 1.0f / 3.0f;
    written[5].kind = inp_event_kind_t::cursor;
    written[5].x = 1023;
    written[5].y = -4;
    written[6].kind = inp_event_kind_t::impulse;
    written[6].impulse = 100;
    written[6].value = 0.1f;
    written[6].context = -2;
    written[7].kind = inp_event_kind_t::message_box;
    written[8].kind = inp_event_kind_t::motion;
    written[8].x = -37;
    written[8].y = 12;
    written[9].kind = inp_event_kind_t::wheel;
    written[9].y = -2;
    written[10].kind = inp_event_kind_t::display_mode;
    written[10].x = 1280;
    written[10].y = 1024;
    written[10].bits = 16;
    written[10].refresh = 75;
    // Times summed from sixtieths, as the host's frames sum them: not short decimals.
    std::string text;
    // The times are exact running sums of 1/60, which are not short decimals, so inp_script_line
    // must write enough digits for each to parse back to the same double.
    double time = 0.0;
    std::vector<double> times;
    for (size_t i = 0; i < written.size(); ++i) {
        times.push_back(time);
        text += inp_script_line(written[i], time) + "\n";
        time += 1.0 / 60.0;
    }
    std::vector<inp_event_t> read;
    ASSERT_TRUE(inp_script_parse(text, "record.inp", read)) << text;
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(text);
        // Exact equality, for times and for values such as 1/3 and 0.1, rejects any rounding in
        // the written text.
        EXPECT_EQ(read[i].time, times[i]);
        EXPECT_EQ(read[i].kind, written[i].kind);
        EXPECT_EQ(read[i].code, written[i].code);
        EXPECT_EQ(read[i].seconds, written[i].seconds);
        EXPECT_EQ(read[i].name, written[i].name);
        EXPECT_EQ(read[i].axis_names, written[i].axis_names);
        EXPECT_EQ(read[i].value, written[i].value);
        EXPECT_EQ(read[i].joystick, written[i].joystick);
        EXPECT_EQ(read[i].axis, written[i].axis);
        EXPECT_EQ(read[i].x, written[i].x);
        EXPECT_EQ(read[i].y, written[i].y);
        EXPECT_EQ(read[i].impulse, written[i].impulse);
        EXPECT_EQ(read[i].context, written[i].context);
        EXPECT_EQ(read[i].bits, written[i].bits);
        EXPECT_EQ(read[i].refresh, written[i].refresh);
    }
}

// The mouse reaches the game through its axis triggers: each frame's motion, times the sensitivity, on
// the look impulses the engine binds, the wheel on the zoom steps; none while the mouse is a pointer.
TEST_F(input_script_test, mouse_motion_and_wheel_feed_the_impulses_the_engine_binds_them_to)
{
    ASSERT_TRUE(inp_init_devices());
    // At sensitivity 0.5, frame 1's motions -30 and -10 sum to dx -40, giving 20 on impulse 110,
    // and dy 8 gives 4 on 113; the wheel's 1 gives 1 on 116 unscaled. In frame 2, dx 20 gives 10
    // on 111, dy -6 gives 3 on 112, and wheel -3 gives 3 on 117.
    inp_set_mouse_sensitivity(0.5f, 1);
    // State 1 makes the mouse steer the game; state 0, set before the fourth frame, turns it into
    // a pointer, so that frame's motion of 40 40 moves nothing.
    inp_set_mouse_state(1);
    ASSERT_TRUE(engine_queue_script("0 motion -30 8\n"
                                    "0 motion -10 0\n"
                                    "0 wheel 1\n"
                                    "0.25 motion 20 -6\n"
                                    "0.25 wheel -3\n"
                                    "0.75 motion 40 40\n"));
    struct frame_t {
        float yaw_plus, yaw_minus, pitch_plus, pitch_minus, zoom_in, zoom_out;
    };
    const auto read = [] {
        return frame_t{inp_impulse_value(110, 0), inp_impulse_value(111, 0), inp_impulse_value(112, 0),
                       inp_impulse_value(113, 0), inp_impulse_value(116, 0), inp_impulse_value(117, 0)};
    };
    const frame_t expected[] = {
        {20.0f, 0.0f, 0.0f, 4.0f, 1.0f, 0.0f},  // the frame's motions summed
        {0.0f, 10.0f, 3.0f, 0.0f, 0.0f, 3.0f},  // the other way
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},   // a still mouse moves nothing
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},   // a pointer only (the menus, the editor's top view)
    };
    // Frame 3 covers 0.5 to 0.75 and has no events, so every impulse falls back to 0 rather than
    // keeping frame 2's values.
    for (size_t i = 0; i < std::size(expected); ++i) {
        if (i == 3)
            inp_set_mouse_state(0);
        inp_run_frame(frame);
        const frame_t got = read();
        SCOPED_TRACE(i);
        EXPECT_EQ(got.yaw_plus, expected[i].yaw_plus);
        EXPECT_EQ(got.yaw_minus, expected[i].yaw_minus);
        EXPECT_EQ(got.pitch_plus, expected[i].pitch_plus);
        EXPECT_EQ(got.pitch_minus, expected[i].pitch_minus);
        EXPECT_EQ(got.zoom_in, expected[i].zoom_in);
        EXPECT_EQ(got.zoom_out, expected[i].zoom_out);
    }
    EXPECT_TRUE(inp_frame_changes().empty()) << "motion is no key event for the UI";
    // The engine's own bindings are not the player's: the configuration does not keep them.
    EXPECT_TRUE(bind_made_by_player().empty());
    // The mouse's triggers keep their own names alongside the bindings made for them.
    EXPECT_STREQ(inp_trigger(256)->name, "mouseleft");
    EXPECT_STREQ(inp_trigger(261)->name, "wheeldown");
}

// A recorded session's display modes are taken out of the queue for the graphics devices, in order.
TEST_F(input_script_test, display_modes_are_taken_before_the_game_starts)
{
    ASSERT_TRUE(engine_queue_script("0 display_mode 1280 1024 16 60\n0 press esc\n0 display_mode 1280 1024 32 60\n"));
    // Both display modes are taken out in script order; the press between them stays queued, so
    // one event remains pending.
    const std::vector<inp_event_t> modes = inp_queue_take_display_modes();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].bits, 16);
    EXPECT_EQ(modes[1].bits, 32);
    EXPECT_EQ(modes[1].x, 1280);
    EXPECT_EQ(inp_queue_pending(), 1u);
}

// The frame times of a recorded session hold from the frame they are due on until the next one.
TEST_F(input_script_test, frame_times_hold_from_their_frame_on)
{
    // Traced: three frames of 0.02 bring the clock to 0.06, where the second frame time is due, so
    // the fourth and fifth frames take 0.05.
    ASSERT_TRUE(engine_queue_script("0 frame_time 0.02\n0.06 frame_time 0.05\n0.06 press esc\n"));
    std::vector<double> lengths;
    for (int i = 0; i < 5; ++i) {
        // The length is asked for before the frame runs, so a frame time due at the frame's start
        // already sets that frame's length.
        const double seconds = inp_queue_frame_seconds(0.25);
        lengths.push_back(seconds);
        inp_run_frame(seconds);
    }
    EXPECT_EQ(lengths, (std::vector<double>{0.02, 0.02, 0.02, 0.05, 0.05}));
    // The key due with the second frame time still came; the frame times are not applied as input.
    EXPECT_EQ(inp_trigger(0x01)->value, 1.0f);
    // The frame-time events are consumed along with the key, leaving nothing queued.
    EXPECT_EQ(inp_queue_pending(), 0u);
}

// Without a recorded frame time the host's own holds.
TEST_F(input_script_test, without_frame_times_the_hosts_own_hold)
{
    ASSERT_TRUE(engine_queue_script("0 press esc\n"));
    // The press queues no frame time, so the length the host offers comes back unchanged.
    EXPECT_EQ(inp_queue_frame_seconds(0.25), 0.25);
}

}  // namespace
