// The characters the behaviour layer animates, as a player meets them in the running game on the sample
// data: the driver in the cab turns the steering wheel with the steering keys, and the figure beside
// the menu scene's truck waves. What is checked is what the model library drew each frame: the parts'
// positions as their posed bones placed them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx_frame.h"
#include "engine/gfx_record.h"
#include "engine/log.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/png_decode.h"
#include "drive_fixture.h"

namespace {

// The game on the sample data as the driver's tests play it, its screenshots counted.
class animated_models_test : public drive_fixture_t {
protected:
    // Presses and releases a key, as a player's tap, and lets the game see it.
    bool tap(const char* name)
    {
        hold_key(name, true);
        if (!frames(3))
            return false;
        hold_key(name, false);
        return frames(3);
    }

    // The screenshots taken so far.
    size_t screenshots() const
    {
        std::error_code ignored;
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(game_.home() + "/screenshots", ignored))
            count += entry.path().extension() == ".png";
        return count;
    }

    // The newest screenshot's pixels (8-bit RGB rows of `width`); false when there is none.
    bool newest_screenshot(int& width, std::vector<uint8_t>& rgb) const
    {
        std::filesystem::path newest;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(game_.home() + "/screenshots", ignored))
            if (entry.path().extension() == ".png" && entry.path() > newest)
                newest = entry.path();
        int height = 0;
        return !newest.empty() && png_decode_rgb_file(newest, width, height, rgb);
    }
};

// True when pixel (x, y) of `rgb` (rows of `width`) shows the cab driver's steering wheel: the rim's
// own grey (models/cab_driver/rim.png, drawn unlit), within a few steps.
bool shows_the_wheel(const std::vector<uint8_t>& rgb, int width, int x, int y)
{
    const uint8_t* const p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return std::abs(p[0] - 0xa8) < 8 && std::abs(p[1] - 0xa8) < 8 && std::abs(p[2] - 0xa0) < 8;
}

// The parts of the last frame drawn with `shader`, in the order they were drawn.
std::vector<const gfx_recorded_model_t*> drawn_with(const std::string& shader)
{
    std::vector<const gfx_recorded_model_t*> parts;
    for (const gfx_recorded_model_t& model : gfx_record_last().models)
        if (model.shader_path == shader)
            parts.push_back(&model);
    return parts;
}

// The middle of a drawn part's vertices as its bones posed them (in its model's space).
void middle(const gfx_recorded_model_t& part, float& x, float& y)
{
    const std::vector<float>& p = part.geometry.positions;
    x = y = 0.0f;
    for (size_t i = 0; i < p.size(); i += 3) {
        x += p[i];
        y += p[i + 1];
    }
    x /= static_cast<float>(p.size() / 3);
    y /= static_cast<float>(p.size() / 3);
}

// The turn of the steering wheel in degrees, left positive, as the driver's two hands on it were drawn
// in the last frame; NAN when they were not drawn.
float drawn_wheel_turn()
{
    const std::vector<const gfx_recorded_model_t*> hands = drawn_with("/models/cab_driver/skin.shd");
    if (hands.size() != 2)
        return NAN;
    float lx, ly, rx, ry;
    middle(*hands[0], lx, ly);
    middle(*hands[1], rx, ry);
    // The hands lie on a line through the wheel's centre: its slope is the wheel's turn.
    return std::atan2(ry - ly, rx - lx) * 180.0f / 3.14159265f;
}

// Whether the last frame cleared the depth while it drew the cab: the interior and its driver, drawn
// through the cab's own close view. That view is laid over the world's; a depth clear within it left the
// cab's depth to the vehicles and tyre marks the world draws after the truck, and they covered the
// dashboard.
bool depth_cleared_within_the_cab()
{
    const std::vector<const gfx_recorded_model_t*> hands = drawn_with("/models/cab_driver/skin.shd");
    if (hands.empty())
        return false;
    int cab_from = hands.front()->place.order;
    int cab_to = cab_from;
    for (const gfx_recorded_model_t& model : gfx_record_last().models)
        if (model.place.view.near_plane == hands.front()->place.view.near_plane) {
            cab_from = std::min(cab_from, model.place.order);
            cab_to = std::max(cab_to, model.place.order);
        }
    const std::vector<gfx_recorded_clear_t>& clears = gfx_record_last().clears;
    return std::any_of(clears.begin(), clears.end(), [cab_from, cab_to](const gfx_recorded_clear_t& clear) {
        return (clear.flags & gfx_clear_depth) != 0 && clear.order > cab_from && clear.order < cab_to;
    });
}

