#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/cache.h"
#include "engine/gfx.h"
#include "engine/gfx_record.h"
#include "engine/gfx_render.h"
#include "engine/host.h"
#include "engine/matrix.h"
#include "engine/png.h"
#include "engine_testing/golden_image.h"
#include "../support/sample_files.h"
#include "captured_picture.h"
#include "gfx_screen_fixture.h"

namespace {

// A road of 7 m by 60 m on the ground, its texture repeating every 7 m along it, and the ground
// under it, given to the renderer as packets the way the road network's owner does.
struct road_owner_t {
    float positions[8][3] = {{-350, 0, 0},     {350, 0, 0},     {-350, 0, -6000},   {350, 0, -6000},
                             {-4000, -1, 500}, {4000, -1, 500}, {-4000, -1, -9000}, {4000, -1, -9000}};
    float normals[8][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    float texcoords[8][2] = {{0, 0}, {1, 0}, {0, 6000.0f / 700.0f}, {1, 6000.0f / 700.0f}, {0, 0}, {0, 0},
                             {0, 0}, {0, 0}};
    uint32_t colours[8] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
                           0xff3c7a32, 0xff3c7a32, 0xff2c5a26, 0xff2c5a26};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
};

// Element 0 is the road, element 1 the ground (four vertices each).
const r_packet_decl_t vertex_decl{
    "test_vpd_vertex",
    [](void*, int) { return 4; },
    [](void* o, int e) -> const float* { return static_cast<road_owner_t*>(o)->positions[e * 4]; },
    [](void* o, int e) -> const float* { return static_cast<road_owner_t*>(o)->normals[e * 4]; },
    [](void* o, int e) -> const float* { return static_cast<road_owner_t*>(o)->texcoords[e * 4]; },
    [](void* o, int e) -> const uint32_t* { return &static_cast<road_owner_t*>(o)->colours[e * 4]; },
    nullptr,
    nullptr,
    nullptr};
const r_packet_decl_t index_decl{
    "test_ipd",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](void*, int) { return 6; },
    [](void* o, int) -> const uint16_t* { return static_cast<road_owner_t*>(o)->indices; }};

class gfx_paint_test : public gfx_screen_test_t {
protected:
    void SetUp() override
    {
        gfx_screen_test_t::SetUp();
        captured = golden_picture_t{};
        ASSERT_NO_FATAL_FAILURE(open_screen(640, 480));
        view_.near_plane = 10.0f;
        view_.rect[2] = view_.clip[2] = 640.0f;
        view_.rect[3] = view_.clip[3] = 480.0f;
    }

    void TearDown() override
    {
        gfx_record_forbid_painting(false);
        host_settings().draw = false;
        gfx_screen_test_t::TearDown();
    }

    void copy_data(const std::string& relative) { ASSERT_TRUE(copy_sample_file(data_root_, relative)) << relative; }

    // The camera 2 m above the road's start, 4 m behind it, looking down the road pitched 10 degrees down.
    static void load_camera()
    {
        mat4_t turn;
        mat4_t move;
        mat4_t frame;
        mat4_t inverse;
        matrix_set_rotate(turn, vec3_t{-10.0f, 0.0f, 0.0f});
        matrix_set_translate(move, vec3_t{0.0f, 200.0f, 400.0f});
        mult_matrix_matrix_no(frame, move, turn);
        ASSERT_TRUE(matrix_inverse(inverse, frame));
        gfx_camera_load(&inverse.m[0][0], &frame.m[0][0]);
    }

    // Begins a frame of the whole screen seen from the camera above, cleared to `colour`; captured
    // when `capture`.
    void begin_view_frame(const uint32_t colour, const bool capture = true)
    {
        if (capture)
            gfx_screen_capture(keep_capture);
        gfx_begin_frame();
        gfx_view_push(&view_);
        load_camera();
        gfx_clear1(0xffffffff, colour);
    }

    // Ends the frame begun above: drawn, captured when asked for, shown, its view let go.
    static void end_view_frame()
    {
        gfx_end_frame();
        gfx_try_capture();
        gfx_swapbuffers();
        gfx_view_pop();
    }

