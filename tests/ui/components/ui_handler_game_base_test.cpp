/*
 * Tests of the game window handler base, driving windows built from small scripts through the UI
 * test driver. They check three things: the click sound shared and counted across windows, the
 * quick-help line filled from a hovered component's tooltip, and the fade in or out when a handler
 * switches or shows windows. SetUp registers the test component types, writes a click sound file
 * and the scripts for windows "a" and "b". The fixture's helpers insert a window, reach its
 * handler, run one frame, and read back the colours drawn and how often the click sound played.
 */
#include "ui/components/ui_handler_game_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cache.h"
#include "engine/entity_reg.h"
#include "engine/pml_draw.h"
#include "engine/snd_record.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/ui_driver.h"
#include "common/engine_api.h"
#include "common/type_create.h"
#include "ui/components/ui_click_sound.h"

namespace {

// A game window handler as the screens derive it.
class test_game_handler_t : public ui_handler_game_base_t {
public:
    // Matches the handler entity named at the top of each game script and the type registered
    // under that name in SetUp.
    const char* get_default_name() const override { return "ui.handler.test.game"; }
};

// A quick-help line: a text "value" whose setting raises its change mark.
class help_line_t : public ui_view_t {
public:
    // Property root that lets the driver read and write "value"; without it the id-999 component
    // is not a help line (see the "a line without a value" case).
    static const evalue_def_t evd_value;
    const evalue_def_t* get_evalue_root() const override { return &evd_value; }
    dstring_t value;
    // Receives the property's change mark through evalue_bind_status; tests clear it to 0 and then
    // check whether a write set evalue_changed.
    uint8_t line_status = 0;
};
// Binds the text to `value` and its status to `line_status`, and chains to the view's id property.
const evalue_def_t help_line_t::evd_value =
    evalue_member("value", evalue_dstring, sizeof(dstring_t), evalue_bind<&help_line_t::value>, &ui_view_t::evd_id,
                  nullptr, evalue_bind_status<&help_line_t::line_status>);

// A component that draws one image item (its id as the item's id) every frame, so the colour it is
// drawn with tells the window's opacity, and records the notifications it gets.
class swatch_t : public ui_view_t {
public:
    // After the base pass, flushes one item tagged with the component's id, so drawn(id) gets one
    // entry per draw and its colour carries the opacity applied.
    void handler() override
    {
        ui_view_t::handler();
        pml_buffer_t buffer(pml_item_bytes);
        buffer.insert("swatch")->id = id;
        pml_buffer_flush(buffer, 0, 0);
    }
    void notify(const int code) override
    {
        // Trace lines have the form "notify <id> <code>"; the fade test counts the rebuild
        // notifications of swatch 10.
        ui_driver_trace_add("notify " + std::to_string(id) + " " + std::to_string(code));
    }
};

// A group that hands none of its components out.
class private_group_t : public ui_group_t {
public:
    // Used by the "in a private group" case, where a help line inside this group is not found.
    bool public_component(const ui_view_t*) const override { return false; }
};

// Placement-new into `memory` when given, otherwise a heap object; destroy_test undoes whichever
// way was used.
template <typename type_t> entity_t* create_test(void* memory) { return memory ? new (memory) type_t : new type_t; }
template <typename type_t> void destroy_test(entity_t* object, const bool in_place)
{
    if (in_place)
        static_cast<type_t*>(object)->~type_t();
    else
        delete static_cast<type_t*>(object);
}
// A registration record carrying only the name, the object size and the two functions; the other
// fields are zero.
template <typename type_t> constexpr entity_reg_t test_type(const char* name)
{
    return entity_reg_t{name, 0, {0, 0, 0}, sizeof(type_t), create_test<type_t>, destroy_test<type_t>};
}

// A game window: swatch `swatch` (with help text), a swatch without help text (id swatch + 1) and the
// help line, under `handler`.
std::string game_script(const int swatch, const char* handler = "ui.handler.test.game")
{
    // Window "a" (swatch 10) has ids 10 and 11, and window "b" (swatch 20) has ids 20 and 21. The
    // swatch with the tooltip covers x 100–200 and y 500–600, and the plain one covers x 300–400
    // and y 500–600.
    return "entity " + std::string(handler) + " { }\n" + R"(entity ui.window {
    rect = 0 1024 768 0;
    entity ui.comp.test.swatch { id = )" +
           std::to_string(swatch) + R"(; rect = 100 200 600 500; tooltip = "@@qh_new_career@@"; }
    entity ui.comp.test.swatch { id = )" +
           std::to_string(swatch + 1) + R"(; rect = 300 400 600 500; }
    entity ui.comp.test.help_line { id = 999; rect = 0 1024 40 0; }
}
)";
}

