// A rig's lamps keep their look: lit as they were, red at the trailer's back, after a save loaded again
// and after the player changes the video mode. Each case plays a new career in Brenmoor from the menu,
// hitches the trailer waiting in the yard, sets the evening, switches the lights on and photographs the
// rig from behind; then saves it from the in-game menu and loads it from the same menu, or sets another
// resolution on the options' graphics page and keeps it, and photographs the rig again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/png_decode.h"

namespace {

// A point moved by a recorded matrix (rows of four, the point a column, as the painter reads them).
vec3_t through_matrix(const float m[16], const vec3_t& p)
{
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// A lamp's glow as the last frame drew it in the main view: the shader it was drawn with and the
// pixel of the 640 x 480 picture its middle fell on.
struct drawn_lamp_t {
    std::string shader;
    std::array<int, 2> pixel{};
};

// The glows of the trailer's lamps (their shaders under "/makes/trailer/") the last frame drew in the
// main view, and every glow drawn there with no shader the painter knows (drawn as a plain white square).
std::vector<drawn_lamp_t> trailer_lamps_drawn(int& unknown_shaders)
{
    std::vector<drawn_lamp_t> lamps;
    unknown_shaders = 0;
    for (const gfx_recorded_sprites_t& sprites : gfx_record_last().sprites) {
        if (!in_main_view(sprites.place))
            continue;
        if (sprites.shader_path.empty())
            ++unknown_shaders;
        if (!sprites.shader_path.starts_with("/makes/trailer/"))
            continue;
        const gfx_view_t& view = sprites.place.view;
        const float focal = (view.rect[3] - view.rect[1]) * 0.5f / std::tan(view.fov * 0.5f * 3.14159265f / 180.0f);
        for (const gfx_sprite_t& sprite : sprites.sprites) {
            const vec3_t world =
                through_matrix(sprites.world, {sprite.position[0], sprite.position[1], sprite.position[2]});
            const vec3_t seen = through_matrix(sprites.place.camera, world);
            if (seen.z >= 0.0f)
                continue;
            const float x = (view.rect[0] + view.rect[2]) * 0.5f + seen.x / -seen.z * focal;
            const float y = (view.rect[1] + view.rect[3]) * 0.5f - seen.y / -seen.z * focal;
            lamps.push_back({std::string(sprites.shader_path),
                             {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}});
        }
    }
    return lamps;
}

// The newest screenshot in the game's home, or "" when there is none.
std::string newest_shot_in(const std::string& home)
{
    std::string newest;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/screenshots", ignored))
        if (entry.path().extension() == ".png" && entry.path().string() > newest)
            newest = entry.path().string();
    return newest;
}

class saved_rig_look_test : public drive_fixture_t {
protected:
    // Takes a screenshot with the game's key (F10) and reads its pixels (8-bit RGB rows of `width`);
    // fails the test when none comes.
    void photograph(int& width, std::vector<uint8_t>& rgb)
    {
        const std::string before = newest_shot_in(game_.home());
        tap("F10");
        for (int frame = 0; frame < 30; ++frame) {
            ASSERT_TRUE(frames(1));
            const std::string newest = newest_shot_in(game_.home());
            if (newest == before)
                continue;
            int height = 0;
            ASSERT_TRUE(png_decode_rgb_file(newest, width, height, rgb)) << newest;
            return;
        }
        FAIL() << "F10 photographed nothing";
    }

    // Saves the game under `name` from the in-game menu and loads it at once from the same menu; lets
    // the loaded rig stand a second.
    void save_and_load(const char* name)
    {
        tap("esc");
        ASSERT_TRUE(run_until_drawn("Save game", 120)) << drawn_text();
        ASSERT_TRUE(click_text("Save game"));
        ASSERT_TRUE(run_until_drawn("Delete", 120)) << drawn_text();
        ASSERT_TRUE(click(320, 350));
        ASSERT_TRUE(type(name));
        ASSERT_TRUE(press("enter"));
        ASSERT_TRUE(run_until_drawn("Load game", 120)) << drawn_text();
        const size_t placed_before = engine_log_matching("placed at").size();
        ASSERT_TRUE(click_text("Load game"));
        ASSERT_TRUE(run_until_drawn(name, 600)) << drawn_text();
        ASSERT_TRUE(click_text(name));
        ASSERT_TRUE(click_text("Load", true, 0));
        for (int i = 0; i < 3000 && engine_log_matching("placed at").size() == placed_before; ++i)
            ASSERT_TRUE(frames(1));
        const std::unique_ptr<truck_tracker_t> loaded = placed_truck();
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(run_until_truck_drawn(*loaded, 600));
        ASSERT_TRUE(frames(60));
    }

    // The trailer's lamps the last frame drew, each red in the screenshot `rgb` at its pixel; `when`
    // names the moment for the failures.
    static std::vector<std::string> red_trailer_lamps(int width, const std::vector<uint8_t>& rgb, const char* when)
    {
        int unknown = 0;
        std::vector<std::string> shaders;
        for (const drawn_lamp_t& lamp : trailer_lamps_drawn(unknown)) {
            const auto [x, y] = lamp.pixel;
            if (x < 0 || y < 0 || x >= width || static_cast<size_t>((y + 1) * width * 3) > rgb.size())
                continue;
            const uint8_t* const p =
                &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            EXPECT_GT(p[0], p[1] + 60) << when << ": the lamp of " << lamp.shader << " at " << x << "," << y
                                       << " is not red";
            EXPECT_GT(p[0], p[2] + 60) << when << ": the lamp of " << lamp.shader << " at " << x << "," << y;
            shaders.push_back(lamp.shader);
        }
        EXPECT_EQ(unknown, 0) << when << ": glows drawn without their shader show as white squares";
        return shaders;
    }

    // A rig hitched in Brenmoor's yard in the evening, its lights on; the trailer's lamps it shows red.
    std::vector<std::string> lit_rig()
    {
        add_player_settings("bind F8 \"g_set_time 22\"\n");
        std::unique_ptr<truck_tracker_t> tracker;
        start_career_towing("Brenmoor", tracker);
        if (HasFatalFailure())
            return {};
        EXPECT_TRUE(press("F8"));
        // The lights' switch takes a key a moment after the hitch key.
        EXPECT_TRUE(frames(30));
        EXPECT_TRUE(press("l"));
        EXPECT_TRUE(frames(60));
        int width = 0;
        std::vector<uint8_t> rgb;
        photograph(width, rgb);
        const std::vector<std::string> lit = red_trailer_lamps(width, rgb, "at first");
        EXPECT_FALSE(lit.empty()) << "the trailer's tail lamps were not lit";
        return lit;
    }
};

TEST_F(saved_rig_look_test, a_rig_saved_with_its_lights_on_shows_its_red_tail_lamps_after_the_load)
{
    const std::vector<std::string> saved = lit_rig();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(save_and_load("lights"));
    int width = 0;
    std::vector<uint8_t> rgb;
    ASSERT_NO_FATAL_FAILURE(photograph(width, rgb));
    keep_screenshots("saved_rig_look/load");
    EXPECT_EQ(red_trailer_lamps(width, rgb, "after the load"), saved);
}

// A new video mode frees what the resource cache holds for the old one: the lamps' glows, whose shaders
// the rig holds, must still be drawn with them, not as plain white squares.
TEST_F(saved_rig_look_test, a_rig_with_its_lights_on_keeps_its_red_tail_lamps_through_a_video_mode_change)
{
    const std::vector<std::string> lit = lit_rig();
    ASSERT_FALSE(HasFailure());
    tap("esc");
    ASSERT_TRUE(run_until_drawn("Options", 120)) << drawn_text();
    ASSERT_TRUE(click_text("Options", true));
    ASSERT_TRUE(run_until_drawn("Graphics", 120)) << drawn_text();
    ASSERT_TRUE(click_text("Graphics", true));
    ASSERT_TRUE(click_text("640 x 480", true));
    ASSERT_TRUE(click_text("1024 x 768")) << drawn_text();
    ASSERT_TRUE(click_text("Apply")) << drawn_text();
    ASSERT_TRUE(run_until_drawn("Keep this video mode?", 120)) << drawn_text();
    // The window is 1024 x 768 now: the keep button, the page's back button and the in-game menu's
    // first button, in its pixels.
    ASSERT_TRUE(click(372, 444));
    ASSERT_TRUE(click(688, 622));
    ASSERT_TRUE(run_until_drawn("Back to the road", 120)) << drawn_text();
    ASSERT_TRUE(click(512, 187));
    ASSERT_TRUE(frames(60));
    int width = 0;
    std::vector<uint8_t> rgb;
    ASSERT_NO_FATAL_FAILURE(photograph(width, rgb));
    keep_screenshots("saved_rig_look/video_mode");
    ASSERT_EQ(width, 1024) << "the new mode was not kept";
    EXPECT_EQ(red_trailer_lamps(width, rgb, "in the new mode"), lit);

    // From above (the top camera), frame after frame: the grass beside the yard, right of the truck, not
    // the sky's colour where the map's ground was left undrawn.
    ASSERT_TRUE(press("3"));
    ASSERT_TRUE(frames(60));
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_NO_FATAL_FAILURE(photograph(width, rgb));
        ASSERT_EQ(width, 1024);
        double green = 0.0, blue = 0.0;
        for (int y = 130; y < 280; ++y)
            for (int x = 830; x < 1000; ++x) {
                green += rgb[(static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 3 + 1];
                blue += rgb[(static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 3 + 2];
            }
        EXPECT_GT(green, blue * 1.2) << "shot " << shot << ": no grass right of the truck";
    }
    keep_screenshots("saved_rig_look/video_mode");
}

}  // namespace