    // One frame of the road scene, captured.
    void draw_road_frame(bool capture)
    {
        road_owner_t owner;
        r_packet_t* road_vertices = gfx_alloc_packet(&vertex_decl, &owner, 0);
        r_packet_t* ground_vertices = gfx_alloc_packet(&vertex_decl, &owner, 1);
        r_packet_t* indices = gfx_alloc_packet(&index_decl, &owner, 0);
        r_proto_t* road = gfx_alloc_proto(1);
        r_proto_t* ground = gfx_alloc_proto(1);
        road->set_vertex_packet(0, road_vertices);
        road->set_index_packet(indices);
        road->set_shader(gfx_shader_precache("/textures/road.shd"));
        ground->set_vertex_packet(0, ground_vertices);
        ground->set_index_packet(indices);
        r_light_t sun;
        sun.ambient[0] = sun.ambient[1] = sun.ambient[2] = 0.5f;
        sun.diffuse[0] = sun.diffuse[1] = sun.diffuse[2] = 0.6f;
        sun.direction[0] = 0.3f;
        sun.direction[1] = 1.0f;
        sun.direction[2] = 0.2f;

        begin_view_frame(0xff6496c8, capture);
        gfx_queue_proto(ground);
        gfx_queue_light_proto(road, &sun);
        const float from[3] = {-350.0f, 2.0f, -1500.0f};
        const float to[3] = {350.0f, 2.0f, -1500.0f};
        gfx_line_plain(0xffff0000, from, to);
        const float at[3] = {0.0f, 150.0f, -2500.0f};
        gfx_sprite_t sprite{{at[0], at[1], at[2]}, 0xffffd000, 1.0f, 0.0f, {0, 0}, {1, 1}, nullptr};
        gfx_sprite(nullptr, at, 100.0f, 1, &sprite, 1.0f, 1.0f, 0, 0.0f);
        end_view_frame();
        gfx_free_proto(road);
        gfx_free_proto(ground);
        gfx_free_packet(road_vertices);
        gfx_free_packet(ground_vertices);
        gfx_free_packet(indices);
    }

    // Records a model part of four corners, two triangles, in `colour` (green unless told), textured by
    // `shader` at the corners' `uvs` when given.
    static void record_wall(const float (*corners)[3], const uint32_t colour = 0xff00ff00u,
                            const float (*uvs)[2] = nullptr, const void* shader = nullptr)
    {
        static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        gfx_model_part_t wall;
        wall.positions = &corners[0][0];
        wall.uvs = uvs ? &uvs[0][0] : nullptr;
        wall.vertex_count = 4;
        wall.indices = indices;
        wall.index_count = 6;
        wall.call.colour = colour;
        wall.call.shader = shader;
        gfx_record_model(wall);
    }

    // A quad of four corners drawn with the world, writing no depth (the sky, a decal).
    static void record_world_quad(const float (*corners)[3], const uint32_t* colours)
    {
        gfx_data_t quad;
        quad.flags = gfx_data_positions | gfx_data_colours | gfx_data_world;
        quad.primitive = gfx_triangle_fan;
        quad.vertex_count = 4;
        quad.positions = &corners[0][0];
        quad.colours = colours;
        gfx_cache_data(&quad);
    }

    // Begins a view frame cleared to black with a blue sky across the view drawn first, then the depth
    // cleared for the world.
    void begin_sky_frame()
    {
        static constexpr float sky[4][3] = {
            {-40000, -40000, -2600}, {40000, -40000, -2600}, {40000, 40000, -2600}, {-40000, 40000, -2600}};
        static constexpr uint32_t blue[4] = {0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff};
        begin_view_frame(0xff000000);
        record_world_quad(sky, blue);
        gfx_clear1(2, 0);
    }

    // A red glass, half clear, 2 m ahead of the camera across the middle of the view, and a wall over the
    // left half 10 m ahead.
    static constexpr float glass_[4][3] = {
        {-2000, -2000, 200}, {2000, -2000, 200}, {2000, 2000, 200}, {-2000, 2000, 200}};
    static constexpr float left_wall_[4][3] = {
        {-20000, -20000, -600}, {0, -20000, -600}, {0, 20000, -600}, {-20000, 20000, -600}};

    // Walls across the whole view, 5 m and 20 m ahead of the camera.
    static constexpr float near_wall_[4][3] = {
        {-20000, -20000, -100}, {20000, -20000, -100}, {20000, 20000, -100}, {-20000, 20000, -100}};
    static constexpr float far_wall_[4][3] = {
        {-20000, -20000, -1600}, {20000, -20000, -1600}, {20000, 20000, -1600}, {-20000, 20000, -1600}};

    // The whole screen's view.
    gfx_view_t view_;
};

TEST_F(gfx_paint_test, golden_road_packet_seen_from_a_fixed_camera)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    ASSERT_NO_FATAL_FAILURE(copy_data("textures/road.png"));
    ASSERT_NO_FATAL_FAILURE(copy_data("textures/road.shd"));
    draw_road_frame(true);
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(320, 5), 0x6496c8u);    // the sky is the clear colour
    const uint32_t ground = pixel(5, 470);  // unlit green ground in the near corner
    EXPECT_GT((ground >> 8) & 0xff, 2 * (ground >> 16)) << std::hex << ground;
    const uint32_t asphalt = pixel(250, 420);  // lit grey road left of the centre line
    EXPECT_NEAR(double(asphalt >> 16), double(asphalt & 0xff), 12.0) << std::hex << asphalt;
    EXPECT_GT(asphalt >> 16, 40u) << std::hex << asphalt;
    EXPECT_TRUE(golden_image_matches(captured, std::string(KAVRENTA_SOURCE_DIR) + "/tests/golden/road_packet.png"));
}