class ui_handler_game_base_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
        // Static so the records stay alive beyond this call.
        static const entity_reg_t types[] = {
            test_type<help_line_t>("ui.comp.test.help_line"), test_type<swatch_t>("ui.comp.test.swatch"),
            test_type<private_group_t>("ui.comp.test.private_group"),
            registered_type<test_game_handler_t>("ui.handler.test.game", 0, destroy_registered)};
        // SetUp runs before every test, so types already registered by an earlier test are skipped
        // rather than registered twice.
        for (const entity_reg_t& type : types)
            if (!entity_find_type(type.type_name)) {
                ASSERT_TRUE(entity_register(&type));
            }
        ui_driver_register_trace_handler();
        // Any content will do; one test deletes this file to check that windows work without the
        // sound.
        write_data_file("sounds/ui/click.ogg", std::string(1600, 'c'));
        write_data_file("ui/a.esc", game_script(10));
        write_data_file("ui/b.esc", game_script(20));
    }

    // Inserts a window from "/ui/<name>.esc" in group "test".
    static c_item_t* insert(const char* name, const bool shown)
    {
        // For example, insert("a", true) loads "/ui/a.esc" and shows it at once.
        return ui_winsert("test", name, 0, ("/ui/" + std::string(name) + ".esc").c_str(), shown);
    }
    static test_game_handler_t& handler_of(c_item_t* window)
    {
        // The handler object is the one created from the script's first entity.
        return *static_cast<test_game_handler_t*>(ui_driver_window(window)->handler_item->object);
    }
    static bool visible(c_item_t* window) { return ui_driver_window(window)->visible; }
    static std::string help_line(c_item_t* window) { return ui_driver_get(ui_driver_find(window, 999), "value"); }
    static uint8_t& help_mark(c_item_t* window)
    {
        // Returned by reference so tests can reset the mark between checks.
        return static_cast<help_line_t*>(ui_driver_find(window, 999))->line_status;
    }

    // One frame of `seconds`, the UI's frame pass included; what was drawn is kept until the next one.
    static void frame(const double seconds)
    {
        engine_run_frames(1, seconds);
        // Emptying the draw record before the UI pass leaves drawn() with only this frame's UI
        // draws, in order.
        pml_draw_clear();
        ui_process();
    }
    // The colours swatch `id` was drawn with in the last frame, in order.
    static std::vector<unsigned> drawn(const int id)
    {
        std::vector<unsigned> colours;
        for (const pml_drawn_t& item : pml_drawn())
            if (item.item.id == id)
                colours.push_back(item.drawn_color);
        return colours;
    }
    static int plays()
    {
        snd_state_t state;
        // Gives -1 when the recorder knows no state for the sound, for example when it failed to
        // load.
        return snd_record_state(ui_click_sound(), state) ? state.plays : -1;
    }
    static void send(c_item_t* window, const int id, const int code)
    {
        ui_view_t* view = ui_driver_find(window, id);
        // The press parameter is passed to the view's own action, just as input would deliver it.
        ui_press_param_t pressed{1};
        view->action(view, code, &pressed);
    }
};

TEST_F(ui_handler_game_base_test, a_new_handler_fades_clicks_and_has_no_fade_or_help_state)
{
    // Inserted hidden, so no frame or hover has touched the handler yet.
    c_item_t* a = insert("a", false);
    ASSERT_NE(a, nullptr);
    const test_game_handler_t& handler = handler_of(a);
    EXPECT_EQ(handler.fade_enabled, 1u);
    EXPECT_EQ(handler.fade_state, 0);
    EXPECT_EQ(handler.fade_target, nullptr);
    EXPECT_EQ(handler.fade_show_param, 0u);
    EXPECT_EQ(handler.fade_alpha, 0.0f);
    EXPECT_EQ(handler.click_muted, 0u);
    EXPECT_EQ(handler.help_view, nullptr);
    EXPECT_EQ(handler.help_shown + handler.show_flag + handler.fading, 0);
    EXPECT_STREQ(handler.get_type_name(), "ui.handler.test.game");
    // The line holds a single space, not an empty string, once the window is created.
    EXPECT_EQ(help_line(a), " ") << "creating the window blanks its help line";
    EXPECT_TRUE(help_mark(a) & evalue_changed);
}

