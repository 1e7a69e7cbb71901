// What SDL reports from the window becomes the input queue's events: keys by their place, taps held
// a sixtieth of a second, held keys let go when the window loses the keyboard, events of no use passed over.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input_script.h"
#include "sdl_input.h"

namespace {

class sdl_input_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            GTEST_SKIP() << "SDL's events cannot start: " << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void key(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&event);
    }

    // The events one poll gives, as script lines (their times from the poll).
    std::vector<std::string> poll()
    {
        std::vector<inp_event_t> events;
        quit_ = input_.poll(events);
        std::vector<std::string> lines;
        for (const inp_event_t& event : events)
            lines.push_back(inp_script_line(event, event.time));
        return lines;
    }

    sdl_input_t input_{nullptr};
    bool quit_ = false;
};

using lines_t = std::vector<std::string>;

TEST_F(sdl_input_test, a_tap_within_one_poll_is_held_a_sixtieth_of_a_second_and_each_further_tap_a_sixtieth_more)
{
    char tap_release[64];
    std::snprintf(tap_release, sizeof tap_release, "%.17g release \"a\"", sdl_input_t::tap_seconds);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_RIGHT, true, true);  // the system's repeat: the key is held, not pressed again
    EXPECT_EQ(poll(), (lines_t{"0 press \"a\"", tap_release, "0 press \"right\""}));
    key(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(poll(), (lines_t{"0 release \"right\""}));
    EXPECT_EQ(poll(), lines_t{});
    // Three taps within one poll: held three sixtieths of a second.
    for (int tap = 0; tap < 3; ++tap) {
        key(SDL_SCANCODE_A, true);
        key(SDL_SCANCODE_A, false);
    }
    std::snprintf(tap_release, sizeof tap_release, "%.17g release \"a\"", 3 * sdl_input_t::tap_seconds);
    EXPECT_EQ(poll(), (lines_t{"0 press \"a\"", tap_release}));
    // Tapped and pressed again within one poll, then held: pressed once, never let go.
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_B, false);
    key(SDL_SCANCODE_B, true);
    EXPECT_EQ(poll(), lines_t{"0 press \"b\""});
    EXPECT_EQ(poll(), lines_t{});
}

// The mouse's motion comes as one sum a poll beside the pointer's places; the wheel as its notches,
// away from the player positive whichever way the system turns it.
TEST_F(sdl_input_test, mouse_motion_is_summed_a_frame_and_the_wheel_counts_notches)
{
    const auto move = [](int x, int y, int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    };
    const auto wheel = [](int notches, bool flipped) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
    };
    move(110, 50, 10, -2);
    move(95, 50, -15, 0);
    wheel(1, false);
    wheel(2, true);
    EXPECT_EQ(poll(), (lines_t{"0 cursor 110 50", "0 motion -5 -2", "0 cursor 95 50", "0 wheel 1", "0 wheel -2"}));
    // A pointer put where it was (a warp) moves nothing.
    move(95, 50, 0, 0);
    EXPECT_EQ(poll(), lines_t{"0 cursor 95 50"});
}

TEST_F(sdl_input_test, keys_held_are_let_go_when_the_window_loses_the_keyboard)
{
    key(SDL_SCANCODE_UP, true);
    key(SDL_SCANCODE_LSHIFT, true);
    poll();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    EXPECT_EQ(poll(), (lines_t{"0 release \"lshift\"", "0 release \"up\""}));
    // Their releases, when they come, are nothing to the game.
    key(SDL_SCANCODE_UP, false);
    EXPECT_EQ(poll(), lines_t{});
}

TEST_F(sdl_input_test, events_of_no_use_pass_and_closing_asks_to_end)
{
    SDL_Event unused{};
    unused.type = SDL_USEREVENT;
    SDL_PushEvent(&unused);
    key(SDL_SCANCODE_APPLICATION, true);  // a key the game's table does not hold
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    SDL_PushEvent(&wheel);
    EXPECT_EQ(poll(), lines_t{});
    EXPECT_FALSE(quit_);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    poll();
    EXPECT_TRUE(quit_);
}

}  // namespace