// An immediate record flagged as drawn with the world (the sky) goes through the camera, unless a UI
// window queues it (a gauge's needle, in the reference screen); a view pushed inside the window (a
// mirror) draws the world again. The record is a red wall 4 m ahead, 10 m to the right of the camera's
// line and 3.84 m high: as an overlay it fills the screen's lower half.
TEST_F(gfx_paint_test, immediate_records_drawn_with_the_world_go_through_the_camera_outside_ui_windows)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    struct case_t {
        const char* name;
        bool in_window;
        bool view_pushed_in_window;
        bool overlay;
    };
    const case_t cases[] = {{"queued by the world", false, false, false},
                            {"queued by a UI window", true, false, true},
                            {"queued by a UI window through a view of its own", true, true, false}};
    const float positions[4][3] = {{0, 0, 0}, {1024, 0, 0}, {1024, 384, 0}, {0, 384, 0}};
    const uint32_t colours[4] = {0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        begin_view_frame(0xff000000);
        if (c.in_window)
            gfx_record_ui_begin();
        if (c.view_pushed_in_window)
            gfx_view_push(&view_);
        record_world_quad(positions, colours);
        if (c.view_pushed_in_window)
            gfx_view_pop();
        if (c.in_window)
            gfx_record_ui_end();
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        EXPECT_EQ(pixel(100, 400), c.overlay ? 0xff0000u : 0u);  // lower left: the overlay only
        EXPECT_EQ(pixel(450, 150), c.overlay ? 0u : 0xff0000u);  // upper right of the centre: the wall only
    }
}

// A record drawn with the world (rain) lies over it: a wall 20 m away drawn after a translucent red
// sheet 2 m ahead is not hidden by the sheet's depth, so the wall is all that shows.
TEST_F(gfx_paint_test, an_immediate_record_drawn_with_the_world_hides_nothing_drawn_after_it)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    const uint32_t red[4] = {0x80ff0000, 0x80ff0000, 0x80ff0000, 0x80ff0000};
    begin_view_frame(0xff000000);
    record_world_quad(glass_, red);
    record_wall(far_wall_);
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(320, 240), 0x00ff00u) << std::hex << pixel(320, 240);
}

// The cab's interior is drawn about the eye through a view of its own with a much closer near plane,
// before the world has drawn all it draws: a parked trailer and the tyre marks (drawn through their
// slightly raised near plane) drawn after it, farther off than the dashboard, stay hidden behind it and
// show only above it, where the windshield would be.
TEST_F(gfx_paint_test, what_the_world_draws_after_the_cab_interior_stays_behind_it)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    struct case_t {
        const char* name;
        float z;           // the wall drawn after the interior, 400 - z in front of the eye
        float near_raise;  // added to the world's near plane while it is drawn
        uint32_t colour;
    };
    const case_t cases[] = {{"a parked trailer", 340.0f, 0.0f, 0xffffff00u},
                            {"tyre marks on the ground ahead", 300.0f, 0.5f, 0xff0000ffu}};
    // The dashboard 0.3 m ahead, up to the eye's height, under the camera's 10-degree downward look.
    const float dashboard[4][3] = {{-2000, -1000, 370}, {2000, -1000, 370}, {2000, 200, 370}, {-2000, 200, 370}};
    const float ground[4][3] = {
        {-20000, -20000, -1600}, {20000, -20000, -1600}, {20000, 20000, -1600}, {-20000, 20000, -1600}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        begin_view_frame(0xff000000);
        record_wall(ground, 0xff808080u);
        gfx_view_t cab = view_;
        cab.near_plane = 2.0f;
        cab.far_plane = 10000.0f;
        gfx_view_push(&cab);
        record_wall(dashboard, 0xffff0000u);
        gfx_view_pop();
        gfx_view_t after = view_;
        after.near_plane += c.near_raise;
        gfx_view_push(&after);
        const float wall[4][3] = {{-2000, -2000, c.z}, {2000, -2000, c.z}, {2000, 2000, c.z}, {-2000, 2000, c.z}};
        record_wall(wall, c.colour);
        gfx_view_pop();
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        EXPECT_EQ(pixel(320, 400), 0xff0000u) << "the dashboard, low in the view: " << std::hex << pixel(320, 400);
        EXPECT_EQ(pixel(320, 50), c.colour & 0xffffffu) << "above the dashboard: " << std::hex << pixel(320, 50);
    }
}

// A mirror's view lies in a rectangle of its own but keeps the whole screen's clip rectangle. Its world
// starts on a cleared depth inside its rectangle only: a wall the view behind draws after the mirror
// (past a text drawn over the screen), farther off than the wall already there and below the mirror,
// stays hidden.
TEST_F(gfx_paint_test, a_mirrors_view_clears_the_depth_of_its_own_rectangle_only)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    const float low_wall[4][3] = {{-20000, -2000, -1600}, {20000, -2000, -1600}, {20000, 0, -1600}, {-20000, 0, -1600}};
    const float corner[4][3] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    const uint32_t white[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    begin_view_frame(0xff000000);
    record_wall(near_wall_, 0xff00ff00u);
    gfx_view_t mirror = view_;
    mirror.near_plane = 2.0f;
    const float rect[4] = {240, 0, 400, 60};
    std::copy(rect, rect + 4, mirror.rect);
    gfx_view_push(&mirror);
    record_wall(far_wall_, 0xff0000ffu);
    gfx_view_pop();
    gfx_data_t text;
    text.flags = gfx_data_positions | gfx_data_colours;
    text.primitive = gfx_triangle_fan;
    text.vertex_count = 4;
    text.positions = &corner[0][0];
    text.colours = white;
    gfx_cache_data(&text);
    gfx_view_t behind = view_;
    behind.near_plane += 0.5f;
    gfx_view_push(&behind);
    record_wall(low_wall, 0xffff0000u);
    gfx_view_pop();
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(320, 30), 0x0000ffu) << "the mirror: " << std::hex << pixel(320, 30);
    EXPECT_EQ(pixel(320, 240), 0x00ff00u) << "outside the mirror: " << std::hex << pixel(320, 240);
}