// The sound is reference counted: the first window loads it, later windows share it and add a
// user, and the last removal frees it.
TEST_F(ui_handler_game_base_test, click_sound_is_loaded_by_the_first_window_and_freed_with_the_last)
{
    c_item_t* a = insert("a", true);
    snd_sound_t* const sound = ui_click_sound();
    ASSERT_NE(sound, nullptr);
    snd_state_t state;
    ASSERT_TRUE(snd_record_state(sound, state));
    EXPECT_EQ(state.path, "/sounds/ui/click.ogg");
    EXPECT_EQ(state.flags, 0u);
    // The sound is loaded with flags 0 and tag 20.
    EXPECT_EQ(state.tag, 20);

    c_item_t* b = insert("b", false);
    EXPECT_EQ(ui_click_sound(), sound) << "the second window shares the sound";
    EXPECT_EQ(snd_record_live(), 1);
    EXPECT_EQ(ui_click_sound_users(), 2);

    ui_wremove(a);
    EXPECT_EQ(ui_click_sound(), sound);
    EXPECT_EQ(snd_record_live(), 1);
    ui_wremove(b);
    EXPECT_EQ(ui_click_sound(), nullptr);
    EXPECT_EQ(snd_record_live(), 0);
    EXPECT_EQ(ui_click_sound_users(), 0);

    // A release nobody took is ignored; the next window loads the sound again.
    ui_click_sound_release();
    // A release with no users left keeps the count at 0 instead of going negative.
    EXPECT_EQ(ui_click_sound_users(), 0);
    insert("a", false);
    EXPECT_NE(ui_click_sound(), nullptr);
    EXPECT_EQ(ui_click_sound_users(), 1);
}

TEST_F(ui_handler_game_base_test, presses_and_selections_click_unless_muted_or_the_window_is_hidden)
{
    c_item_t* a = insert("a", true);
    test_game_handler_t& handler = handler_of(a);
    struct click_case_t {
        int code;
        bool muted;
        bool shown;
        int clicks;
    };
    // Only presses and selections click; pointer-up and activation never do; a muted handler or a
    // hidden window silences both.
    const click_case_t cases[] = {
        {ui_action_pressed, false, true, 1},    {ui_action_item_selected, false, true, 1},
        {ui_action_pointer_up, false, true, 0}, {ui_action_item_activated, false, true, 0},
        {ui_action_pressed, true, true, 0},     {ui_action_item_selected, true, true, 0},
        {ui_action_pressed, false, false, 0},
    };
    for (const click_case_t& test : cases) {
        handler.click_muted = test.muted ? 1 : 0;
        // The ternary is used only for its side effect of setting visibility before the send.
        test.shown ? ui_wshow(a, 0) : ui_whide(a);
        // The difference in plays is counted, so clicks from earlier cases do not matter.
        const int before = plays();
        send(a, 10, test.code);
        EXPECT_EQ(plays() - before, test.clicks) << "code " << test.code << " muted " << test.muted;
    }
}

TEST_F(ui_handler_game_base_test, without_the_click_sound_presses_are_silent)
{
    std::filesystem::remove(data_root_ / "sounds/ui/click.ogg");
    c_item_t* a = insert("a", true);
    EXPECT_EQ(ui_click_sound(), nullptr);
    // A window still counts as a user when the file is missing, and its removal still releases it.
    EXPECT_EQ(ui_click_sound_users(), 1);
    send(a, 10, ui_action_pressed);
    ui_wremove(a);
    EXPECT_EQ(ui_click_sound_users(), 0);
}