TEST_F(animated_models_test, the_driver_in_the_cab_turns_the_wheel_with_the_steering_keys)
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-map", "mainland", "-default_controls"}, error)) << error;
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000));
    // The view from the driver's seat.
    ASSERT_TRUE(tap("1"));
    ASSERT_TRUE(frames(10));
    EXPECT_NEAR(drawn_wheel_turn(), 0.0f, 0.5f) << "the driver holds the wheel straight";
    EXPECT_FALSE(depth_cleared_within_the_cab()) << "what the world draws after the cab would cover it";
    // The driver sees the whole wheel over the dashboard: its rim's lower half each side and its lower
    // spoke, as well as its top, in the screenshot of the 640 x 480 window.
    const size_t shots_before = screenshots();
    ASSERT_TRUE(tap("F10"));
    ASSERT_EQ(screenshots(), shots_before + 1);
    int width = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(newest_screenshot(width, rgb));
    ASSERT_EQ(width, 640);
    const struct {
        int x, y;
        const char* part;
    } wheel_pixels[] = {{320, 280, "the rim's top"},
                        {230, 420, "the rim's lower left"},
                        {410, 420, "the rim's lower right"},
                        {320, 440, "the lower spoke"}};
    for (const auto& pixel : wheel_pixels)
        EXPECT_TRUE(shows_the_wheel(rgb, width, pixel.x, pixel.y)) << pixel.part << " is hidden";

    // The left key held: once the truck's steering has turned past the driver's mark, his hands turn the
    // wheel further every frame, to 70 degrees, and hold it there while the key is held.
    hold_key("left", true);
    std::vector<float> left;
    for (int i = 0; i < 90 && frames(1); ++i)
        left.push_back(drawn_wheel_turn());
    ASSERT_EQ(left.size(), 90u);
    const auto first_turn = std::find_if(left.begin(), left.end(), [](float turn) { return turn > 0.5f; });
    ASSERT_NE(first_turn, left.end()) << "the wheel never turned";
    const auto full = std::find_if(first_turn, left.end(), [](float turn) { return turn > 69.5f; });
    ASSERT_NE(full, left.end()) << "the wheel never reached its turn: " << left.back();
    EXPECT_GE(full - first_turn, 10) << "the turn is played over frames, not jumped to";
    for (auto at = first_turn + 1; at <= full; ++at)
        EXPECT_GT(*at, *(at - 1)) << "frame " << (at - left.begin());
    for (auto at = full; at != left.end(); ++at)
        EXPECT_NEAR(*at, 70.0f, 0.5f) << "frame " << (at - left.begin());
    std::set<int> distinct;
    for (auto at = first_turn; at <= full; ++at)
        distinct.insert(static_cast<int>(std::lround(*at * 10.0f)));
    EXPECT_GE(distinct.size(), 10u);
    tap("F10");
    hold_key("left", false);

    // Let go, the truck's wheels come back to the middle and the driver turns the wheel back.
    std::vector<float> back;
    for (int i = 0; i < 120 && frames(1); ++i)
        back.push_back(drawn_wheel_turn());
    ASSERT_FALSE(back.empty());
    EXPECT_NEAR(back.back(), 0.0f, 0.5f);
    EXPECT_TRUE(std::any_of(back.begin(), back.end(), [](float turn) { return turn > 5.0f && turn < 65.0f; }))
        << "the wheel comes back through the turns between";

    // To the right.
    hold_key("right", true);
    std::vector<float> right;
    for (int i = 0; i < 90 && frames(1); ++i)
        right.push_back(drawn_wheel_turn());
    ASSERT_FALSE(right.empty());
    EXPECT_NEAR(right.back(), -70.0f, 0.5f);
    tap("F10");
    hold_key("right", false);
    ASSERT_TRUE(frames(30));
    EXPECT_EQ(screenshots(), 3u);
}

TEST_F(animated_models_test, the_figure_beside_the_menu_scenes_truck_waves)
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    ASSERT_TRUE(frames(30));
    // The figure's highest point each frame: the top of the head, or the hand of the raised arm.
    std::vector<float> tops;
    bool shot = false;
    for (int i = 0; i < 360 && frames(1); ++i) {
        float top = -1e9f;
        for (const gfx_recorded_model_t* part : drawn_with("/models/menu_figure/cloth.shd"))
            for (size_t v = 1; v < part->geometry.positions.size(); v += 3)
                top = std::max(top, part->geometry.positions[v]);
        ASSERT_GT(top, 0.0f) << "the figure is drawn at frame " << i;
        tops.push_back(top);
        if (!shot && top > 190.0f) {
            hold_key("F10", true);
            shot = true;
        } else if (shot) {
            hold_key("F10", false);
        }
    }
    ASSERT_EQ(tops.size(), 360u);
    // The arm rests down (the cloth below the head), rises over the head and comes down again.
    const auto [low, high] = std::minmax_element(tops.begin(), tops.end());
    EXPECT_LT(*low, 160.0f);
    EXPECT_GT(*high, 190.0f);
    std::set<int> distinct;
    for (float top : tops)
        distinct.insert(static_cast<int>(std::lround(top)));
    EXPECT_GE(distinct.size(), 20u) << "the arm moves through its poses frame by frame";
    EXPECT_LT(tops.back(), *high);
    ASSERT_TRUE(frames(10));
    EXPECT_EQ(screenshots(), 1u);
}

}  // namespace
