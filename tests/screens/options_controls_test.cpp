/*
 * Tests the options controls page: its binding rows, the key prompt dialog, joystick axis capture,
 * the help line, and the device list and sliders that write console variables. SetUp opens
 * options, clicks tab 3001 to reach the controls page, resets the default bindings and lists them,
 * so every test starts from the same keys. Bindings are read back from the input layer rather than
 * from the page, so the tests check what the page really bound. rebind mirrors a user: pick a row,
 * answer the prompt with a scan code, then let one frame pass so the page applies the answer and
 * closes the prompt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bind.h"
#include "engine/input.h"
#include "engine/input_queue.h"
#include "engine/ui_action.h"
#include "common/input_actions.h"
#include "options_fixture.h"
#include "ui/components/ui_comp_button.h"
#include "screens/options/ui_handler_menu_options2.h"
#include "screens/options/ui_handler_options_informer.h"

namespace {

// Rows of actions used below.
constexpr int forward_row = 0;
constexpr int backward_row = 1;
constexpr int screenshot_row = 23;

class controls_page_test : public options_test_t {
protected:
    void SetUp() override
    {
        options_test_t::SetUp();
        open_options();
        auto* tab = dynamic_cast<ui_comp_button_t*>(find("optionsmenu", "optionsbase", 3001));
        ASSERT_NE(tab, nullptr);
        tab->click();
        settle();
        controls_ = page<ui_handler_menu_options2_t>("menu", "options2");
        ASSERT_NE(controls_, nullptr);
        apply_default_bindings();
        controls_->list_bindings(true);
    }

    // Name of the impulse bound to the row's action, used to look up its binds.
    static const char* alias(int row) { return api::inp_impulse_get(input_action_table[row].impulse)->name; }

    // The key names bound to an action, in store order.
    static std::vector<std::string> keys(int row)
    {
        std::vector<std::string> names;
        const input_action_t& action = input_action_table[row];
        // Impulse actions are searched by alias and command actions by command. Each call is
        // passed the previous bind and returns the next, until none is left.
        for (const bind_t* b = nullptr; (b = action.impulse >= 0 ? inp_trigger_impulsealias(alias(row), 0, b)
                                                                 : inp_trigger_command(action.command, b));)
            names.emplace_back(b->trigger->name);
        return names;
    }

    // A row reads "label|keys": two keys are joined with " or ", and a row with no key shows the
    // not-available string.
    static std::string row_text(int row) { return list_of("menu", "options2", 10)->item_pml_at(row); }

    // Null once the informer window is gone, which is how the tests see the prompt close.
    c_item_t* prompt() const { return window("options_dlg", "informer"); }

    // Opens the key prompt on `row`, answers it with `key` (a scan code) and lets the page apply it.
    void rebind(int row, uint16_t key)
    {
        pick(list_of("menu", "options2", 10), row);
        ASSERT_NE(prompt(), nullptr);
        ASSERT_TRUE(shown(prompt()));
        ASSERT_TRUE(ui_driver_stroke(key));
        frames(1);
    }

    ui_handler_menu_options2_t* controls_ = nullptr;
};

TEST_F(controls_page_test, a_captured_key_leaves_every_other_action_and_an_action_keeps_two_keys)
{
    EXPECT_EQ(row_text(forward_row), "@@o_im_forward@@|up");
    // Binding backward's key to forward takes it away from backward, as the next checks show.
    rebind(forward_row, 0xD0);  // the down arrow, the backward action's key
    EXPECT_EQ(prompt(), nullptr) << "the page closes the prompt once it has its answer";
    EXPECT_EQ(controls_->prompt_window, nullptr);
    EXPECT_EQ(keys(forward_row), (std::vector<std::string>{"up", "down"}));
    EXPECT_TRUE(keys(backward_row).empty());
    EXPECT_EQ(row_text(backward_row), "@@o_im_backward@@|@@ui_na@@");
    EXPECT_EQ(row_text(forward_row), "@@o_im_forward@@|up or down");

    // Forward already holds up and down, so the new key replaces the second and the first stays.
    rebind(forward_row, 0x17);  // i: a third key takes the second's place
    EXPECT_EQ(keys(forward_row), (std::vector<std::string>{"up", "i"}));

    // The screenshot row is a command action: it gains F8 beside F10 instead of replacing
    // anything.
    rebind(screenshot_row, 0x42);  // F8: the command action keeps its keys and gains the new one
    EXPECT_EQ(keys(screenshot_row), (std::vector<std::string>{"F10", "F8"}));
}

TEST_F(controls_page_test, esc_in_the_prompt_deletes_every_key_of_an_impulse_action_but_one_of_the_command_action)
{
    rebind(forward_row, 0x17);
    ASSERT_EQ(keys(forward_row).size(), 2u);
    // Scan code 1 answers the prompt with Esc, which clears both of forward's keys.
    rebind(forward_row, 1);
    EXPECT_TRUE(keys(forward_row).empty());
    EXPECT_EQ(row_text(forward_row), "@@o_im_forward@@|@@ui_na@@");

    rebind(screenshot_row, 0x42);
    // After F8 is added the command's keys are F10 and F8; Esc removes only F10, leaving F8.
    rebind(screenshot_row, 1);
    EXPECT_EQ(keys(screenshot_row), (std::vector<std::string>{"F8"}));
}

TEST_F(controls_page_test, the_prompt_ignores_reserved_keys_and_empty_masks_and_names_the_joystick_when_there_is_one)
{
    // With no joystick the prompt's text mentions only keys and mouse.
    set_cvar("i_joystick1", "-1");
    pick(list_of("menu", "options2", 10), forward_row);
    auto* informer = page<ui_handler_options_informer_t>("options_dlg", "informer");
    ASSERT_NE(informer, nullptr);
    EXPECT_EQ(ui_driver_get(find("options_dlg", "informer", 1), "value"),
              "@@mm_presskeymouse@@<br>@@mm_pressesctodelete@@");
    // Both strokes are reserved keys; the prompt ignores them, keeps waiting and captures no
    // trigger.
    ASSERT_TRUE(ui_driver_stroke(59));  // F1
    ASSERT_TRUE(ui_driver_stroke(69));
    // A pointer release or joystick event with an empty button mask is refused, so handle returns
    // false.
    ui_pointer_param_t no_button{};
    EXPECT_FALSE(informer->handle(find("options_dlg", "informer", 1), ui_action_pointer_up, &no_button));
    ui_buttons_param_t no_joy_button{};
    EXPECT_FALSE(informer->handle(find("options_dlg", "informer", 1), ui_action_joy_button, &no_joy_button));
    frames(1);
    EXPECT_TRUE(shown(prompt())) << "still waiting";
    EXPECT_EQ(informer->get_trigger(), -1);

    ui_pointer_param_t right_button{};
    // Mask 6 holds two buttons; the lowest is taken, trigger 263, which the binding then names
    // mouse2.
    right_button.buttons = 6;
    EXPECT_TRUE(informer->handle(find("options_dlg", "informer", 1), ui_action_pointer_up, &right_button));
    EXPECT_EQ(informer->get_trigger(), 263) << "the lowest button of the mask";
    frames(1);
    EXPECT_EQ(keys(forward_row), (std::vector<std::string>{"up", "mouse2"}));

    // With joystick 1 selected the prompt text names the joystick too. Esc then closes it, and the
    // variable is reset so later tests see no joystick.
    set_cvar("i_joystick1", "1");
    pick(list_of("menu", "options2", 10), forward_row);
    EXPECT_EQ(ui_driver_get(find("options_dlg", "informer", 1), "value"),
              "@@mm_presskeymousejoy@@<br>@@mm_pressesctodelete@@");
    ASSERT_TRUE(ui_driver_stroke(1));
    frames(1);
    set_cvar("i_joystick1", "-1");
}

// Axis capture on joystick 0: the prompt opens with the axes at `rest`, then the axis moves to `moved`.
struct axis_case_t {
    float rest;
    float moved;
    int direction;
};

class axis_prompt_test : public controls_page_test, public ::testing::WithParamInterface<axis_case_t> {};

TEST_P(axis_prompt_test, an_axis_moved_far_enough_is_captured_with_its_direction)
{
    // Joystick 0 is attached with three axes and axis 2 at rest, and one frame lets the input
    // layer take these in before the page reads i_joystick1. pending_action 0 is the steering slot
    // that g_joy_axis_steer checks below.
    const axis_case_t c = GetParam();
    inp_event_t attach;
    attach.kind = inp_event_kind_t::joystick;
    attach.name = "Wheel";
    attach.axis_names = {"X", "Y", "Z"};
    inp_event_t rest;
    rest.kind = inp_event_kind_t::axis;
    rest.axis = 2;
    rest.value = c.rest;
    inp_queue_events({attach, rest});
    frames(1);
    set_cvar("i_joystick1", "0");
    controls_->read_cvars();
    controls_->pending_action = 0;
    controls_->open_axis_prompt();
    auto* informer = page<ui_handler_options_informer_t>("options_dlg", "informer");
    ASSERT_NE(informer, nullptr);
    inp_event_t nudge = rest;
    // A move of 0.005 from rest is under the threshold, so neither an axis nor a baseline is
    // recorded.
    nudge.value = c.rest + 0.005f;
    inp_queue_events({nudge});
    frames(2);
    EXPECT_EQ(informer->axis, -1) << "a move of 0.01 or less captures nothing";
    EXPECT_EQ(informer->baseline_taken, 0);
    // A move of 0.02 away from rest, downward when rest is above 0.5 so it stays within the axis
    // range, is enough to take the baseline.
    nudge.value = c.rest > 0.5f ? c.rest - 0.02f : c.rest + 0.02f;
    inp_queue_events({nudge});
    frames(1);
    EXPECT_EQ(informer->baseline_taken, 1);
    inp_event_t move = rest;
    move.value = c.moved;
    inp_queue_events({move});
    // The real move then captures axis 2. The cases pair 1.0 to 0.2 with direction 0, 0.0 to -0.6
    // with -1, and -0.5 to 0.4 with 1.
    frames(1);
    int32_t direction = 99;
    EXPECT_EQ(informer->get_axis(&direction), 2);
    EXPECT_EQ(direction, c.direction);
    // One more frame lets the page write the steering axis and show its name, Z, from the attach
    // event's third axis name.
    frames(1);
    EXPECT_EQ(cvar("g_joy_axis_steer"), "2");
    EXPECT_EQ(ui_driver_get(find("menu", "options2", 90), "value"), "Z");

    // Esc in the axis prompt leaves the slot without an axis.
    controls_->pending_action = 0;
    controls_->open_axis_prompt();
    ASSERT_TRUE(ui_driver_stroke(1));
    frames(1);
    // Esc writes 16 to the steering axis, and the page shows no axis.
    EXPECT_EQ(cvar("g_joy_axis_steer"), "16");
    EXPECT_EQ(ui_driver_get(find("menu", "options2", 90), "value"), "@@ui_no_axis@@");
    set_cvar("i_joystick1", "-1");
}

INSTANTIATE_TEST_SUITE_P(directions, axis_prompt_test,
                         ::testing::Values(axis_case_t{1.0f, 0.2f, 0}, axis_case_t{0.0f, -0.6f, -1},
                                           axis_case_t{-0.5f, 0.4f, 1}));

TEST_F(controls_page_test, the_help_line_names_the_control_under_the_pointer)
{
    const ui_view_t* defaults = find("menu", "options2", 1000);
    ASSERT_NE(defaults, nullptr);
    ui_driver_move((defaults->rect.left + defaults->rect.right) / 2, (defaults->rect.top + defaults->rect.bottom) / 2);
    frames(2);
    EXPECT_EQ(ui_driver_get(find("menu", "options2", 999), "value"), "tip1000");
}

TEST_F(controls_page_test, the_input_device_and_the_sliders_write_their_variables)
{
    // Row 1 of the device list selects the mouse, which also clears the joystick choice. The
    // joystick dead-zone slider 92 goes inactive, but slider 80 stays active.
    pick(list_of("menu", "options2", 40), 1);  // the mouse
    EXPECT_EQ(cvar("g_mouse_control"), "1");
    EXPECT_EQ(cvar("i_joystick1"), "-1");
    EXPECT_FALSE(find("menu", "options2", 92)->active);
    EXPECT_TRUE(find("menu", "options2", 80)->active) << "the steering sensitivity serves the mouse too";
    pick(list_of("menu", "options2", 40), 0);
    EXPECT_EQ(cvar("g_mouse_control"), "0");

    set_cvar("m_sensitivity", "1.0");
    controls_->read_cvars();
    // The sensitivity slider holds ten times the value: 1.0 shows as 10, and sliding to 25 sets
    // 2.5.
    EXPECT_EQ(slider_value("menu", "options2", 30), 10);
    slide("menu", "options2", 30, 25);
    EXPECT_EQ(inp_get_mouse_sensitivity(), 2.5f);
    EXPECT_EQ(cvar("m_sensitivity"), "2.5");

    set_cvar("g_joy_axis_steer_dz", "0.25");
    controls_->joystick_axes();
    // The dead-zone slider holds a hundred times the value: 0.25 shows as 25, and sliding to 40
    // writes 0.4.
    EXPECT_EQ(slider_value("menu", "options2", 92), 25);
    slide("menu", "options2", 92, 40);
    EXPECT_EQ(cvar("g_joy_axis_steer_dz"), "0.4");

    auto* manual = dynamic_cast<ui_comp_button_t*>(find("menu", "options2", 205));
    ASSERT_NE(manual, nullptr);
    manual->click();
    EXPECT_EQ(cvar("g_trans_auto"), "0");
    auto* defaults = dynamic_cast<ui_comp_button_t*>(find("menu", "options2", 1000));
    // Defaults restore automatic gearing and mouse sensitivity and press button 200 again, but
    // leave the dead zone at 0.4.
    defaults->click();
    EXPECT_EQ(cvar("g_trans_auto"), "1");
    EXPECT_EQ(cvar("m_sensitivity"), "1");
    EXPECT_EQ(cvar("g_joy_axis_steer_dz"), "0.4") << "the defaults leave the joystick";
    EXPECT_TRUE(pressed("menu", "options2", 200));
    // Reset so later tests start from a zero dead zone.
    set_cvar("g_joy_axis_steer_dz", "0.0");
}

}  // namespace
