/*
 * Tests the graphics device layer against its recording backend. gfx_device_test initialises the
 * devices and keeps device 0, "gl". It then checks mode lists, mode setting with scripted
 * refusals, focus changes reported to the activate callback, and device settings that pass through
 * text with clamping. gfx_window_test swaps in recording_window_t, a gfx_window_t that logs each
 * mode it is asked to show. It checks that the window becomes the device "gl", that a replay's
 * recorded modes are offered off screen, and that a window refusal leaves no mode set. Its fixture
 * shuts the devices down at both ends and resets the window and recorded modes.
 */
#include <cstring>
#include <vector>

#include "engine/gfx.h"
#include "engine/gfx_record.h"
#include "engine/gfx_window.h"
#include "engine_testing/engine_test.h"

namespace {

class gfx_device_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        gfx_init_devices();
        device_ = gfx_device_get(0);
        ASSERT_NE(device_, nullptr);
    }

    // Fields not passed stay zero from the value-initialised gfx_mode_t.
    static gfx_mode_t mode(int width, int height, int bits, int refresh)
    {
        gfx_mode_t m{};
        m.width = width;
        m.height = height;
        m.bits = bits;
        m.refresh = refresh;
        return m;
    }

    gfx_device_t* device_ = nullptr;
};

TEST_F(gfx_device_test, the_headless_device_lists_its_modes_in_order)
{
    // Without a window there are two devices, gl and soft; index 2 is past the end and gives null.
    ASSERT_EQ(gfx_device_count(), 2);
    EXPECT_STREQ(device_->name(), "gl");
    EXPECT_STREQ(gfx_device_get(1)->name(), "soft");
    EXPECT_EQ(gfx_device_get(2), nullptr);
    EXPECT_EQ(gfx_mode_count(gfx_device_get(1)), 2) << "each device offers its own modes";
    gfx_mode_t wide{};
    wide.width = 1024;
    wide.height = 768;
    wide.bits = 16;
    // soft offers two modes of its own and refuses 1024x768 at 16 bits, which gl accepts.
    EXPECT_FALSE(gfx_mode_init(gfx_device_get(1), &wide));
    EXPECT_TRUE(gfx_mode_init(device_, &wide));
    // The one driver is a separate adapter with the same modes.
    ASSERT_EQ(gfx_driver_count(), 1);
    EXPECT_STREQ(gfx_driver_get(0)->name(), "gl");
    // The driver is a separate object from device 0, though it shares its name and mode count.
    EXPECT_NE(gfx_driver_get(0), device_);
    EXPECT_EQ(gfx_driver_get(1), nullptr);
    EXPECT_EQ(gfx_mode_count(gfx_driver_get(0)), gfx_mode_count(device_));
    ASSERT_GT(gfx_mode_count(device_), 0);
    gfx_mode_t first{};
    ASSERT_TRUE(gfx_mode_get(device_, 0, &first));
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    EXPECT_EQ(first.bits, 16);
    // An index equal to the count is one past the end and fails.
    EXPECT_FALSE(gfx_mode_get(device_, gfx_mode_count(device_), &first));
    EXPECT_EQ(gfx_mode_count(nullptr), 0);
}

TEST_F(gfx_device_test, a_mode_is_set_only_when_the_device_accepts_it)
{
    EXPECT_FALSE(gfx_is_active());
    const gfx_mode_t odd = mode(700, 500, 16, 60);
    // 700x500 is not in gl's list, so init fails, is logged, and records no mode.
    EXPECT_FALSE(gfx_mode_init(device_, &odd));
    EXPECT_TRUE(engine_log_has("gfx_mode_init: gl does not offer 700x500/16bpp"));
    EXPECT_EQ(gfx_record_mode(), nullptr);

    // A scripted refusal, as a device that cannot do the refresh rate; the retry succeeds.
    gfx_record_fail_mode_inits(1);
    const gfx_mode_t wanted = mode(800, 600, 32, 85);
    EXPECT_FALSE(gfx_mode_init(device_, &wanted));
    EXPECT_TRUE(engine_log_has("gfx_mode_init: gl refused 800x600/32bpp at 85 Hz"));
    // Only one refusal was scripted, so the retry goes through and records 85 Hz.
    EXPECT_TRUE(gfx_mode_init(device_, &wanted));
    ASSERT_NE(gfx_record_mode(), nullptr);
    EXPECT_EQ(gfx_record_mode()->refresh, 85);
    EXPECT_TRUE(gfx_is_active());

    gfx_params_t params{};
    gfx_get_params(&params);
    EXPECT_EQ(params.width, 800);
    EXPECT_EQ(params.height, 600);

    // Shutting the mode down clears the recorded mode and deactivates; a null device is refused.
    gfx_mode_shutdown(device_);
    EXPECT_EQ(gfx_record_mode(), nullptr);
    EXPECT_FALSE(gfx_is_active());
    EXPECT_FALSE(gfx_mode_init(nullptr, &wanted));
}