// A clear of the depth alone, made while a small view draws (a mirror's world after its sky), leaves
// the depth clear wherever the frame draws with it afterwards: in that view, and in a view of another
// rectangle drawn after it, whose far wall shows where the near wall drawn before the clear stood.
TEST_F(gfx_paint_test, a_clear_of_the_depth_alone_reaches_every_view_drawn_after_it)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    begin_view_frame(0xff000000);
    record_wall(near_wall_, 0xff00ff00u);
    const float top[4] = {240, 0, 400, 60};
    const float corner[4] = {0, 380, 200, 480};
    for (const float* rect : {top, corner}) {
        gfx_view_t view = view_;
        std::copy(rect, rect + 4, view.rect);
        gfx_view_push(&view);
        if (rect == top)
            gfx_clear1(gfx_clear_depth, 0);
        record_wall(far_wall_, rect == top ? 0xff0000ffu : 0xffff0000u);
        gfx_view_pop();
    }
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(320, 30), 0x0000ffu) << "the view the clear was made in: " << std::hex << pixel(320, 30);
    EXPECT_EQ(pixel(100, 430), 0xff0000u) << "a view drawn after it: " << std::hex << pixel(100, 430);
    EXPECT_EQ(pixel(320, 240), 0x00ff00u) << "outside both: " << std::hex << pixel(320, 240);
}

// Opaque parts are painted a picture at a time, not in the order they came: parts of one colour drawn
// apart still each lie in their own place, and the nearest part shows wherever parts overlap.
TEST_F(gfx_paint_test, parts_of_one_colour_drawn_apart_each_keep_their_place_and_the_nearest_shows)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    // Red on the left 10 m ahead, green in the middle 5 m ahead, red again across the middle and the
    // right 20 m ahead, behind the green.
    const float left[4][3] = {{-3000, -1000, -600}, {-300, -1000, -600}, {-300, 1000, -600}, {-3000, 1000, -600}};
    const float middle[4][3] = {{-100, -500, -100}, {100, -500, -100}, {100, 500, -100}, {-100, 500, -100}};
    const float right[4][3] = {{-500, -2000, -1600}, {6000, -2000, -1600}, {6000, 2000, -1600}, {-500, 2000, -1600}};
    begin_view_frame(0xff000000);
    record_wall(left, 0xffff0000u);
    record_wall(middle, 0xff00ff00u);
    record_wall(right, 0xffff0000u);
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(60, 240), 0xff0000u) << "left: " << std::hex << pixel(60, 240);
    EXPECT_EQ(pixel(320, 240), 0x00ff00u) << "middle: " << std::hex << pixel(320, 240);
    EXPECT_EQ(pixel(580, 240), 0xff0000u) << "right: " << std::hex << pixel(580, 240);
}

// A translucent part (a lamp's glass) drawn before an opaque part behind it shows that part through
// it: the parts that blend come after the opaque ones they lie among.
TEST_F(gfx_paint_test, a_translucent_part_drawn_before_an_opaque_one_behind_it_shows_it_through)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    begin_view_frame(0xff000000);
    record_wall(glass_, 0x80ff0000u);
    record_wall(far_wall_, 0xff00ff00u);
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    const uint32_t seen = pixel(320, 240);
    EXPECT_GT((seen >> 16) & 0xff, 0x70u) << std::hex << seen;
    EXPECT_GT((seen >> 8) & 0xff, 0x70u) << "the wall behind the glass shows through it: " << std::hex << seen;
}

// The sky is drawn first, tested against the clear depth and writing none, then the depth is cleared
// and the world drawn: the sky shows wherever the world's opaque parts leave the view, and under a
// translucent part (a lamp's glass) drawn among them, whatever the order the painter fills them in.
// With a decal after the glass (writing no depth, so ending the glass's run) the world behind the glass
// drawn in the next run still shows through it rather than the sky, and the decal, lying on nothing
// but the sky, shows over the sky.
TEST_F(gfx_paint_test, the_sky_shows_where_the_opaque_world_leaves_it_and_under_translucent_parts)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    const float right_decal[4][3] = {
        {0, -20000, -1000}, {20000, -20000, -1000}, {20000, 20000, -1000}, {0, 20000, -1000}};
    const uint32_t white[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    for (const bool decal : {false, true}) {
        SCOPED_TRACE(decal ? "a decal after the glass" : "no decal");
        begin_sky_frame();
        record_wall(glass_, 0x80ff0000u);
        if (decal)
            record_world_quad(right_decal, white);
        record_wall(left_wall_, 0xff00ff00u);
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        const uint32_t left = pixel(100, 240);
        EXPECT_TRUE(((left >> 16) & 0xff) > 0x70u && ((left >> 8) & 0xff) > 0x70u && (left & 0xff) < 0x10u)
            << "the wall through the glass, no sky: " << std::hex << left;
        // Through the glass the sky is red and blue; the white decal adds green.
        const uint32_t right = pixel(540, 240);
        EXPECT_TRUE(((right >> 16) & 0xff) > 0x70u && (((right >> 8) & 0xff) > 0x70u) == decal &&
                    (right & 0xff) > 0x70u)
            << "the sky, or the decal, through the glass: " << std::hex << right;
    }
}

