/*
 * Tests which mode strings video_mode_text_possible accepts: one to four decimal fields joined by
 * a lowercase x, with no spaces or trailing text. The first two fields must lie in 1..16384; the
 * third passes at 8, 16 or 32 and fails at 7 or 33; the fourth may reach 1000. Negatives, zeros,
 * numbers that overflow, an empty string and null are refused.
 */
#include <gtest/gtest.h>

#include "frame/video_mode_text.h"

namespace {

TEST(video_mode_text, only_a_mode_some_display_can_have_is_possible)
{
    const struct {
        const char* text;
        bool possible;
    } cases[] = {
        {"640x480x16x0", true},
        {"800x600", true},
        {"1024", true},
        {"1x1x8x0", true},
        {"16384x16384x32x1000", true},
        {"99999x99999x64x999", false},
        {"-640x-480x16x60", false},
        {"0x0x0x0", false},
        {"abc", false},
        {"", false},
        {"16385x480x16x0", false},
        {"640x0x16x0", false},
        {"640x480x7x0", false},
        {"640x480x33x0", false},
        {"640x480x16x1001", false},
        {"640x480x16x60x1", false},
        {"800x600x", false},
        {" 800x600", false},
        {"800X600", false},
        {"800x600abc", false},
        {"99999999999999999999x480", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(video_mode_text_possible(c.text), c.possible) << "\"" << c.text << "\"";
    EXPECT_FALSE(video_mode_text_possible(nullptr));
}

}  // namespace