TEST_F(ui_handler_game_base_test, hovered_help_text_reaches_the_help_line_once_on_the_next_frame)
{
    c_item_t* a = insert("a", true);
    const ui_view_t* with_help = ui_driver_find(a, 10);
    help_mark(a) = 0;

    // A component without help text is not tracked.
    ui_driver_move(350, 550);
    // (350, 550) lies over swatch 11, which has no tooltip.
    frame(0.01);
    EXPECT_EQ(handler_of(a).help_view, nullptr);
    EXPECT_EQ(help_mark(a), 0);

    // (150, 550) lies over swatch 10; the hover is tracked at once, but the text is written on the
    // next frame.
    ui_driver_move(150, 550);
    EXPECT_EQ(handler_of(a).help_view, with_help);
    EXPECT_EQ(help_line(a), " ") << "written on the next frame, not at once";
    frame(0.01);
    EXPECT_EQ(help_line(a), "@@qh_new_career@@");
    EXPECT_EQ(handler_of(a).help_shown, 1);
    EXPECT_TRUE(help_mark(a) & evalue_changed) << "set through the property's setter";
    help_mark(a) = 0;
    frame(0.01);
    // A second frame with the same hovered view does not write the line again.
    EXPECT_EQ(help_mark(a), 0) << "written once";

    // Entering a component without help text, or leaving one that is not tracked, changes nothing.
    send(a, 11, ui_action_enter);
    send(a, 11, ui_action_leave);
    frame(0.01);
    EXPECT_EQ(help_line(a), "@@qh_new_career@@");
    EXPECT_EQ(help_mark(a), 0);
    EXPECT_EQ(handler_of(a).help_view, with_help);

    // Leaving the tracked component blanks the line at once.
    ui_driver_move(700, 300);
    // (700, 300) is outside both swatches, so the line is blanked on the move itself, without a
    // frame.
    EXPECT_EQ(help_line(a), " ");
    EXPECT_EQ(handler_of(a).help_view, nullptr);
    EXPECT_EQ(handler_of(a).help_shown, 0);
}

TEST_F(ui_handler_game_base_test, help_text_of_a_component_taken_out_of_the_window_is_not_written)
{
    c_item_t* a = insert("a", true);
    ui_driver_move(150, 550);
    ui_view_t* with_help = ui_driver_find(a, 10);
    ui_window_t* window = ui_driver_window(a);
    // The tracked view leaves the window before the frame that would write its help text.
    ASSERT_TRUE(window->remove_child(with_help));
    frame(0.01);
    EXPECT_EQ(help_line(a), " ");
    EXPECT_EQ(handler_of(a).help_view, nullptr);
    // Puts the view back before the test ends.
    ASSERT_TRUE(window->insert_child(with_help, nullptr));
}

TEST_F(ui_handler_game_base_test, help_line_is_found_where_the_window_hands_it_out)
{
    struct line_case_t {
        const char* name;
        const char* components;
        const char* expected;  // the value of the component with id 999 ("" when there is none)
    };
    // The line counts when it is a direct child or inside a plain group. A private group hides it,
    // the first of two lines gets the text, and a swatch with id 999 has no "value" to set.
    const line_case_t cases[] = {
        {"direct", R"(entity ui.comp.test.help_line { id = 999; })", "go"},
        {"in a group", R"(entity ui.comp.group { id = 5; entity ui.comp.test.help_line { id = 999; } })", "go"},
        {"in a private group",
         R"(entity ui.comp.test.private_group { id = 5; entity ui.comp.test.help_line { id = 999; } })", ""},
        {"first of two", R"(entity ui.comp.test.help_line { id = 999; } entity ui.comp.test.help_line { id = 999; })",
         "go"},
        {"a line without a value", R"(entity ui.comp.test.swatch { id = 999; })", ""},
        {"none", R"(entity ui.comp.test.swatch { id = 7; })", ""},
    };
    for (const line_case_t& test : cases) {
        write_data_file("ui/line.esc", std::string("entity ui.handler.test.game { }\nentity ui.window { rect = 0 1024 "
                                                   "768 0; ") +
                                           test.components + " }\n");
        c_item_t* window = insert("line", true);
        ASSERT_NE(window, nullptr) << test.name;
        handler_of(window).set_quick_help("go");
        ui_view_t* line = ui_driver_find(window, 999);
        const std::string value = line ? ui_driver_get(line, "value") : "";
        // Checks only whether "go" landed; a window without a line reads as "".
        EXPECT_EQ(value == "go", std::string(test.expected) == "go") << test.name;
        handler_of(window).set_quick_help(nullptr);
        // Passing null leaves whatever value the line had.
        EXPECT_EQ(line ? ui_driver_get(line, "value") : "", value) << "a null text is ignored: " << test.name;
        ui_wremove(window);
    }
}

