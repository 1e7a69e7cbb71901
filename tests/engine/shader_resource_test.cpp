/*
 * Checks that shader text files are parsed into the renderer's shader record when fetched through
 * the resource cache. cached_shader precaches a path twice, copies the record out of the item,
 * then drops both references so each fetch leaves the cache's counts as it found them. The first
 * test covers the texture size, clamp_v, additive and paint_rect keys, and the defaults an empty
 * or absent file gives. The second feeds malformed texts and expects exactly one matching log line
 * for each, plus the default size.
 */
#include "engine/shader_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/cache.h"
#include "engine/gfx_render.h"
#include "engine/log.h"
#include "engine_testing/engine_test.h"

namespace {

using shader_resource_test = engine_test_t;

// The renderer's record of a shader, reached through the resource cache as views reach it.
gfx_shader_t cached_shader(const std::string& path)
{
    // A null item fails the test and yields a default-constructed record, so the caller's checks
    // still run.
    c_item_t* const item = mm_precache(path.c_str());
    EXPECT_NE(item, nullptr) << path;
    if (!item)
        return {};
    // The record is copied by value before the references are dropped, so the caller never reads
    // through the item afterwards.
    const gfx_shader_t shader = *static_cast<const gfx_shader_t*>(item->object);
    // Both fetches must return the same item. Each precache is paired with one of the two
    // ci_dec_refs calls below.
    EXPECT_EQ(mm_precache(path.c_str()), item) << "one item per shader";
    ci_dec_refs(item);
    ci_dec_refs(item);
    return shader;
}

TEST_F(shader_resource_test, a_shader_file_gives_its_texture_size_through_the_cache)
{
    // The expected height of 16 shows that a hexadecimal number is accepted. The leading line
    // starting with // must be skipped rather than read as a key.
    write_data_file("shaders/frame.shd", "// a frame corner\ntexture 32 0x10\n");
    write_data_file("shaders/wall.shd", "texture 64 64\nclamp_v\n");
    write_data_file("shaders/glow.shd", "additive texture 64 64\n");
    // The rectangle is read as left, top, right, bottom in texels and stored as fractions of the
    // texture: right 16 / width 64 = 0.25 and bottom 8 / height 32 = 0.25.
    write_data_file("shaders/paint.shd", "paint_rect 0 0 16 8\ntexture 64 32\n");
    write_data_file("shaders/plain.shd", "");
    const gfx_shader_t frame = cached_shader("/shaders/frame.shd");
    EXPECT_TRUE(frame.has_texture);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 16);
    EXPECT_FALSE(frame.clamped_v);
    const gfx_shader_t wall = cached_shader("/shaders/wall.shd");
    EXPECT_TRUE(wall.has_texture);
    EXPECT_TRUE(wall.clamped_v);
    EXPECT_FALSE(wall.has_paint);
    EXPECT_FALSE(wall.additive);
    const gfx_shader_t glow = cached_shader("/shaders/glow.shd");
    EXPECT_TRUE(glow.additive);
    EXPECT_EQ(glow.width, 64);
    const gfx_shader_t paint = cached_shader("/shaders/paint.shd");
    EXPECT_TRUE(paint.has_paint);
    EXPECT_FLOAT_EQ(paint.paint_uv[2], 0.25f);
    EXPECT_FLOAT_EQ(paint.paint_uv[3], 0.25f);
    // An empty file and a path with no file both fall back to no texture and a width of 256.
    for (const char* path : {"/shaders/plain.shd", "/shaders/missing.shd"}) {
        const gfx_shader_t shader = cached_shader(path);
        EXPECT_FALSE(shader.has_texture) << path;
        EXPECT_FALSE(shader.clamped_v) << path;
        EXPECT_FALSE(shader.additive) << path;
        EXPECT_EQ(shader.width, 256) << path;
    }
}

TEST_F(shader_resource_test, a_bad_shader_file_is_reported_once_and_keeps_the_default_size)
{
    const struct {
        const char* text;
        const char* message;  // part of the error line
    } cases[] = {
        {"texture 32", "expected the texture height but the text ends"},
        {"texture 0 8", "the texture width 0 is outside 1 to 65536"},
        {"texture 8 70000", "the texture height 70000 is outside 1 to 65536"},
        {"texture 8 8.5", "the texture height \"8.5\" is no whole number"},
        {"texture 8 8 texture 4 4", "texture given twice"},
        {"texture 8 8 clamp_v clamp_v", "clamp_v given twice"},
        {"additive texture 8 8 additive", "additive given twice"},
        {"texture 8 8 paint_rect 0 0 4 4 paint_rect 0 0 4 4", "paint_rect given twice"},
        {"texture 8 8 paint_rect 0 0 9 4", "the paint_rect is no rectangle inside the texture"},
        {"texture 8 8 paint_rect 4 0 2 4", "the paint_rect is no rectangle inside the texture"},
        {"paint_rect 0 0 0 0", "the paint_rect is no rectangle inside the texture"},
        {"texture 8 8 paint_rect 0 0 4", "expected the paint's bottom but the text ends"},
        {"blend add", "unknown shader key \"blend\""},
        {"\"texture\" 8 8", "unknown shader key \"texture\""},
    };
    // Each case gets its own file name, so the cache cannot hand back an item parsed for an
    // earlier case.
    int index = 0;
    for (const auto& c : cases) {
        const std::string name = "shaders/bad" + std::to_string(index++) + ".shd";
        SCOPED_TRACE(name);
        write_data_file(name, c.text);
        // The capture is cleared per case, so the count below sees only this file's errors.
        // cached_shader fetches the path twice, so a count of one also shows that the second fetch
        // does not parse or report again.
        log_clear_capture();
        const gfx_shader_t shader = cached_shader("/" + name);
        EXPECT_FALSE(shader.has_texture);
        EXPECT_EQ(shader.width, 256);
        EXPECT_EQ(engine_log_matching(c.message).size(), 1u);
    }
}

}  // namespace
