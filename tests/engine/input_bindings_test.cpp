/*
 * Exercises key bindings: the trigger table mapping key codes to names, the store tying triggers
 * to impulses or console commands in a context, and how queued input events drive impulses and
 * commands frame by frame. The helpers walk the store by passing each found binding back in to get
 * the next one. press queues one event, then runs one input frame of zero length so the change is
 * visible at once. The tests cover ordering, deletion, renamed impulses, stale bindings, keys
 * taken by a modal loop and handed back as carried changes, the timing of bound commands and the
 * console bind command.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/bind.h"
#include "engine/command.h"
#include "engine/input.h"
#include "engine/input_queue.h"
#include "engine_testing/engine_test.h"

namespace {

using input_bindings_test = engine_test_t;

// Names of the triggers bound to an impulse in a context, in store order.
std::vector<std::string> keys_of(const char* impulse_name, int context)
{
    // Starts from null for the first match, then passes the last binding found to get the next,
    // until null.
    std::vector<std::string> keys;
    for (const bind_t* b = inp_trigger_impulsealias(impulse_name, context, nullptr); b;
         b = inp_trigger_impulsealias(impulse_name, context, b))
        keys.push_back(b->trigger->name);
    return keys;
}

std::vector<std::string> keys_of_command(const char* command)
{
    std::vector<std::string> keys;
    for (const bind_t* b = inp_trigger_command(command, nullptr); b; b = inp_trigger_command(command, b))
        keys.push_back(b->trigger->name);
    return keys;
}

// Returns the impulse's current name, so a renamed impulse yields its new name.
const char* alias(int impulse) { return inp_impulse_get(impulse)->name; }

void press(uint32_t code, bool down)
{
    inp_event_t event;
    event.kind = down ? inp_event_kind_t::press : inp_event_kind_t::release;
    event.code = code;
    inp_queue_events({event});
    inp_run_frame(0.0);
}

// Shared by every test that registers record_bound_command; each of them clears it first.
std::vector<std::string> commands_run;
// A console command that records its name and first argument.
void record_bound_command()
{
    // Only the first argument is kept, so "ui t console:system_02" records as "ui t".
    commands_run.push_back(std::string(cmd_argv(0)) + (cmd_argc() > 1 ? std::string(" ") + cmd_argv(1) : ""));
}

TEST_F(input_bindings_test, trigger_codes_and_key_names_match_both_ways)
{
    struct case_t {
        uint32_t code;
        const char* name;
    };
    // Each pair must match both ways: code to name through inp_trigger, and name to code through a
    // binding made under that name.
    const case_t cases[] = {
        {0x01, "esc"},      {0x45, "pause"},    {0xC9, "pgup"},     {0xD1, "pgdn"},     {0x4A, "num-"},
        {0x4E, "num+"},     {0x3B, "F1"},       {0x44, "F10"},      {0x29, "`"},        {0x39, "space"},
        {0x02, "1"},        {0x08, "7"},        {0x1E, "a"},        {0xC8, "up"},       {0x1A, "["},
        {0x54, "key84"},    {262, "mouse1"},    {264, "mouse3"},    {280, "joy1"},      {292, "joy13"},
        {293, "pov1"},      {296, "pov4"},      {323, "joystick1"}, {325, "joystick3"}, {256, "mouseleft"},
        {259, "mousedown"}, {261, "wheeldown"},
    };
    for (const case_t& c : cases) {
        const inp_trigger_t* trigger = inp_trigger(c.code);
        ASSERT_NE(trigger, nullptr) << c.code;
        EXPECT_STREQ(trigger->name, c.name);
        EXPECT_EQ(trigger->code, c.code);
        // Binding a dummy command by name is how the name is turned back into a trigger code.
        EXPECT_TRUE(bind_add_cmd(c.name, "probe", 0, 0)) << c.name;
        EXPECT_EQ(inp_trigger_ptr2code(bind_get(c.name)), static_cast<int>(c.code)) << c.name;
    }
    // Codes the table does not cover, including 0 and all bits set, give null.
    for (const uint32_t no_trigger : {0u, 270u, 297u, 322u, 331u, 0xFFFFFFFFu})
        EXPECT_EQ(inp_trigger(no_trigger), nullptr) << no_trigger;
    ASSERT_TRUE(bind_add_cmd("H", "probe", 1, 0));
    // Bound under upper-case "H", the binding is found under "h", with the code 0x23.
    EXPECT_EQ(inp_trigger_ptr2code(bind_get("h")), 0x23) << "letters match in any case";
}

TEST_F(input_bindings_test, trigger_record_reads_as_its_key_name)
{
    // The trigger record itself is passed where a key name is expected; the binding must read back
    // as "up".
    ASSERT_TRUE(bind_add_imp(reinterpret_cast<const char*>(inp_trigger(0xC8)), alias(100), 0, 1));
    EXPECT_EQ(keys_of(alias(100), 0), std::vector<std::string>{"up"});
}

TEST_F(input_bindings_test, bindings_walk_in_the_order_they_were_added)
{
    ASSERT_TRUE(bind_add_imp("F5", alias(180), 0, 1));
    ASSERT_TRUE(bind_add_imp("joy2", alias(180), 0, 1));
    ASSERT_TRUE(bind_add_imp("mouse3", alias(180), 0, 1));
    // Context 1, so it is listed apart from the three context-0 bindings.
    ASSERT_TRUE(bind_add_imp("g", alias(180), 1, 0));
    EXPECT_EQ(keys_of(alias(180), 0), (std::vector<std::string>{"F5", "joy2", "mouse3"}));
    EXPECT_EQ(keys_of(alias(180), 1), std::vector<std::string>{"g"});

    // Adding an identical binding succeeds but keeps one copy.
    ASSERT_TRUE(bind_add_imp("joy2", alias(180), 0, 1));
    EXPECT_EQ(keys_of(alias(180), 0).size(), 3u) << "the same binding is kept once";
}

TEST_F(input_bindings_test, deleting_removes_exactly_the_named_bindings)
{
    ASSERT_TRUE(bind_add_imp("a", alias(150), 0, 1));
    ASSERT_TRUE(bind_add_imp("joy1", alias(150), 0, 1));
    ASSERT_TRUE(bind_add_imp("q", alias(150), 0, 1));
    ASSERT_TRUE(bind_add_imp("1", alias(150), 2, 0));
    ASSERT_TRUE(bind_add_cmd("F10", "screenshot", 0, 1));
    ASSERT_TRUE(bind_add_cmd("mouse2", "screenshot", 0, 1));

    // The range 280 to 280 covers only joy1's code, so of the three context-0 bindings just joy1
    // goes.
    EXPECT_EQ(bind_del_impulsealias_rng(alias(150), 280, 280, 0), 1);
    EXPECT_EQ(keys_of(alias(150), 0), (std::vector<std::string>{"a", "q"}));

    // In store order the first screenshot binding is F10's; deleting it by id leaves mouse2.
    EXPECT_TRUE(bind_del(inp_trigger_command("screenshot", nullptr)->id));
    EXPECT_EQ(keys_of_command("screenshot"), std::vector<std::string>{"mouse2"});
    // An id with no binding is refused.
    EXPECT_FALSE(bind_del(999));

    // Removes both remaining context-0 bindings, a and q, but not the one in context 2.
    EXPECT_EQ(bind_del_impulsealias(alias(150), 0), 2);
    EXPECT_TRUE(keys_of(alias(150), 0).empty());
    EXPECT_EQ(keys_of(alias(150), 2), std::vector<std::string>{"1"}) << "another context keeps its binding";

    EXPECT_EQ(bind_del_command("screenshot"), 1);
    EXPECT_EQ(inp_trigger_command("screenshot", nullptr), nullptr);
}

TEST_F(input_bindings_test, renamed_impulse_is_bound_by_its_new_name)
{
    inp_impulse_t* impulse = inp_impulse_get(170);
    ASSERT_NE(impulse, nullptr);
    // Writes the new name into the impulse's own buffer; binding looks impulses up by their
    // current name.
    strcpy(impulse->name, "vo_1");
    ASSERT_TRUE(bind_add_imp("1", "vo_1", 2, 0));
    EXPECT_EQ(inp_trigger_impulsealias("vo_1", 2, nullptr)->impulse, 170);
    EXPECT_FALSE(bind_add_imp("1", "no_such_impulse", 2, 0));
    EXPECT_FALSE(bind_add_imp("no_such_key", "vo_1", 2, 0));
    EXPECT_FALSE(bind_add_cmd(nullptr, "pause", 1, 0));
    // Impulse numbers outside the table, high or negative, give null.
    EXPECT_EQ(inp_impulse_get(256), nullptr);
    EXPECT_EQ(inp_impulse_get(-1), nullptr);
}

TEST_F(input_bindings_test, stale_binding_ends_a_walk_instead_of_being_read)
{
    ASSERT_TRUE(bind_add_cmd("F10", "screenshot", 0, 1));
    ASSERT_TRUE(bind_add_cmd("F11", "screenshot", 0, 1));
    const bind_t* first = inp_trigger_command("screenshot", nullptr);
    // first still points at the deleted binding; walking on from it, or asking its code, must give
    // null and -1.
    ASSERT_TRUE(bind_del(first->id));
    EXPECT_EQ(inp_trigger_command("screenshot", first), nullptr);
    EXPECT_EQ(inp_trigger_ptr2code(first), -1);
    EXPECT_EQ(inp_trigger_ptr2code(nullptr), -1);
}

TEST_F(input_bindings_test, held_key_drives_its_impulse_only_in_its_context)
{
    ASSERT_TRUE(bind_add_imp("1", alias(130), 0, 1));
    strcpy(inp_impulse_get(170)->name, "vo_1");
    ASSERT_TRUE(bind_add_imp("1", "vo_1", 2, 0));

    // 0x02 is the "1" key, bound to impulse 130 in context 0 and to 170 in context 2.
    press(0x02, true);
    EXPECT_EQ(inp_impulse_value(130, 0), 1.0f);
    EXPECT_EQ(inp_impulse_value(130, 2), 0.0f);
    EXPECT_EQ(inp_impulse_value(170, 2), 1.0f);
    press(0x02, false);
    EXPECT_EQ(inp_impulse_value(130, 0), 0.0f);
    EXPECT_EQ(inp_impulse_value(170, 2), 0.0f);

    // A binding added or removed while its key is held counts from the next question on.
    press(0x02, true);
    // Added while "1" is held: the new impulse reads 1, and the deleted one 0, with no frame run
    // in between.
    ASSERT_TRUE(bind_add_imp("1", alias(140), 0, 1));
    EXPECT_EQ(inp_impulse_value(140, 0), 1.0f);
    EXPECT_EQ(bind_del_impulsealias(alias(130), 0), 1);
    EXPECT_EQ(inp_impulse_value(130, 0), 0.0f);
    EXPECT_EQ(inp_impulse_value(140, 0), 1.0f);
    press(0x02, false);
}

// A key pressed inside a modal loop (a dialog box taking the input itself) was the loop's: still held
// after the loop, it drives no impulse until it is let go and pressed again; a key held into the loop
// and let go in it is handed on as let go.
TEST_F(input_bindings_test, a_key_pressed_in_a_modal_loop_drives_no_impulse_until_pressed_again)
{
    ASSERT_TRUE(bind_add_imp("esc", alias(57), 1, 0));
    ASSERT_TRUE(bind_add_imp("1", alias(130), 1, 0));
    // Held before the loop begins.
    press(0x02, true);
    // The loop: "1" let go, Esc pressed (it closes the dialog), Esc still held when the loop ends.
    press(0x02, false);
    // The changes the loop consumed are gathered, as the dialog would, and handed back through
    // inp_carry_changes.
    std::vector<inp_change_t> taken = inp_frame_changes();
    press(0x01, true);
    taken.insert(taken.end(), inp_frame_changes().begin(), inp_frame_changes().end());
    inp_carry_changes(taken);
    // Esc went down inside the loop, so though still held it leaves impulse 57 at 0.
    EXPECT_EQ(inp_impulse_value(57, 1), 0.0f) << "the key that closed the dialog acts again";
    EXPECT_EQ(inp_impulse_value(130, 1), 0.0f);
    // The next frame reports just one carried change: "1" going up, since it was held into the
    // loop.
    inp_run_frame(0.0);
    ASSERT_EQ(inp_frame_changes().size(), 1u);
    EXPECT_EQ(inp_frame_changes()[0].code, 0x02u);
    EXPECT_FALSE(inp_frame_changes()[0].down);
    EXPECT_EQ(inp_impulse_value(57, 1), 0.0f);
    press(0x01, false);
    // Released and pressed anew, Esc drives its impulse again.
    press(0x01, true);
    EXPECT_EQ(inp_impulse_value(57, 1), 1.0f);
    press(0x01, false);
}

// A key tapped inside a modal loop's steps (the Esc that cancels a dialog, let go before the dialog
// ends) is not held in the frame that goes on after the loop, however its times add up.
TEST_F(input_bindings_test, a_key_tapped_in_a_modal_loop_is_not_held_after_it)
{
    ASSERT_TRUE(bind_add_imp("esc", alias(57), 1, 0));
    // Eight steps of 1/60 s run first, so input time is past zero when the tap is queued.
    constexpr double step = 1.0 / 60.0;
    for (int i = 0; i < 8; ++i)
        inp_run_frame(step);
    // The press keeps its default fields apart from the code; the release comes 0.05 s later,
    // three steps of 1/60 s.
    std::vector<inp_event_t> tap(2);
    tap[0].code = tap[1].code = 0x01;
    tap[1].kind = inp_event_kind_t::release;
    tap[1].time = 0.05;
    inp_queue_events(tap);
    std::vector<inp_change_t> taken;
    // Steps run until the queue is empty, and every change is gathered for the carry.
    while (inp_queue_pending() > 0) {
        inp_run_frame(step);
        taken.insert(taken.end(), inp_frame_changes().begin(), inp_frame_changes().end());
    }
    inp_carry_changes(taken);
    EXPECT_EQ(inp_impulse_value(57, 1), 0.0f) << "the key that cancelled the dialog acts again";
}

TEST_F(input_bindings_test, pressed_key_runs_its_commands_once_per_press)
{
    // Registered commands record their own name and first argument here.
    commands_run.clear();
    ASSERT_TRUE(cmd_register_command("game_menu", record_bound_command));
    // Stand in for the UI's own "ui" command to see its words.
    ASSERT_TRUE(cmd_unregister_command("ui"));
    ASSERT_TRUE(cmd_register_command("ui", record_bound_command));
    ASSERT_TRUE(bind_add_cmd("esc", "game_menu", 1, 0));
    ASSERT_TRUE(bind_add_cmd("pause", "pause", 1, 0));
    // A second command on the same key; one press runs both, in the order they were bound.
    ASSERT_TRUE(bind_add_cmd("esc", "ui t console:system_02", 1, 0));

    press(0x01, true);
    // A repeated down with no release between runs nothing more: commands run once per press.
    press(0x01, true);
    press(0x01, false);
    EXPECT_EQ(commands_run, (std::vector<std::string>{"game_menu", "ui t"}));

    // bind_get returns esc's first binding, game_menu; after deleting it only the ui command runs.
    ASSERT_TRUE(bind_del(bind_get("esc")->id));
    press(0x01, true);
    EXPECT_EQ(commands_run.back(), "ui t");
    EXPECT_EQ(commands_run.size(), 3u);
}

TEST_F(input_bindings_test, bound_command_runs_in_the_frame_its_key_goes_down)
{
    commands_run.clear();
    ASSERT_TRUE(cmd_register_command("screenshot", record_bound_command));
    ASSERT_TRUE(bind_add_cmd("F10", "screenshot", 0, 1));
    inp_event_t event;
    // Due at 0.5 s: after two frames of 0.25 s nothing has run, and the third frame runs the
    // command.
    event.time = 0.5;
    event.code = 0x44;
    inp_queue_events({event});
    engine_run_frames(2, 0.25);
    EXPECT_TRUE(commands_run.empty());
    engine_run_frames(1, 0.25);
    EXPECT_EQ(commands_run, std::vector<std::string>{"screenshot"});
}

TEST_F(input_bindings_test, a_command_bound_to_the_wheel_runs_in_each_frame_it_turns)
{
    commands_run.clear();
    ASSERT_TRUE(cmd_register_command("screenshot", record_bound_command));
    ASSERT_TRUE(cmd_execute("bind wheelup screenshot"));
    // Mouse state 1 lets the wheel reach its bindings; state 0, set below, does not.
    inp_set_mouse_state(1);
    inp_event_t wheel;
    wheel.kind = inp_event_kind_t::wheel;
    wheel.y = 1;
    inp_event_t down = wheel;
    down.y = -1;
    down.time = 0.5;
    wheel.time = 0.25;
    // Up at 0.25 s and down at 0.5 s; only wheelup is bound, so one run is expected.
    inp_queue_events({wheel, down});
    engine_run_frames(3, 0.25);
    EXPECT_EQ(commands_run, std::vector<std::string>{"screenshot"}) << "up once; down runs nothing";
    inp_set_mouse_state(0);
    wheel.time = 0.0;
    inp_queue_events({wheel});
    engine_run_frames(1, 0.25);
    EXPECT_EQ(commands_run.size(), 1u) << "nothing while the mouse is a pointer only";
}

TEST_F(input_bindings_test, bind_command_binds_a_key_to_the_rest_of_its_line)
{
    ASSERT_TRUE(cmd_execute("bind q quit"));
    ASSERT_NE(bind_get("q"), nullptr);
    EXPECT_STREQ(bind_get("q")->command, "quit");
    // The console bind command binds in context 1.
    EXPECT_EQ(bind_get("q")->context, 1);

    // Semicolons split commands, so F1 gets "map xyz"; a quoted command keeps its spaces and
    // colon.
    ASSERT_TRUE(cmd_execute("bind F1 map xyz; bind ` \"ui t console:system_02\""));
    EXPECT_STREQ(bind_get("F1")->command, "map xyz");
    EXPECT_STREQ(bind_get("`")->command, "ui t console:system_02");

    // With no command after the key, only the usage message follows.
    cmd_execute("bind q");
    EXPECT_TRUE(engine_log_has("usage: bind KEY COMMAND"));
    cmd_execute("bind nosuchkey quit");
    EXPECT_EQ(bind_get("nosuchkey"), nullptr);

    // An engine command: still there after a reset.
    engine_reset();
    EXPECT_TRUE(cmd_execute("bind q quit"));
}

}  // namespace
