// The driver's taps as the game sees them: each tap is a press and, a tenth of a second on, a release,
// and a tap of a key an earlier tap still holds comes after that tap's release.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "drive_fixture.h"
#include "engine/host.h"
#include "engine/input_queue.h"
#include "engine_testing/engine_test.h"

namespace {

using tap_test = engine_test_t;

// The frames in which the key changed and how, over `count` frames of the host's frame time.
std::vector<std::pair<int, bool>> changes_over(const int count)
{
    std::vector<std::pair<int, bool>> seen;
    for (int frame = 0; frame < count; ++frame) {
        inp_run_frame(host_settings().frame_seconds);
        for (const inp_change_t& change : inp_frame_changes())
            seen.emplace_back(frame, change.down);
    }
    return seen;
}

TEST_F(tap_test, a_second_tap_while_the_first_holds_the_key_comes_after_its_release)
{
    // At 60 frames a second a tap holds its key six frames.
    host_settings().frame_seconds = 1.0 / 60.0;
    tap_key("a");
    tap_key("a");
    EXPECT_EQ(changes_over(20), (std::vector<std::pair<int, bool>>{{0, true}, {6, false}, {7, true}, {13, false}}));
}

TEST_F(tap_test, taps_in_a_row_each_press_the_key_once)
{
    host_settings().frame_seconds = 1.0 / 60.0;
    tap_key("a");
    ASSERT_EQ(changes_over(3).size(), 1u);
    // Two taps while the first still holds the key: each waits for the one before it.
    tap_key("a");
    tap_key("a");
    EXPECT_EQ(changes_over(30),
              (std::vector<std::pair<int, bool>>{{3, false}, {4, true}, {10, false}, {11, true}, {17, false}}));
    // A key already let go is pressed at once.
    tap_key("a");
    EXPECT_EQ(changes_over(1), (std::vector<std::pair<int, bool>>{{0, true}}));
}

}  // namespace
