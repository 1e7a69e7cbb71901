// A window opened after another one closed in the same process paints as the first did: the painter's
// programs and textures belonged to the first window's context and are made again in the new one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../engine/captured_picture.h"
#include "engine/gfx.h"
#include "engine/gfx_record.h"
#include "engine_testing/engine_test.h"
#include "sdl_session.h"

namespace {

class window_paint_test : public engine_test_t {};

// Captures one frame of the window's first mode: the overlay covered by a green quad.
void capture_a_green_frame()
{
    gfx_init_devices();
    gfx_mode_t mode{};
    ASSERT_TRUE(gfx_mode_get(gfx_device_get(0), 0, &mode));
    ASSERT_TRUE(gfx_mode_init(gfx_device_get(0), &mode));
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
        if (!session)
            GTEST_SKIP() << "no window here: " << problem;
        ASSERT_NO_FATAL_FAILURE(capture_a_green_frame());
        ASSERT_GT(captured.width, 0) << window;
        EXPECT_EQ(pixel(captured.width / 2, captured.height / 2), 0x00ff00u) << window << " window";
    }
}

}  // namespace
