/*
 * Tests how keys are translated through the local definitions pool. load_local_def reads
 * scripts/local.def and returns the pool, or null when the file is missing. translate looks a key
 * up across every translate block, where the first block's value wins, and shows the key itself
 * when no non-empty value exists. Font keys get a suffix chosen from the screen height, which the
 * tests control by replacing api::gfx_get_params with fake_params. TearDown releases the pool so
 * each test starts without one.
 */
#include <string>

#include "../support/sample_game.h"
#include "engine/cache.h"
#include "engine/gfx_view.h"
#include "engine/host.h"
#include "engine/vfs.h"
#include "common/local_def.h"
#include "../frame/frame_fixture.h"

namespace {

// Read by fake_params on every call, so a test can change the height between translate calls
// without reinstalling the hook.
int screen_height = 480;

// Stands in for the engine's graphics parameters with a chosen screen height.
void fake_params(gfx_params_t* out)
{
    *out = gfx_params_t{};
    // The width is fixed; only the height decides the font suffix.
    out->width = 640;
    out->height = screen_height;
}

// The uppercase __FNT_BIG_3 key checks that the suffix is appended to the key exactly as written.
// The empty ui_blank value checks that an empty value falls back to the key.
const char* const local_def = "translate {\n"
                              "    ui_warning = Warning\n"
                              "    ui_blank = \"\"\n"
                              "    __fnt_mid = unsized\n"
                              "    __fnt_mid_0 = mid0\n"
                              "    __fnt_mid_1 = mid1\n"
                              "    __fnt_mid_2 = mid2\n"
                              "    __fnt_mid_3 = mid3\n"
                              "    __FNT_BIG_3 = big3\n"
                              "    __other = other\n"
                              "}\n"
                              "// A later area's block: its keys are found too, the first block's win.\n"
                              "translate {\n"
                              "    ui_map_title = Map\n"
                              "    ui_warning = Later\n"
                              "}\n";

}  // namespace

class translate_test : public frame_test_t {
protected:
    void TearDown() override
    {
        release_local_def();
        frame_test_t::TearDown();
    }
};

TEST_F(translate_test, font_keys_take_the_suffix_of_the_screen_height)
{
    write_data_file("scripts/local.def", local_def);
    ASSERT_NE(load_local_def(), nullptr);
    // Installed after loading; translate asks for the parameters on each call, as the changing
    // heights show.
    api::gfx_get_params = fake_params;
    // The heights set the suffix thresholds: below 600 gives _0, 600 to 719 gives _1, 720 to 1023
    // gives _2, and 1024 or more gives _3. For example, 768 gives mid2.
    const struct {
        const char* key;
        int height;
        const char* shown;
    } cases[] = {
        {"__fnt_mid", 480, "mid0"},
        {"__fnt_mid", 599, "mid0"},
        {"__fnt_mid", 600, "mid1"},
        {"__fnt_mid", 719, "mid1"},
        {"__fnt_mid", 720, "mid2"},
        {"__fnt_mid", 768, "mid2"},
        {"__fnt_mid", 1023, "mid2"},
        {"__fnt_mid", 1024, "mid3"},
        {"__FNT_BIG", 1080, "big3"},  // the suffix goes onto the key as given
        // Only the three font keys are sized; the comparison covers the whole key.
        {"__fnt_mid_1", 480, "mid1"},
        {"__fnt_midx", 1024, "__fnt_midx"},
        {"__other", 480, "other"},
        {"ui_map_title", 480, "Map"},
        {"ui_warning", 480, "Warning"},
        // Keys without a value in the pool show themselves.
        {"__fnt_sml", 768, "__fnt_sml"},
    };
    for (const auto& c : cases) {
        screen_height = c.height;
        EXPECT_STREQ(translate(c.key), c.shown) << c.key << " at " << c.height;
    }
}

TEST_F(translate_test, translation_survives_the_cache_freeing_its_memory)
{
    write_data_file("scripts/local.def", local_def);
    ASSERT_NE(load_local_def(), nullptr);
    // After every cache allocation is freed, translate must still answer and a new load must still
    // return a pool.
    api::mm_mem_free_all(-1);  // what a change of graphics mode does
    EXPECT_STREQ(translate("ui_warning"), "Warning");
    EXPECT_NE(load_local_def(), nullptr);
}

TEST_F(translate_test, a_missing_or_empty_value_shows_the_key)
{
    write_data_file("scripts/local.def", local_def);
    ASSERT_NE(load_local_def(), nullptr);
    EXPECT_STREQ(translate("ui_warning"), "Warning");
    EXPECT_STREQ(translate("ui_blank"), "ui_blank");
    EXPECT_STREQ(translate("ui_unknown"), "ui_unknown");
    // A null key gives null back instead of a string.
    EXPECT_EQ(translate(nullptr), nullptr);
}

TEST_F(translate_test, without_local_definitions_every_key_shows_itself)
{
    // With no file the load fails and the log names the missing path.
    EXPECT_EQ(load_local_def(), nullptr);
    EXPECT_FALSE(engine_log_matching("/scripts/local.def").empty());
    EXPECT_STREQ(translate("ui_warning"), "ui_warning");

    // Only blocks named translate contribute keys, so a block with any other name leaves every key
    // untranslated.
    write_data_file("scripts/local.def", "other { ui_warning = Warning }\n");
    ASSERT_NE(load_local_def(), nullptr);
    EXPECT_STREQ(translate("ui_warning"), "ui_warning");
}

TEST_F(translate_test, the_pool_is_held_once_and_given_back)
{
    write_data_file("scripts/local.def", local_def);
    def_pool_t* const pool = load_local_def();
    ASSERT_NE(pool, nullptr);
    // A second load returns the same pool and the cache holds just one entry. Releasing it empties
    // the cache, and keys then show themselves again.
    EXPECT_EQ(load_local_def(), pool);
    EXPECT_EQ(cache_leak_report().size(), 1u);
    release_local_def();
    EXPECT_TRUE(cache_leak_report().empty());
    EXPECT_STREQ(translate("ui_warning"), "ui_warning");
}

TEST_F(translate_test, the_sample_games_local_definitions_translate)
{
    ASSERT_TRUE(use_sample_data());
    ASSERT_NE(load_local_def(), nullptr);
    EXPECT_STREQ(translate("ui_warning"), "Warning");
    EXPECT_STRNE(translate("__fnt_mid"), "__fnt_mid");
}