TEST_F(gfx_paint_test, a_model_part_is_painted_in_its_colour_where_its_world_matrix_puts_it)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    // A wall of 10 m by 3.84 m, drawn by its model at the origin and moved 10 m left by the world matrix.
    const float positions[4][3] = {{0, 0, 0}, {1024, 0, 0}, {1024, 384, 0}, {0, 384, 0}};
    begin_view_frame(0xff000000);
    gfx_push();
    const float left[3] = {-1024.0f, 0.0f, 0.0f};
    gfx_translate(left);
    record_wall(positions);
    gfx_pop();
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(190, 150), 0x00ff00u) << "left of the centre: the moved wall";
    EXPECT_EQ(pixel(450, 150), 0u) << "where the wall stood unmoved: nothing";
}

// A shader that names where its picture shows a vehicle's paint lets a model's draw colour tint only
// the faces textured from there: a truck drawn black keeps its windows and lamps (here two walls drawn
// black over a white picture, the left one textured from the paint, the right one from elsewhere).
TEST_F(gfx_paint_test, a_draw_colour_tints_only_the_faces_textured_from_the_shaders_paint)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    write_data_file("shaders/painted.shd", "texture 64 64\npaint_rect 0 0 16 16\n");
    const float positions[4][3] = {{0, 0, -2000}, {1024, 0, -2000}, {1024, 384, -2000}, {0, 384, -2000}};
    const float in_paint[4][2] = {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}};
    const float elsewhere[4][2] = {{0.6f, 0.6f}, {0.7f, 0.6f}, {0.7f, 0.7f}, {0.6f, 0.7f}};
    begin_view_frame(0xff0000ffu);
    for (const auto* uvs : {in_paint, elsewhere}) {
        gfx_push();
        const float at[3] = {uvs == in_paint ? -1024.0f : 0.0f, 0.0f, 0.0f};
        gfx_translate(at);
        record_wall(positions, 0xff000000u, uvs, gfx_shader_precache("/shaders/painted.shd"));
        gfx_pop();
    }
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(pixel(250, 200), 0u) << "the painted wall in its black paint";
    EXPECT_EQ(pixel(390, 200), 0xffffffu) << "the other wall keeps its picture's white";
}

// A picture's texels seen larger than a pixel are blended from the picture itself, and seen smaller
// from its smaller levels, whose texels are their mean: a black and white checkerboard of 8 x 8 texels
// shows black and white near and grey far off, also where one triangle reaches from near to far off.
TEST_F(gfx_paint_test, a_picture_shows_its_texels_near_and_their_mean_far_off)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    std::vector<uint8_t> checker(8 * 8 * 4, 255);
    for (int texel = 0; texel < 64; ++texel)
        if ((texel % 8 + texel / 8) % 2 == 0)
            std::fill_n(&checker[static_cast<size_t>(texel) * 4], 3, uint8_t{0});
    std::string png;
    ASSERT_TRUE(png_compress(
        8, 8, 4, 8, checker.data(),
        [](void* user, const void* bytes, size_t size) {
            static_cast<std::string*>(user)->append(static_cast<const char*>(bytes), size);
            return true;
        },
        &png));
    write_data_file("shaders/checker.png", png);
    write_data_file("shaders/checker.shd", "texture 8 8\n");
    struct case_t {
        const char* name;
        float corners[4][3];
        float uvs[4][2];
        int near_y;  // about where the texels are seen larger than a pixel, or -1
        int far_y;   // a row where they are seen smaller
    };
    const case_t cases[] = {
        {"a wall 20 m ahead, its picture once across",
         {{-1024, -400, -1600}, {1024, -400, -1600}, {1024, 800, -1600}, {-1024, 800, -1600}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         200,
         -1},
        {"a wall 200 m ahead, its picture 64 times across",
         {{-4000, -8000, -20000}, {4000, -8000, -20000}, {4000, 4000, -20000}, {-4000, 4000, -20000}},
         {{0, 0}, {64, 0}, {64, 96}, {0, 96}},
         -1,
         140},
        {"a floor from under the camera to 400 m ahead",
         {{-2000, 0, 300}, {2000, 0, 300}, {2000, 0, -40000}, {-2000, 0, -40000}},
         {{0, 0}, {8, 0}, {8, 80}, {0, 80}},
         430,
         190},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        begin_view_frame(0xff0000ffu);
        record_wall(c.corners, 0xffffffffu, c.uvs, gfx_shader_precache("/shaders/checker.shd"));
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        if (c.far_y >= 0) {
            for (int x = 264; x <= 376; x += 8) {
                const uint32_t far = pixel(x, c.far_y);
                EXPECT_NEAR(double(far & 0xff), 128.0, 32.0) << "far off at x " << x << ": " << std::hex << far;
            }
        }
        if (c.near_y >= 0) {
            // Rows through the texels' middles show them black and white, rows between them grey.
            uint32_t widest = 0;
            for (int y = c.near_y - 20; y <= c.near_y + 20; ++y) {
                uint32_t darkest = 255;
                uint32_t lightest = 0;
                for (int x = 200; x <= 440; x += 2) {
                    darkest = std::min(darkest, pixel(x, y) & 0xff);
                    lightest = std::max(lightest, pixel(x, y) & 0xff);
                }
                widest = std::max(widest, lightest - darkest);
            }
            EXPECT_GE(widest, 200u) << "near, the texels are seen one by one";
        }
    }
}