TEST_F(ui_handler_game_base_test, switching_to_the_own_window_fades_it_in_over_half_a_second)
{
    c_item_t* a = insert("a", true);
    test_game_handler_t& handler = handler_of(a);
    // Switching to the handler's own window fades it in from 0 and keeps the show parameter for
    // later.
    handler.switch_window(a, 5);
    EXPECT_EQ(handler.fade_state, 1);
    EXPECT_EQ(handler.fade_alpha, 0.0f);
    EXPECT_EQ(handler.fade_target, a);
    EXPECT_EQ(handler.fade_show_param, 5u);

    ui_driver_trace_clear();
    // 255 per half second gives 63.75 per 1/8 s frame; the running alpha is 63.75, 127.5, 191.25
    // and 255, shown truncated as 63, 127, 191 and 255.
    const unsigned alphas[] = {63, 127, 191, 255};  // 63.75 a frame of 1/8 s, truncated
    for (const unsigned alpha : alphas) {
        frame(0.125);
        EXPECT_TRUE(visible(a));
        EXPECT_EQ(handler.fading, 1);
        // Drawn faded first (the frame pass then draws it as usual).
        EXPECT_EQ(drawn(10), (std::vector<unsigned>{alpha << 24 | 0xFFFFFFu, 0xFFFFFFFFu})) << alpha;
    }
    EXPECT_EQ(handler.fade_alpha, 255.0f);
    // Reaching exactly 255 does not end the fade; the next frame does.
    EXPECT_EQ(handler.fade_state, 1) << "ends only once past full opacity";
    frame(0.125);
    EXPECT_EQ(handler.fade_state, 0);
    EXPECT_EQ(handler.fading, 0);
    // The ending frame still draws once faded (at 255) before the usual draw.
    EXPECT_EQ(drawn(10), (std::vector<unsigned>{0xFFFFFFFFu, 0xFFFFFFFFu}));
    frame(0.125);
    EXPECT_EQ(drawn(10), std::vector<unsigned>{0xFFFFFFFFu}) << "idle: drawn once";
    // Every faded draw first told the window's views to rebuild.
    int notifications = 0;
    for (const std::string& line : ui_driver_trace())
        notifications += line == "notify 10 " + std::to_string(ui_notify_rebuild);
    // Four fading frames plus the ending frame make five faded draws, each preceded by a rebuild
    // notification.
    EXPECT_EQ(notifications, 5);
}

TEST_F(ui_handler_game_base_test, a_frame_of_a_second_ends_a_fade_and_still_draws_it_once_clamped)
{
    c_item_t* a = insert("a", true);
    test_game_handler_t& handler = handler_of(a);
    handler.switch_window(a, 0);
    // A one-second frame overshoots, clamps alpha to 255 and ends the fade in the same frame.
    frame(1.0);
    EXPECT_EQ(handler.fade_state, 0);
    EXPECT_EQ(handler.fade_alpha, 255.0f);
    EXPECT_EQ(drawn(10), (std::vector<unsigned>{0xFFFFFFFFu, 0xFFFFFFFFu}));

    c_item_t* b = insert("b", false);
    handler.switch_window(b, 0);
    // A two-second frame ends the fade-out at once: "a" is hidden, "b" is shown, and alpha is back
    // at 255.
    frame(2.0);
    EXPECT_EQ(handler.fade_state, 0);
    EXPECT_FALSE(visible(a));
    EXPECT_TRUE(visible(b));
    EXPECT_EQ(drawn(10).front(), 0xFFFFFFFFu) << "the last step draws at the reset opacity";
}

TEST_F(ui_handler_game_base_test, fading_out_hides_the_window_and_shows_the_target_through_its_handler)
{
    c_item_t* a = insert("a", true);
    c_item_t* b = insert("b", false);
    test_game_handler_t& leaving = handler_of(a);
    // Switching to another window fades the own window out, starting from full opacity.
    leaving.switch_window(b, 7);
    EXPECT_EQ(leaving.fade_state, -1);
    EXPECT_EQ(leaving.fade_alpha, 255.0f);

    // A quarter second takes 127.5 off 255, so the colour shows 127.5 truncated to 127.
    frame(0.25);
    EXPECT_EQ(drawn(10).front(), 127u << 24 | 0xFFFFFFu);
    frame(0.25);
    EXPECT_EQ(drawn(10).front(), 0x00FFFFFFu) << "exactly 0 is not yet below it";
    EXPECT_TRUE(visible(a));
    EXPECT_FALSE(visible(b));
    // The third quarter second takes alpha below 0: "a" is hidden, and "b" is shown through its
    // own handler with show parameter 7, so that handler starts its fade-in.
    frame(0.25);
    EXPECT_FALSE(visible(a));
    EXPECT_TRUE(visible(b));
    EXPECT_EQ(ui_driver_window(b)->show_param, 7u);
    EXPECT_EQ(leaving.fade_state, 0);
    EXPECT_EQ(leaving.fade_alpha, 255.0f);
    EXPECT_EQ(handler_of(b).fade_state, 1) << "the target fades in";
    frame(0.25);
    EXPECT_EQ(handler_of(b).fade_state, 1);
    // Two more quarter seconds end the target's fade-in.
    frame(0.25);
    EXPECT_EQ(handler_of(b).fade_state, 0);
}