TEST_F(gfx_device_test, losing_focus_deactivates_and_tells_the_callback)
{
    const gfx_mode_t wanted = mode(640, 480, 16, 0);
    ASSERT_TRUE(gfx_mode_init(device_, &wanted));
    // Static so the capture-less lambda, which converts to a plain function pointer, can still
    // write it.
    static int last_heard = -1;
    gfx_activate_callback([](int active, void*) { last_heard = active; }, nullptr);
    gfx_record_set_focus(false);
    EXPECT_FALSE(gfx_is_active());
    EXPECT_EQ(last_heard, 0);
    gfx_record_set_focus(true);
    EXPECT_TRUE(gfx_is_active());
    EXPECT_EQ(last_heard, 1);
}

TEST_F(gfx_device_test, settings_cross_as_text_clamped_and_ignore_writes_while_unavailable)
{
    gfx_device_setting* level = device_->find_setting("level");
    ASSERT_EQ(level, &device_->level_setting);
    char text[128];
    level->set_value("4");
    level->get_value(text, sizeof text, 0);
    EXPECT_STREQ(text, "4");
    // 99 is clamped to the maximum, so the value read back equals get_max's text.
    level->set_value("99");
    level->get_value(text, sizeof text, 0);
    level->get_max(text + 64, 64);
    EXPECT_STREQ(text, text + 64);
    level->set_value("fast");
    EXPECT_TRUE(engine_log_has("gfx setting level: \"fast\" is not a number"));
    // 3.7 becomes the whole number 3, and the refused "nan" then leaves it at 3.
    level->set_value("3.7");
    EXPECT_EQ(level->value(), 3.0);
    level->set_value("nan");
    EXPECT_TRUE(engine_log_has("gfx setting level: \"nan\" is not a number"));
    EXPECT_EQ(level->value(), 3.0);
    level->set_value("1e30");  // clamped before it becomes whole, so it never overflows
    EXPECT_EQ(level->value(), 16.0);

    // While the setting is unavailable, set_value ignores "2" and the value stays 16.
    level->unavailable = 1;
    level->set_value("2");
    EXPECT_EQ(level->value(), 16.0);
    level->reset();
    level->get_default(text, sizeof text);
    EXPECT_STREQ(text, "0");

    EXPECT_EQ(device_->find_setting("nothing"), nullptr);
    // An index equal to setting_count is past the end.
    EXPECT_EQ(device_->setting(device_->setting_count()), nullptr);
    gfx_hw_flush();
    // One gfx_hw_flush call counts one flush in the record.
    EXPECT_EQ(gfx_record_hw_flushes(), 1);
}

}  // namespace

namespace {

// A window that records what it was asked and refuses the sizes it is told to.
class recording_window_t final : public gfx_window_t {
public:
    // Two modes, 800x600 and 1920x1080, both 32 bits at 60 Hz; the device "gl" offers them in this
    // order.
    std::vector<gfx_mode_t> modes() const override
    {
        gfx_mode_t small{};
        small.width = 800;
        small.height = 600;
        small.bits = 32;
        small.refresh = 60;
        gfx_mode_t large = small;
        large.width = 1920;
        large.height = 1080;
        return {small, large};
    }
    bool show(const gfx_mode_t& mode) override
    {
        shown.push_back(mode);
        // Records every request, including refused ones; with refused_width at 0, no mode is
        // refused.
        return mode.width != refused_width;
    }
    void drawable_size(int& width, int& height) const override
    {
        // Reports the size last shown, or 0 by 0 before any show.
        width = shown.empty() ? 0 : shown.back().width;
        height = shown.empty() ? 0 : shown.back().height;
    }
    void swap() override {}
    bool gone() const override { return false; }
    // Counted so a test can check that shutting the devices closes the window once.
    void close() override { ++closes; }

    std::vector<gfx_mode_t> shown;
    int refused_width = 0;
    int closes = 0;
};

class gfx_window_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        // Devices are shut first so each test chooses its window before calling gfx_init_devices.
        gfx_shutdown_devices();
    }
    void TearDown() override
    {
        gfx_shutdown_devices();
        // Clears the window and the recorded modes so later tests see neither.
        gfx_use_window(nullptr, true);
        gfx_offer_recorded_modes({});
        engine_test_t::TearDown();
    }
    recording_window_t window_;
};