// A part whose every corner lies off the view, each beyond another side of it, still covers the view:
// only what lies wholly beyond one and the same side is left out.
TEST_F(gfx_paint_test, a_model_part_with_every_corner_off_the_view_on_different_sides_still_covers_it)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    // A wall 20 m ahead reaching 1 km past the view on every side, and one past the far plane.
    const float huge_wall[4][3] = {
        {-100000, -100000, -2000}, {100000, -100000, -2000}, {100000, 100000, -2000}, {-100000, 100000, -2000}};
    const float far_wall[4][3] = {
        {-100000, -100000, -30000}, {100000, -100000, -30000}, {100000, 100000, -30000}, {-100000, 100000, -30000}};
    for (const auto* positions : {huge_wall, far_wall}) {
        begin_view_frame(0xff000000);
        record_wall(positions);
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        EXPECT_EQ(pixel(320, 240), positions == huge_wall ? 0x00ff00u : 0u)
            << (positions == huge_wall ? "near" : "far");
    }
}

// A part is judged off the view where the world matrix puts it, not where its own positions lie: a wall
// whose positions lie behind the camera shows when its matrix moves it ahead, and one whose positions
// lie ahead is left out when its matrix moves it behind.
TEST_F(gfx_paint_test, a_model_part_is_judged_off_the_view_where_its_world_matrix_puts_it)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    // The camera stands at z = 400 looking down -z: walls 40 m wide, 16 m behind it and 20 m ahead.
    const float behind_wall[4][3] = {
        {-2000, -2000, 2000}, {2000, -2000, 2000}, {2000, 2000, 2000}, {-2000, 2000, 2000}};
    const float ahead_wall[4][3] = {
        {-2000, -2000, -1600}, {2000, -2000, -1600}, {2000, 2000, -1600}, {-2000, 2000, -1600}};
    const struct {
        const char* name;
        const float (*corners)[3];
        float shift_z;
        uint32_t expected;
    } cases[] = {
        {"behind the camera, moved ahead", behind_wall, -3600, 0x00ff00u},
        {"ahead, moved behind the camera", ahead_wall, 3600, 0u},
        {"ahead, left in place", ahead_wall, 0, 0x00ff00u},
    };
    for (const auto& c : cases) {
        begin_view_frame(0xff000000);
        gfx_push();
        const float shift[3] = {0, 0, c.shift_z};
        gfx_translate(shift);
        record_wall(c.corners);
        gfx_pop();
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        EXPECT_EQ(pixel(320, 240), c.expected) << c.name << ": " << std::hex << pixel(320, 240);
    }
}

// Boxes held in place as a loaded model holds its arrays, each closed and facing out: eight corners and
// twelve triangles, counter-clockwise seen from outside.
struct held_boxes_t {
    std::vector<float> positions;
    std::vector<uint16_t> indices;

    // Leaves out the +z side (the near one to a camera looking down -z) when `open`.
    void add(const float* low, const float* high, const bool open = false)
    {
        const auto first = static_cast<uint16_t>(positions.size() / 3);
        for (int corner = 0; corner < 8; ++corner)
            for (int axis = 0; axis < 3; ++axis)
                positions.push_back((corner >> (2 - axis)) & 1 ? high[axis] : low[axis]);
        const uint16_t sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                      {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int side = 0; side < (open ? 5 : 6); ++side)
            for (const int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16_t>(first + sides[side][k]));
    }

    void record(const std::shared_ptr<const held_boxes_t>& self, const uint32_t colour) const
    {
        gfx_model_part_t part;
        part.positions = positions.data();
        part.vertex_count = static_cast<int>(positions.size() / 3);
        part.indices = indices.data();
        part.index_count = static_cast<int>(indices.size());
        part.call.colour = colour;
        part.arrays_owner = self;
        gfx_record_model(part);
    }
};