TEST_F(ui_handler_game_base_test, switching_without_fading_or_to_unusual_targets)
{
    write_data_file("ui/bare.esc", "entity ui.window { rect = 0 1024 768 0; }\n");
    write_data_file("ui/traced.esc", game_script(30, "ui.handler.test.trace"));
    c_item_t* a = insert("a", true);
    c_item_t* b = insert("b", false);
    c_item_t* bare = insert("bare", false);
    c_item_t* traced = insert("traced", false);
    test_game_handler_t& handler = handler_of(a);

    // Fading off: at once.
    handler.fade_enabled = 0;
    handler.switch_window(b, 3);
    EXPECT_FALSE(visible(a));
    EXPECT_TRUE(visible(b));
    EXPECT_EQ(ui_driver_window(b)->show_param, 3u);
    EXPECT_EQ(handler_of(b).fade_state, 0);
    handler.show_window(a, 0);
    EXPECT_TRUE(visible(a));
    EXPECT_EQ(handler.fade_state, 0) << "no fade-in with fading off";
    // A null target only hides the own window, even with fading off.
    handler.switch_window(nullptr, 0);
    EXPECT_FALSE(visible(a)) << "no target: only hidden";

    struct target_case_t {
        const char* name;
        c_item_t* target;
        bool shown;
    };
    // After the fade-out the own window is always hidden; a target whose window has no handler
    // stays hidden, while one whose handler does not fade is shown.
    const target_case_t cases[] = {{"no target", nullptr, false},
                                   {"a window without a handler", bare, false},
                                   {"a window whose handler does not fade", traced, true}};
    handler.fade_enabled = 1;
    for (const target_case_t& test : cases) {
        ui_wshow(a, 0);
        handler.switch_window(test.target, 0);
        frame(1.0);
        EXPECT_FALSE(visible(a)) << test.name;
        if (test.target) {
            EXPECT_EQ(visible(test.target), test.shown) << test.name;
        }
    }
}

TEST_F(ui_handler_game_base_test, a_fade_target_removed_during_the_fade_is_not_shown)
{
    c_item_t* a = insert("a", true);
    c_item_t* b = insert("b", false);
    handler_of(a).switch_window(b, 0);
    frame(0.25);
    // Removed halfway through the fade-out; the fade still completes and hides "a" without showing
    // the removed target.
    ui_wremove(b);
    frame(1.0);
    EXPECT_FALSE(visible(a));
    EXPECT_EQ(ui_wget("test", "b"), nullptr);
    ui_wremove(a);
}

TEST_F(ui_handler_game_base_test, show_window_starts_a_fade_in_but_does_not_restart_a_running_one)
{
    c_item_t* a = insert("a", false);
    test_game_handler_t& handler = handler_of(a);
    handler.show_window(a, 4);
    EXPECT_TRUE(visible(a));
    EXPECT_EQ(ui_driver_window(a)->show_param, 4u);
    EXPECT_EQ(handler.fade_state, 1);
    EXPECT_EQ(handler.fade_alpha, 0.0f);

    frame(0.125);
    // A show during a running fade-in keeps its state and alpha (63.75 after one 1/8 s frame) and
    // only takes the new show parameter.
    handler.show_window(a, 6);
    EXPECT_EQ(handler.fade_state, 1);
    EXPECT_EQ(handler.fade_alpha, 63.75f);
    EXPECT_EQ(ui_driver_window(a)->show_param, 6u);
}

TEST_F(ui_handler_game_base_test, showing_the_window_clears_show_flag)
{
    c_item_t* a = insert("a", false);
    test_game_handler_t& handler = handler_of(a);
    // Showing the window through ui_wshow resets this flag on the handler.
    handler.show_flag = 1;
    ui_wshow(a, 0);
    EXPECT_EQ(handler.show_flag, 0);
}

}  // namespace