// With a window the device "gl" is the window, its modes the display's; the headless device stays
// beside it unless the player forced the window.
TEST_F(gfx_window_test, the_window_is_the_device_gl_with_the_displays_modes)
{
    // true keeps the headless device as device 1 beside the window; false leaves the window alone.
    // Either way the one driver offers the window's two modes.
    for (const bool headless_too : {true, false}) {
        gfx_shutdown_devices();
        gfx_use_window(&window_, headless_too);
        gfx_init_devices();
        ASSERT_EQ(gfx_device_count(), headless_too ? 2 : 1);
        EXPECT_STREQ(gfx_device_get(0)->name(), "gl");
        EXPECT_EQ(gfx_mode_count(gfx_device_get(0)), 2);
        if (headless_too) {
            EXPECT_STREQ(gfx_device_get(1)->name(), "headless");
        }
        ASSERT_EQ(gfx_driver_count(), 1);
        EXPECT_EQ(gfx_mode_count(gfx_driver_get(0)), 2);
    }
}

// A replay offers off screen the modes the recorded session's display offered, in its order, so the game
// takes the mode it played at; the window, when there is one, keeps the display's own.
TEST_F(gfx_window_test, a_replay_offers_the_recorded_displays_modes_off_screen)
{
    gfx_mode_t recorded{};
    recorded.width = 1280;
    recorded.height = 1024;
    recorded.bits = 16;
    recorded.refresh = 60;
    // One recorded mode, 1280x1024 at 16 bits, replaces the off-screen device's list.
    gfx_offer_recorded_modes({recorded});
    for (const bool window : {false, true}) {
        gfx_shutdown_devices();
        gfx_use_window(window ? &window_ : nullptr, true);
        gfx_init_devices();
        // The off-screen device is index 1 beside a window and index 0 without one.
        gfx_device_t* off_screen = gfx_device_get(window ? 1 : 0);
        ASSERT_NE(off_screen, nullptr);
        ASSERT_EQ(gfx_mode_count(off_screen), 1);
        gfx_mode_t offered{};
        ASSERT_TRUE(gfx_mode_get(off_screen, 0, &offered));
        EXPECT_EQ(offered.width, 1280);
        EXPECT_EQ(offered.bits, 16);
        EXPECT_TRUE(gfx_mode_init(off_screen, &recorded));
        if (window) {
            EXPECT_EQ(gfx_mode_count(gfx_device_get(0)), 2) << "the window offers its display's";
        } else {
            // Without a window the driver also offers just the recorded mode, and device 1 stays
            // "soft".
            EXPECT_EQ(gfx_mode_count(gfx_driver_get(0)), 1);
            EXPECT_STREQ(gfx_device_get(1)->name(), "soft");
        }
    }
}

// Setting a mode shows the window at it; a mode the window cannot show fails as a device's refusal
// does and leaves no mode set; a mode of the headless device leaves the window alone.
TEST_F(gfx_window_test, a_mode_is_shown_in_the_window_or_refused)
{
    gfx_use_window(&window_, true);
    gfx_init_devices();
    gfx_device_t* const shown_in_window = gfx_device_get(0);
    gfx_mode_t mode{};
    // Index 1 is the window's 1920x1080 mode.
    ASSERT_TRUE(gfx_mode_get(shown_in_window, 1, &mode));
    ASSERT_TRUE(gfx_mode_init(shown_in_window, &mode));
    ASSERT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(window_.shown[0].width, 1920);
    EXPECT_TRUE(gfx_window_in_use());

    window_.refused_width = 800;
    ASSERT_TRUE(gfx_mode_get(shown_in_window, 0, &mode));
    // The first mode is shut before the 800x600 attempt; the window's refusal leaves no mode set
    // and the window out of use.
    gfx_mode_shutdown(shown_in_window);
    EXPECT_FALSE(gfx_mode_init(shown_in_window, &mode));
    EXPECT_EQ(gfx_record_mode(), nullptr);
    EXPECT_FALSE(gfx_window_in_use());

    ASSERT_TRUE(gfx_mode_get(gfx_device_get(1), 0, &mode));
    ASSERT_TRUE(gfx_mode_init(gfx_device_get(1), &mode));
    // Two entries: the 1920 show and the refused 800 attempt. The headless device's mode never
    // reached the window.
    EXPECT_EQ(window_.shown.size(), 2u);
    EXPECT_FALSE(gfx_window_in_use());
    gfx_shutdown_devices();
    // Shutting the devices closes the window exactly once.
    EXPECT_EQ(window_.closes, 1);
}

}  // namespace
