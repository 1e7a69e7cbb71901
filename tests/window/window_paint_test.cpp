// A window opened after another one closed in the same process paints as the first did: the painter's
// programs and textures belonged to the first window's context and are made again in the new one. A
// window destroyed from outside is drawn into no more, even before the game's next poll hears of it.
// Each test draws on an X server of its own, so that it runs wherever Xvfb is installed.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/captured_picture.h"
#include "engine/gfx.h"
#include "engine/gfx_record.h"
#include "engine_testing/engine_test.h"
#include "own_x_server.h"
#include "sdl_session.h"

namespace {

class window_paint_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        std::string problem;
        if (!server_.start(problem))
            GTEST_SKIP() << "no X server of the test's own: " << problem;
    }
    void TearDown() override
    {
        engine_test_t::TearDown();
        server_.stop();
    }

    own_x_server_t server_;
};

// Shows the window at its device's first mode.
void show_the_first_mode()
{
    gfx_init_devices();
    gfx_mode_t mode{};
    ASSERT_TRUE(gfx_mode_get(gfx_device_get(0), 0, &mode));
    ASSERT_TRUE(gfx_mode_init(gfx_device_get(0), &mode));
}

// Records and shows a frame cleared to grey.
void show_a_grey_frame()
{
    gfx_begin_frame();
    gfx_clear1(0xffffffff, 0xff808080);
    gfx_end_frame();
    gfx_swapbuffers();
}

// The X window the painter draws into; false where it is no X window.
bool x_window_of_the_painter(SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    SDL_Window* const window = SDL_GL_GetCurrentWindow();
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// Reads the events of the window's showing, so that none is left about the window once it is gone.
// SDL answers a late one with a request that ends the process.
void settle_the_window(sdl_session_t& session)
{
    SDL_SysWMinfo info;
    if (x_window_of_the_painter(info))
        XSync(info.info.x11.display, False);
    std::vector<inp_event_t> events;
    ASSERT_EQ(session.poll(events), sdl_session_t::state_t::open);
}

// Destroys the window the painter draws into from an X connection of its own, as another program
// would, and waits until the X server has done so; false where the window is no X window.
bool destroy_the_window_from_outside()
{
    SDL_SysWMinfo info;
    if (!x_window_of_the_painter(info))
        return false;
    Display* const other = XOpenDisplay(nullptr);
    if (!other)
        return false;
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

// Captures one frame of the window's first mode: the overlay covered by a green quad.
void capture_a_green_frame()
{
    ASSERT_NO_FATAL_FAILURE(show_the_first_mode());
    const float corners[4][3] = {{0, 0, 0}, {1024, 0, 0}, {1024, 768, 0}, {0, 768, 0}};
    const uint32_t green[4] = {0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00};
    gfx_data_t quad;
    quad.flags = gfx_data_positions | gfx_data_colours;
    quad.primitive = gfx_triangle_fan;
    quad.vertex_count = 4;
    quad.positions = &corners[0][0];
    quad.colours = green;
    captured = golden_picture_t{};
    gfx_screen_capture(keep_capture);
    gfx_begin_frame();
    gfx_clear1(0xffffffff, 0xff000000);
    gfx_cache_data(&quad);
    gfx_end_frame();
    gfx_try_capture();
    gfx_swapbuffers();
    gfx_mode_shutdown(gfx_device_get(0));
    gfx_shutdown_devices();
}

TEST_F(window_paint_test, a_window_opened_after_another_closed_paints_as_the_first_did)
{
    for (const char* window : {"first", "second"}) {
        std::string problem;
        const std::unique_ptr<sdl_session_t> session = sdl_session_t::start(true, problem);
        ASSERT_TRUE(session) << problem;
        ASSERT_NO_FATAL_FAILURE(capture_a_green_frame());
        ASSERT_GT(captured.width, 0) << window;
        EXPECT_EQ(pixel(captured.width / 2, captured.height / 2), 0x00ff00u) << window << " window";
    }
}

// The software renderer takes a destroyed window's size from whatever its memory held and would draw
// into a framebuffer of those sizes: the frames after the window is gone, before the game's poll hears
// of it, are not drawn into it. The first of them is painted off-screen while the display is asked for
// the window's size; the others are not painted at all.
TEST_F(window_paint_test, a_window_destroyed_from_outside_is_not_drawn_into_before_the_game_hears_of_it)
{
    std::string problem;
    const std::unique_ptr<sdl_session_t> session = sdl_session_t::start(true, problem);
    ASSERT_TRUE(session) << problem;
    ASSERT_NO_FATAL_FAILURE(show_the_first_mode());
    show_a_grey_frame();
    ASSERT_NO_FATAL_FAILURE(settle_the_window(*session));
    const int paints = gfx_record_paints();
    const int shows = gfx_record_shows();
    ASSERT_GT(shows, 0);
    ASSERT_TRUE(destroy_the_window_from_outside()) << "the window is no X window";
    for (int frame = 0; frame < 3; ++frame)
        show_a_grey_frame();
    EXPECT_EQ(gfx_record_shows(), shows);
    EXPECT_EQ(gfx_record_paints(), paints + 1);
    std::vector<inp_event_t> events;
    EXPECT_EQ(session->poll(events), sdl_session_t::state_t::window_lost);
    gfx_mode_shutdown(gfx_device_get(0));
    gfx_shutdown_devices();
}

}  // namespace