// Only the faces of a closed body turned towards the eye are painted; the picture stays what the whole
// body paints: from outside (also through a mirroring world matrix), from inside it, with the near plane
// cutting into it, and where a piece of the part is open.
TEST_F(gfx_paint_test, a_closed_body_shows_the_same_with_its_far_faces_left_out)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    // A green box 5 m to 7 m ahead and a red one inside it; the camera stands at z = 400, 2 m up.
    const float outer_low[3] = {-300, -300, -300};
    const float outer_high[3] = {300, 500, -100};
    const float inner_low[3] = {-100, 0, -250};
    const float inner_high[3] = {100, 200, -150};
    const float around_low[3] = {-1000, -1000, -1000};
    const float around_high[3] = {1000, 1000, 1000};
    const float touching_low[3] = {-300, -300, -300};
    const float touching_high[3] = {300, 500, 395};
    struct case_t {
        const char* name;
        bool inner;
        const float* low;
        const float* high;
        bool open;
        float mirror;
    };
    const case_t cases[] = {
        {"from outside", true, outer_low, outer_high, false, 1.0f},
        {"through a mirroring world matrix", true, outer_low, outer_high, false, -1.0f},
        {"from inside", false, around_low, around_high, false, 1.0f},
        {"its near side within the near plane", false, touching_low, touching_high, false, 1.0f},
        {"open at its near side", false, outer_low, outer_high, true, 1.0f},
    };
    const auto inner = std::make_shared<held_boxes_t>();
    inner->add(inner_low, inner_high);
    for (const case_t& c : cases) {
        const auto outer = std::make_shared<held_boxes_t>();
        outer->add(c.low, c.high, c.open);
        begin_view_frame(0xff000000);
        gfx_push();
        const float mirror[3] = {c.mirror, 1.0f, 1.0f};
        gfx_scale(mirror);
        outer->record(outer, 0xff00ff00u);
        if (c.inner)
            inner->record(inner, 0xffff0000u);
        gfx_pop();
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        EXPECT_EQ(pixel(320, 240), 0x00ff00u) << c.name << ": " << std::hex << pixel(320, 240);
    }
}

// Models and prototypes that carry a light list (the world's lights) are lit by its first light: at
// night, with a dim ambient and the sun below the horizon, a green wall and a white floor show only the
// ambient share of their colours.
TEST_F(gfx_paint_test, a_model_or_prototype_with_a_light_list_is_lit_by_its_first_light)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    r_light_t night;
    night.ambient[0] = night.ambient[1] = night.ambient[2] = 0.25f;
    night.diffuse[0] = night.diffuse[1] = night.diffuse[2] = 0.8f;
    night.direction[1] = -1.0f;
    c_item_t item{};
    item.object = &night;
    const std::vector<c_item_t*> lights{&item};

    const float positions[4][3] = {{0, 0, 0}, {1024, 0, 0}, {1024, 384, 0}, {0, 384, 0}};
    const float normals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    road_owner_t owner;
    r_packet_t* floor_vertices = gfx_alloc_packet(&vertex_decl, &owner, 0);
    r_packet_t* floor_indices = gfx_alloc_packet(&index_decl, &owner, 0);
    r_proto_t* floor = gfx_alloc_proto(1);
    floor->set_vertex_packet(0, floor_vertices);
    floor->set_index_packet(floor_indices);
    floor->set_lights(&lights);
    begin_view_frame(0xff000000);
    gfx_queue_proto(floor);
    gfx_push();
    const float left[3] = {-1024.0f, 0.0f, -2000.0f};
    gfx_translate(left);
    gfx_model_part_t wall;
    wall.positions = &positions[0][0];
    wall.normals = &normals[0][0];
    wall.vertex_count = 4;
    wall.indices = indices;
    wall.index_count = 6;
    wall.call.colour = 0xff00ff00u;
    wall.call.lights = &lights;
    gfx_record_model(wall);
    gfx_pop();
    end_view_frame();
    gfx_free_proto(floor);
    gfx_free_packet(floor_vertices);
    gfx_free_packet(floor_indices);
    ASSERT_EQ(captured.width, 640);
    const uint32_t wall_pixel = pixel(200, 170);
    EXPECT_NEAR(double((wall_pixel >> 8) & 0xff), 64.0, 3.0) << std::hex << wall_pixel;
    EXPECT_EQ(wall_pixel & 0xff00ffu, 0u) << std::hex << wall_pixel;
    const uint32_t floor_pixel = pixel(320, 300);  // the white strip
    EXPECT_NEAR(double(floor_pixel >> 16), 64.0, 3.0) << std::hex << floor_pixel;
}

// The clear corners of a sprite drawn first (a snow flake) hide nothing drawn behind it later: a red
// wall filling the view shows everywhere around the flake, never the black of the clear.
// A sprite stands at its own place: the place the call names is the batch's (an emitter's, the sun's),
// and a sprite in view is drawn where it stands even when that place lies behind the camera; adding the
// two drew the sun, whose sprite and call name the same place, twice as far out and half its size.
TEST_F(gfx_paint_test, a_sprite_is_drawn_at_its_own_place_whatever_place_its_call_names)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    begin_view_frame(0xff000000);
    const float behind_the_camera[3] = {0.0f, 200.0f, 50000.0f};
    gfx_sprite_t sun{{0.0f, 150.0f, -2500.0f}, 0xffffd000, 1.0f, 0.0f, {0, 0}, {1, 1}, nullptr};
    gfx_sprite(nullptr, behind_the_camera, 100.0f, 1, &sun, 1.0f, 1.0f, 0, -1.0f);
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            lit += pixel(x, y) == 0xffd000u;
    EXPECT_GT(lit, 20) << "the sprite in view is drawn";
}

