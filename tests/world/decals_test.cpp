/*
 * Tests wrap, plain and model decals that the decal cache places on a grid ground held in a world
 * process's physics. Each shot goes through decal_cache().place with a ray and a script, and gets
 * back a cache item whose object is the decal entity; later shots with the same script add
 * instances to that same entity. The fixture installs the cache, writes a class-2 spot script,
 * adds and locks a world and inserts the ground, and TearDown takes the ground out before the
 * world is torn down and unlocked. Drawing tests turn on recording of all data, so the triangles a
 * draw records can be compared with those the decal's instances hold. Class capacities and each
 * instance's keep flag decide which instances go when a class fills.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "../frame/frame_fixture.h"
#include "../physics/grid_mesh.h"
#include "../physics/undrawn_geometry.h"
#include "../support/sample_files.h"
#include "engine/entity_reg.h"
#include "engine/geometry.h"
#include "engine/gfx_record.h"
#include "engine/process.h"
#include "common/cache_lists.h"
#include "common/decal_store.h"
#include "frame/world_process.h"
#include "frame/world_types.h"
#include "world/decal_cache.h"
#include "world/decals_plain.h"
#include "world/decals_pmd.h"
#include "world/decals_wrap.h"
#include "world/decals_wrap_placer.h"

namespace {

// A triangle as its three points, relative to the geometry the decal lies on.
using triangle_t = std::array<float, 9>;

// The triangles of `instances`, and those the data records of `frame` from `first` on draw.
std::multiset<triangle_t> triangles_of(const std::deque<wrap_instance_t>& instances)
{
    // Each run of three indices makes one triangle, and the i + 2 bound drops a trailing one or
    // two indices that finish none. A multiset compares triangles regardless of order but with
    // their counts, so a triangle drawn twice differs from one held once.
    std::multiset<triangle_t> triangles;
    for (const wrap_instance_t& instance : instances)
        for (size_t i = 0; i + 2 < instance.indices.size(); i += 3) {
            triangle_t t{};
            for (size_t k = 0; k < 3; ++k)
                for (int axis = 0; axis < 3; ++axis)
                    t[k * 3 + static_cast<size_t>(axis)] = instance.positions[instance.indices[i + k]][axis];
            triangles.insert(t);
        }
    return triangles;
}
// Recorded positions are flat floats, three to a point, so the point with index n starts at n * 3.
// Records before `first` are skipped, which lets a test count only what its own draw added.
std::multiset<triangle_t> triangles_drawn(const std::vector<gfx_recorded_data_t>& data, size_t first)
{
    std::multiset<triangle_t> triangles;
    for (size_t d = first; d < data.size(); ++d) {
        const gfx_recorded_geometry_t& g = data[d].geometry;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            triangle_t t{};
            for (size_t k = 0; k < 3; ++k)
                for (size_t axis = 0; axis < 3; ++axis)
                    t[k * 3 + axis] = g.positions[g.indices[i + k] * 3u + axis];
            triangles.insert(t);
        }
    }
    return triangles;
}

// A world with a 1000 x 1000 ground grid in its physics and the decal cache as its store.
class decals_test : public world_test_t {
protected:
    // World types are registered only while decals.wrap is not yet known, so tests run in one
    // process register them once. The spot script is written before any shot can need it, and the
    // ground goes in only after the world is added and locked.
    void SetUp() override
    {
        world_test_t::SetUp();
        if (!entity_find_type("decals.wrap"))
            register_world_types();
        decal_cache_install();
        write_data_file("scripts/decals/spot.esc",
                        "entity decals.wrap { x_scale = 100; y_scale = 100; type_class = 2; }\n");
        world_ = new world_process_t;
        process_add(world_, nullptr, -1, 0);
        world_->lock();
        world_->physics().insert_geom(&ground_);
    }
    void TearDown() override
    {
        // The ground is a member of the fixture, so it is taken out of the physics here, before
        // the world's teardown, rather than left in it.
        world_->physics().remove_geom(&ground_);
        world_->teardown();
        world_->unlock();
        world_test_t::TearDown();
    }

    // Shoots the spot decal straight down at (x, z).
    c_item_t* shoot(float x, float z, int keep = 0, const char* script = "/scripts/decals/spot.esc")
    {
        // The ray runs from y = 100 down to y = -100 at the same x and z, so on the flat ground it
        // meets y = 0 straight below the point; a point beyond the 1000 x 1000 grid meets nothing.
        return decal_cache().place(world_, {x, 100.0f, z}, {x, -100.0f, z}, solid_, script, params_, keep, -1.0f);
    }
    static decals_wrap_e* wrap(c_item_t* item)
    {
        // The dynamic_cast gives null when the script made some other kind of decal, so tests that
        // place plain or model decals cast to those kinds themselves.
        return dynamic_cast<decals_wrap_e*>(static_cast<entity_t*>(item->object));
    }

    // Ten by ten cells of 100 make the 1000 x 1000 ground. Its use_count is 1 with no instance on
    // it and goes up by one for each instance that lies on it.
    grid_mesh_t ground_{10, 10, 100.0f, 1.0f, 4};
    world_process_t* world_ = nullptr;
    decal_params_t params_;
    const phys_pair_t solid_{phys_pair_all_solid, 0};
};

TEST_F(decals_test, a_wrap_decal_lies_where_the_ray_meets_the_ground_cut_to_its_size)
{
    // A 100 x 100 spot centred on (450, 430) keeps every point within 50 of the centre on x and z
    // and at height 0. The class-2 list counts instances: one after this shot, two after the next,
    // which lands on the same decal because the script is the same.
    c_item_t* item = shoot(450.0f, 430.0f);
    ASSERT_NE(item, nullptr);
    const decals_wrap_e* decal = wrap(item);
    ASSERT_EQ(decal->instances().size(), 1u);
    const wrap_instance_t& spot = decal->instances().front();
    EXPECT_EQ(spot.geometry, &ground_);
    EXPECT_EQ(ground_.use_count, 2u) << "the instance holds a use of its geometry";
    ASSERT_GE(spot.positions.size(), 3u);
    for (const vec3_t& p : spot.positions) {
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
        EXPECT_LE(std::fabs(p.x - 450.0f), 50.0f + 1e-3f);
        EXPECT_LE(std::fabs(p.z - 430.0f), 50.0f + 1e-3f);
    }
    EXPECT_NEAR(spot.origin.x, 450.0f, 1e-2f);
    EXPECT_NEAR(spot.origin.z, 430.0f, 1e-2f);
    EXPECT_EQ(cache_list_length(2), 1);

    EXPECT_EQ(shoot(200.0f, 200.0f), item) << "the same script reuses its decal";
    EXPECT_EQ(decal->instances().size(), 2u);
    EXPECT_EQ(cache_list_length(2), 2);
}

TEST_F(decals_test, the_instances_on_one_ground_are_drawn_as_one_packet_that_follows_them)
{
    gfx_record_set_all_visible(true);
    // Forty instances are held, the first of them kept. Each of the four steps draws, checks the
    // packets and triangles, then removes one oldest instance and shoots a new one at x = 900, so
    // the batches are rebuilt around a changed list every step.
    c_item_t* item = shoot(150.0f, 150.0f, 1);  // kept: the oldest goes round to the back
    for (int i = 1; i < 40; ++i)
        shoot(150.0f + 20.0f * static_cast<float>(i), 300.0f);
    decals_wrap_e* decal = wrap(item);
    ASSERT_EQ(decal->instances().size(), 40u);
    // Each step: the triangles drawn are exactly those of the instances held, in a packet per batch.
    for (int step = 0; step < 4; ++step) {
        // Marks where this draw's records start in the frame's record, so records from earlier
        // steps are not counted.
        const size_t first = gfx_record_current().data.size();
        decal->draw();
        const gfx_frame_record_t& frame = gfx_record_current();
        EXPECT_EQ(frame.data.size() - first, decal->batches().size()) << "step " << step;
        EXPECT_LE(decal->batches().size(), 3u) << "step " << step;
        EXPECT_EQ(triangles_drawn(frame.data, first), triangles_of(decal->instances())) << "step " << step;
        ASSERT_TRUE(decal->remove_oldest(1));
        shoot(900.0f, 150.0f + 10.0f * static_cast<float>(step));
    }
    EXPECT_EQ(std::count_if(decal->instances().begin(), decal->instances().end(),
                            [](const wrap_instance_t& instance) { return instance.keep; }),
              1)
        << "the kept one went round, it was never removed";
    gfx_record_set_all_visible(false);
}

TEST_F(decals_test, a_kept_record_of_the_batches_draws_what_it_was_given_after_they_change)
{
    // A copy of the records from one draw must still show the triangles of that moment after the
    // oldest instance goes, two more are placed and the decal draws again; the test fails if a
    // record still reads the batches' changing buffers.
    gfx_record_set_all_visible(true);
    c_item_t* item = shoot(150.0f, 150.0f);
    for (int i = 1; i < 40; ++i)
        shoot(150.0f + 20.0f * static_cast<float>(i), 300.0f);
    decals_wrap_e* decal = wrap(item);
    const size_t first = gfx_record_current().data.size();
    decal->draw();
    const std::vector<gfx_recorded_data_t> kept(gfx_record_current().data.begin() + static_cast<ptrdiff_t>(first),
                                                gfx_record_current().data.end());
    ASSERT_EQ(kept.size(), 2u) << "a full batch and a part-filled one";
    const std::multiset<triangle_t> given = triangles_of(decal->instances());
    // The first batch is made again without its oldest instance, the last one grows.
    ASSERT_TRUE(decal->remove_oldest(1));
    shoot(900.0f, 150.0f);
    shoot(900.0f, 400.0f);
    decal->draw();
    EXPECT_EQ(triangles_drawn(kept, 0), given);
    // The second draw's records follow the first draw's, so they start at first + kept.size().
    EXPECT_EQ(triangles_drawn(gfx_record_current().data, first + kept.size()), triangles_of(decal->instances()));
    gfx_record_set_all_visible(false);
}

TEST_F(decals_test, nothing_is_placed_for_a_missed_ray_or_a_missing_script)
{
    // A ray at (5000, 5000) falls outside the ground and meets nothing, and a script that does not
    // exist logs its path. Neither leaves a use on the ground, which stays at 1.
    EXPECT_EQ(shoot(5000.0f, 5000.0f), nullptr);
    EXPECT_EQ(shoot(500.0f, 500.0f, 0, "/scripts/decals/none.esc"), nullptr);
    EXPECT_TRUE(engine_log_has("decal script /scripts/decals/none.esc cannot be loaded"));
    EXPECT_EQ(ground_.use_count, 1u);
}

TEST_F(decals_test, a_full_class_loses_its_oldest_instance_but_never_a_kept_one)
{
    // Class 2 may hold two instances. The first shot is kept; 350 is pushed out when 550 arrives
    // and 550 when 750 arrives, leaving the kept one first and 750 second. The ground's 3 is its
    // base 1 plus those two instances.
    cache_list_set_capacity(2, 2);
    c_item_t* item = shoot(150.0f, 150.0f, 1);  // kept
    shoot(350.0f, 350.0f);
    shoot(550.0f, 550.0f);
    shoot(750.0f, 750.0f);
    const decals_wrap_e* decal = wrap(item);
    ASSERT_EQ(decal->instances().size(), 2u);
    EXPECT_NEAR(decal->instances()[0].origin.x, 150.0f, 1e-2f) << "the kept one stays";
    EXPECT_TRUE(decal->instances()[0].keep);
    EXPECT_NEAR(decal->instances()[1].origin.x, 750.0f, 1e-2f) << "350 and 550 went, oldest first";
    EXPECT_EQ(ground_.use_count, 3u);
}

TEST_F(decals_test, removing_the_oldest_of_kept_instances_only_refuses)
{
    c_item_t* item = shoot(150.0f, 150.0f, 1);
    shoot(350.0f, 350.0f, 1);
    decals_wrap_e* decal = wrap(item);
    // Both instances are kept, so remove_oldest finds none it may remove, returns false and leaves
    // both; the decal's life stays negative.
    EXPECT_FALSE(decal->remove_oldest(1));
    EXPECT_EQ(decal->instances().size(), 2u);
    EXPECT_LT(decal->life(), 0.0f) << "still alive";
}

TEST_F(decals_test, the_class_limit_holds_with_several_decals_and_a_kept_one_in_front)
{
    write_data_file("scripts/decals/other.esc",
                    "entity decals.wrap { x_scale = 100; y_scale = 100; type_class = 2; }\n");
    // Class 2 holds three. After the two kept spot instances, each further shot of the other decal
    // finds the class full, and since the kept ones cannot go, the other decal's own oldest makes
    // room; it ends with one instance.
    cache_list_set_capacity(2, 3);
    c_item_t* kept = shoot(150.0f, 150.0f, 1);
    shoot(250.0f, 250.0f, 1);  // the spot decal stands twice at the front, both kept
    c_item_t* other = nullptr;
    for (int i = 0; i < 5; ++i)
        other = shoot(350.0f + 100.0f * i, 350.0f, 0, "/scripts/decals/other.esc");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(wrap(kept)->instances().size(), 2u);
    EXPECT_EQ(wrap(other)->instances().size(), 1u) << "the other decal's oldest went though the kept ones came first";
    EXPECT_LE(cache_list_length(2), 3);
}

TEST_F(decals_test, long_script_names_that_begin_alike_are_two_decals)
{
    // The two paths share their first 76 characters, the 16 of the folder and the 60 a's, and
    // differ only in the digit before .esc. The leading slash is dropped for write_data_file, as
    // in this file's other writes. The second decal's x_scale of 50 shows its own script was read.
    const std::string stem = "/scripts/decals/" + std::string(60, 'a');
    write_data_file(stem.substr(1) + "1.esc", "entity decals.wrap { x_scale = 100; y_scale = 100; }\n");
    write_data_file(stem.substr(1) + "2.esc", "entity decals.wrap { x_scale = 50; y_scale = 50; }\n");
    c_item_t* first = shoot(450.0f, 450.0f, 0, (stem + "1.esc").c_str());
    c_item_t* second = shoot(450.0f, 450.0f, 0, (stem + "2.esc").c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(wrap(second)->x_scale, 50.0f);
}

TEST_F(decals_test, a_decal_cleared_when_its_last_instance_went_lives_on_when_placed_again)
{
    // Class 2 holds one instance, so the second shot pushes out the first and leaves the decal
    // with none, which clears it; the same item takes the new shot and its life stays negative
    // rather than following the cleared state.
    cache_list_set_capacity(2, 1);
    c_item_t* item = shoot(150.0f, 150.0f);
    EXPECT_EQ(shoot(350.0f, 350.0f), item) << "the only instance was trimmed: the decal was cleared";
    EXPECT_LT(wrap(item)->life(), 0.0f) << "placed again, it does not destroy itself with its new instance";
    EXPECT_EQ(wrap(item)->instances().size(), 1u);
}

TEST_F(decals_test, more_points_than_sixteen_bit_indices_can_number_are_cut_to_what_they_can)
{
    decals_wrap_e decal;
    // Asking for 100000 points is cut by update_block_size down to max_point_count.
    decal.max_points = 100000;
    decal.update_block_size();
    EXPECT_EQ(decal.max_points, decals_wrap_e::max_point_count);
}

// A ground of collision-only triangles (as the road's invisible walls): no wrap or plain decal is laid
// on it.
TEST_F(decals_test, no_decal_is_laid_on_triangles_the_world_does_not_draw)
{
    world_->physics().remove_geom(&ground_);
    // The hidden ground has the same grid as the usual one. Both the wrap shot and the plain
    // placement return null on it, and the usual ground is put back at the end so that TearDown
    // removes the geometry it expects.
    undrawn_t<grid_mesh_t> hidden{10, 10, 100.0f, 1.0f, 4};
    world_->physics().insert_geom(&hidden);
    write_data_file("scripts/decals/plain.esc", "entity decals.plain { x_scale = 100; y_scale = 100; }\n");
    EXPECT_EQ(shoot(450.0f, 430.0f), nullptr);
    EXPECT_EQ(decal_cache().place(world_, {450, 100, 430}, {450, -100, 430}, solid_, "/scripts/decals/plain.esc",
                                  params_, 0, 50.0f),
              nullptr);
    EXPECT_EQ(hidden.use_count, 1u) << "no instance holds the geometry";
    world_->physics().remove_geom(&hidden);
    world_->physics().insert_geom(&ground_);
}

TEST_F(decals_test, a_plain_decal_spread_over_a_box_finds_the_triangle_under_the_hit)
{
    write_data_file("scripts/decals/plain.esc", "entity decals.plain { x_scale = 100; y_scale = 100; }\n");
    // The plain decal is placed with 50 as the last argument, where the shots pass -1; it must
    // still get one instance of at least three points.
    c_item_t* item = decal_cache().place(world_, {450, 100, 430}, {450, -100, 430}, solid_, "/scripts/decals/plain.esc",
                                         params_, 0, 50.0f);
    ASSERT_NE(item, nullptr);
    const auto* plain = dynamic_cast<decals_plain_e*>(static_cast<entity_t*>(item->object));
    ASSERT_EQ(plain->instances().size(), 1u);
    EXPECT_GE(plain->instances().front().positions.size(), 3u);
}

// A decal turned by a heading's yaw lies along that heading whichever way it faces, wrapped in one frame
// (the tyre tracks, the truck's headlight pool) or in each face's own (the traffic's light pools) or plain
// (the shadow), and whichever way the ground's faces are wound (a road's look down): a long thin strip
// keeps within its width of the heading's line and reaches out along it. A face wound downwards still
// counts as level ground for the angle limit.
TEST_F(decals_test, a_decal_turned_by_a_headings_yaw_lies_along_that_heading)
{
    // The three scripts match the three placements named above, in that order. Half the x_scale of
    // 20 is the 10 allowed across the heading, and 150, half the y_scale of 300 and the last place
    // argument alike, is the reach expected along it.
    write_data_file("scripts/decals/strip.esc", "entity decals.wrap { x_scale = 20; y_scale = 300; wrap_type = 0; }\n");
    write_data_file("scripts/decals/faced.esc", "entity decals.wrap { x_scale = 20; y_scale = 300; }\n");
    write_data_file("scripts/decals/flat.esc", "entity decals.plain { x_scale = 20; y_scale = 300; }\n");
    const vec3_t centre(500.0f, 0.0f, 500.0f);
    for (const bool faces_down : {false, true})
        for (const char* script :
             {"/scripts/decals/strip.esc", "/scripts/decals/faced.esc", "/scripts/decals/flat.esc"})
            for (const vec3_t& heading :
                 {vec3_t(0.0f, 0.0f, -1.0f), vec3_t(-1.0f, 0.0f, -1.0f), vec3_t(1.0f, 0.0f, 0.0f),
                  vec3_t(1.0f, 0.0f, 2.0f), vec3_t(-3.0f, 0.0f, 1.0f)}) {
                ground_.faces_down = faces_down;
                const vec3_t along = heading.normalized();
                // Turning along a quarter turn about y maps (x, z) to (-z, x): for the heading (1,
                // 0, 0), across is (0, 0, 1).
                const vec3_t across(-along.z, 0.0f, along.x);
                SCOPED_TRACE(std::string(script) + (faces_down ? " on faces looking down" : "") + " heading " +
                             std::to_string(along.x) + " " + std::to_string(along.z));
                decal_params_t params;
                // Field 0 takes the yaw that cartes_2_ypr finds for the heading; field 6 is set to
                // 60.
                params.fields[0].real = cartes_2_ypr(along).y;
                params.fields[6].real = 60.0f;
                c_item_t* item =
                    decal_cache().place(world_, centre + vec3_t(0.0f, 100.0f, 0.0f),
                                        centre - vec3_t(0.0f, 100.0f, 0.0f), solid_, script, params, 0, 150.0f);
                ASSERT_NE(item, nullptr);
                const wrap_instance_t& strip = wrap(item)->instances().back();
                ASSERT_GE(strip.positions.size(), 3u);
                float reach = 0.0f;
                for (const vec3_t& p : strip.positions) {
                    EXPECT_LE(std::fabs((p - centre).dot(across)), 10.0f + 0.01f) << "off the heading's line";
                    reach = std::max(reach, std::fabs((p - centre).dot(along)));
                }
                EXPECT_NEAR(reach, 150.0f, 0.01f) << "the strip reaches along the heading";
            }
    ground_.faces_down = false;
}

// Rolling ground: slopes of up to about 30 degrees, across and along the heading.
float rolling(const float x, const float z) { return 120.0f * std::sin(x / 200.0f) + 80.0f * std::sin(z / 150.0f); }

// The sample truck's headlight pool laid over rolling ground, as the truck lays it (its depth following
// its size): it covers the slopes round the point its ray met, and every
// piece of it lies within its rectangle along the heading, none turned off to the side by a face's tilt.
TEST_F(decals_test, the_headlight_pool_over_rolling_ground_covers_it_along_the_heading)
{
    // Twenty by twenty cells of 50 cover the same 1000 x 1000 square, their heights given by
    // rolling.
    grid_mesh_t hills{20, 20, 50.0f, 1.0f, 4, rolling};
    world_->physics().remove_geom(&ground_);
    world_->physics().insert_geom(&hills);
    // The sample's script as it is, placed by the wrap decal whose placement the drawn kind shares.
    std::string script = sample_file("scripts/decals/lights.esc");
    // The sample names the drawn kind decals.wrap_aa; the copy swaps that name for decals.wrap,
    // and the test stops if the sample does not contain the name.
    const size_t kind = script.find("decals.wrap_aa");
    ASSERT_NE(kind, std::string::npos);
    script.replace(kind, std::strlen("decals.wrap_aa"), "decals.wrap");
    write_data_file("scripts/decals/lights.esc", script);
    const vec3_t along = vec3_t(1.0f, 0.0f, -2.0f).normalized();
    const vec3_t across(-along.z, 0.0f, along.x);
    decal_params_t params;
    // Fields 3 and 4 carry 200 and 400, which the checks below meet: 100 either side across the
    // heading and 200 either way along it.
    params.fields[0].real = cartes_2_ypr(along).y;
    params.fields[3].real = 200.0f;
    params.fields[4].real = 400.0f;
    params.fields[5].real = -1.0f;
    const float x = 500.0f, z = 500.0f;
    c_item_t* item = decal_cache().place(world_, {x, 1000.0f, z}, {x, -1000.0f, z}, solid_,
                                         "/scripts/decals/lights.esc", params, 0, 200.0f);
    ASSERT_NE(item, nullptr);
    const wrap_instance_t& pool = wrap(item)->instances().back();
    // Heights are rounded to whole units and gathered in a set; more than 20 distinct ones show
    // the pool follows the hills rather than a single plane.
    std::set<float> heights;
    for (const vec3_t& p : pool.positions) {
        const vec3_t off(p.x - x, 0.0f, p.z - z);
        EXPECT_LE(std::fabs(off.dot(across)), 100.0f + 0.01f) << "beside the heading";
        EXPECT_LE(std::fabs(off.dot(along)), 200.0f + 0.01f) << "past the pool's length";
        heights.insert(std::round(p.y));
    }
    EXPECT_GT(heights.size(), 20u) << "the pool lies on the one plane its ray met, not over the ground";
    // Clearing the decal drops its instances before the hills leave the physics and the flat
    // ground comes back.
    wrap(item)->clear();
    world_->physics().remove_geom(&hills);
    world_->physics().insert_geom(&ground_);
}

TEST_F(decals_test, model_decals_turn_at_random_about_the_axes_named_and_keep_their_kept_ones)
{
    // The script names the axes as "xZ", and random_axes reports x and z. Of the two instances,
    // remove_oldest takes the second, unkept one and leaves the kept first one at x 450.
    write_data_file("scripts/decals/stone.esc", "entity decals.pmd { rand_rotation = \"xZ\"; type_class = 3; }\n");
    c_item_t* item = shoot(450.0f, 450.0f, 1, "/scripts/decals/stone.esc");
    shoot(650.0f, 450.0f, 0, "/scripts/decals/stone.esc");
    ASSERT_NE(item, nullptr);
    auto* model = dynamic_cast<decals_pmd_e*>(static_cast<entity_t*>(item->object));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->random_axes(), decals_pmd_e::random_x | decals_pmd_e::random_z);
    ASSERT_EQ(model->instances().size(), 2u);
    EXPECT_EQ(model->instances()[0].extra.y, 0.0f);
    EXPECT_NEAR(model->instances()[0].offset.x, 450.0f, 1e-2f);
    EXPECT_TRUE(model->remove_oldest(1));
    ASSERT_EQ(model->instances().size(), 1u);
    EXPECT_TRUE(model->instances()[0].keep) << "the kept one stays, the other went";
}

TEST_F(decals_test, a_placer_scatters_the_same_kept_decals_every_load)
{
    // The placer fires three spot decals from (450, 100, 450) toward (450, -100, 450) with a
    // fluctuation; a placer with a count of 0 is loaded first and must place nothing.
    write_data_file("scripts/test/placer.esc",
                    "entity decals.wrap.placer { position = \"450 100 450\"; project_direction = \"450 -100 450\"; "
                    "fluctuation = \"10 10 0\"; decal_count = 3; decal_script = \"/scripts/decals/spot.esc\"; }\n");
    write_data_file("scripts/test/none.esc",
                    "entity decals.wrap.placer { decal_count = 0; decal_script = \"/scripts/decals/spot.esc\"; }\n");
    ASSERT_TRUE(world_->init_eblock(world_->eblock_from_name("/scripts/test/none.esc")));
    // The key joins the world's serial and the script path with a '|', and is the key the placer's
    // decals are found under.
    const std::string key = std::to_string(world_->world_serial()) + "|/scripts/decals/spot.esc";
    EXPECT_EQ(decal_cache().find(key), nullptr) << "a count of 0 places nothing";
    // Loading the placer twice gives six instances, all from one decal; the first three are kept,
    // and instance i and instance i + 3 have the same origin, so each load scatters alike.
    for (int load = 0; load < 2; ++load)
        ASSERT_TRUE(world_->init_eblock(world_->eblock_from_name("/scripts/test/placer.esc")));
    c_item_t* item = decal_cache().find(key);
    ASSERT_NE(item, nullptr);
    const decals_wrap_e* decal = wrap(item);
    ASSERT_EQ(decal->instances().size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(decal->instances()[i].keep);
        EXPECT_EQ(decal->instances()[i].origin, decal->instances()[i + 3].origin) << "the same seed, the same scatter";
    }
}

TEST_F(decals_test, several_decals_placed_afresh_every_frame_hold_and_draw_only_that_frames_points)
{
    // Each of twelve frames places 1 + frame % 4 shadows at points that move each frame, draws
    // them, then refreshes the item, which empties the decal.
    gfx_record_set_all_visible(true);
    // One to four shadows a frame, each frame elsewhere: each takes the room of one the frame before left.
    for (int frame = 0; frame < 12; ++frame) {
        const int count = 1 + frame % 4;
        c_item_t* shadow = nullptr;
        for (int s = 0; s < count; ++s)
            shadow = shoot(120.0f + 180.0f * static_cast<float>(s) + 7.0f * static_cast<float>(frame),
                           150.0f + 60.0f * static_cast<float>(frame));
        ASSERT_NE(shadow, nullptr);
        decals_wrap_e* decal = wrap(shadow);
        ASSERT_EQ(decal->instances().size(), static_cast<size_t>(count)) << "frame " << frame;
        int points = 0;
        for (const wrap_instance_t& instance : decal->instances()) {
            // Points left from an earlier place would widen the instance beyond its 100 x 100 square.
            EXPECT_LE(instance.radius, 71.0f) << "frame " << frame;
            points += static_cast<int>(instance.positions.size());
        }
        EXPECT_EQ(decal->points_in_use(), points) << "frame " << frame;
        const size_t first = gfx_record_current().data.size();
        decal->draw();
        EXPECT_EQ(triangles_drawn(gfx_record_current().data, first), triangles_of(decal->instances()))
            << "frame " << frame;
        cache_item_refresh(shadow);
        EXPECT_TRUE(decal->instances().empty());
    }
    gfx_record_set_all_visible(false);
}

TEST_F(decals_test, a_decal_placed_afresh_every_frame_lasts_one_frame_and_leaves_the_tracks_of_its_class)
{
    // The track and spot scripts are both class 2, which holds eight. Five tracks are shot, then a
    // shadow of the spot script 300 times, refreshed each time: it never holds more than one
    // instance and never pushes out a track, and after the last refresh only the five tracks are
    // in the class.
    write_data_file("scripts/decals/track.esc",
                    "entity decals.wrap { x_scale = 100; y_scale = 100; type_class = 2; }\n");
    cache_list_set_capacity(2, 8);
    c_item_t* track = nullptr;
    for (int i = 0; i < 5; ++i)
        track = shoot(150.0f + 100.0f * i, 150.0f, 0, "/scripts/decals/track.esc");
    ASSERT_NE(track, nullptr);
    // A shadow moving over the ground, placed in each frame's draw and refreshed once the frame is drawn.
    c_item_t* shadow = nullptr;
    for (int frame = 0; frame < 300; ++frame) {
        shadow = shoot(100.0f + 2.0f * static_cast<float>(frame), 600.0f);
        ASSERT_NE(shadow, nullptr);
        ASSERT_EQ(wrap(shadow)->instances().size(), 1u) << "frame " << frame << ": only this frame's shadow";
        cache_item_refresh(shadow);
    }
    EXPECT_TRUE(wrap(shadow)->instances().empty());
    EXPECT_EQ(wrap(track)->instances().size(), 5u) << "the tracks were never pushed out";
    EXPECT_EQ(cache_list_length(2), 5);
    EXPECT_EQ(shoot(500.0f, 500.0f), shadow) << "the shadow's decal takes the next frame's placement";
    EXPECT_LT(wrap(shadow)->life(), 0.0f);
}

}  // namespace