TEST_F(gfx_paint_test, the_clear_corners_of_a_sprite_hide_nothing_drawn_behind_it_later)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    ASSERT_NO_FATAL_FAILURE(copy_data("shaders/effects/snow.png"));
    ASSERT_NO_FATAL_FAILURE(copy_data("shaders/effects/snow.shd"));
    const float positions[4][3] = {
        {-20000, -20000, -3000}, {20000, -20000, -3000}, {20000, 20000, -3000}, {-20000, 20000, -3000}};
    begin_view_frame(0xff000000);
    const float at[3] = {0.0f, 100.0f, -600.0f};
    gfx_sprite_t flake{{at[0], at[1], at[2]}, 0xffffffff, 1.0f, 0.0f, {0, 0}, {1, 1}, nullptr};
    gfx_sprite(gfx_shader_precache("/shaders/effects/snow.shd"), at, 300.0f, 1, &flake, 1.0f, 1.0f, 0, -1.0f);
    record_wall(positions, 0xffff0000u);
    end_view_frame();
    ASSERT_EQ(captured.width, 640);
    int black = 0;
    int white = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            black += pixel(x, y) == 0u;
            white += pixel(x, y) == 0xfafcffu;
        }
    EXPECT_EQ(black, 0);
    EXPECT_GT(white, 100) << "the flake itself is drawn";
}

// A glow drawn through an additive shader (the sun over the sky) adds its colour to what lies behind
// it: faded to black at dawn and dusk it leaves the sky as it was instead of covering it with a dark
// disc, and a grey glow brightens the sky by its grey. Through a plain shader the same black covers it.
TEST_F(gfx_paint_test, an_additive_shader_adds_its_colour_so_its_black_adds_nothing)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine: the picture cannot be compared";
    write_data_file("shaders/glow.shd", "additive\n");
    write_data_file("shaders/plain.shd", "");
    const uint32_t sky = 0x204060u;
    const struct {
        const char* shader;
        uint32_t colour;
        uint32_t colour_drawn;  // what the glow's pixels show
    } cases[] = {
        {"/shaders/glow.shd", 0xff000000u, sky},
        {"/shaders/glow.shd", 0xff404040u, 0x6080a0u},
        {"/shaders/plain.shd", 0xff000000u, 0x000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shader + std::string(" ") + std::to_string(c.colour));
        captured = golden_picture_t{};
        begin_view_frame(0xff204060);
        const float at[3] = {0.0f, 150.0f, -2500.0f};
        gfx_sprite_t glow{{at[0], at[1], at[2]}, c.colour, 1.0f, 0.0f, {0, 0}, {1, 1}, nullptr};
        gfx_sprite(gfx_shader_precache(c.shader), at, 400.0f, 1, &glow, 1.0f, 1.0f, 0, -1.0f);
        end_view_frame();
        ASSERT_EQ(captured.width, 640);
        int in_colour = 0;
        int changed = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                in_colour += pixel(x, y) == c.colour_drawn;
                changed += pixel(x, y) != sky;
            }
        if (c.colour_drawn == sky)
            EXPECT_EQ(changed, 0) << "the black glow leaves the sky as it was";
        else
            EXPECT_GT(in_colour, 100) << "the glow covers a patch of the view in its colour";
        EXPECT_EQ(pixel(5, 5), sky) << "the sky beside it is the clear colour";
    }
}

TEST_F(gfx_paint_test, without_egl_the_capture_is_the_clear_colour_and_says_so_once)
{
    gfx_record_forbid_painting(true);
    draw_road_frame(true);
    draw_road_frame(true);
    ASSERT_EQ(captured.width, 640);
    EXPECT_TRUE(golden_image_uniform(captured));
    EXPECT_EQ(pixel(100, 400), 0x6496c8u);
    EXPECT_EQ(engine_log_matching("no off-screen OpenGL").size(), 1u);
    EXPECT_EQ(gfx_record_paints(), 0);
}

TEST_F(gfx_paint_test, frames_are_painted_only_when_captured_or_drawing_is_asked_for)
{
    if (!gfx_record_can_paint())
        GTEST_SKIP() << "no off-screen OpenGL through EGL on this machine";
    draw_road_frame(false);
    draw_road_frame(false);
    EXPECT_EQ(gfx_record_paints(), 0);
    draw_road_frame(true);
    EXPECT_EQ(gfx_record_paints(), 1);
    host_settings().draw = true;
    draw_road_frame(false);
    draw_road_frame(true);  // the capture's painting serves the frame
    EXPECT_EQ(gfx_record_paints(), 3);
}

}  // namespace
