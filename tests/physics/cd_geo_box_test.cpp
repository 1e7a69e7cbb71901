/*
 * Exercises cd_geo_box_t, a box built from full side lengths. It keeps eight corners, six outward
 * face planes, a single 12-triangle leaf whose bound is the corners' box widened by 1, and a
 * bounding sphere. set_rotation replaces the turn instead of composing it. Several checks compare
 * the box's own answers from segment_test, refit_node and planes() with what its items from
 * get_item give. When the box is attached to a phys_body_t, position and orientation setters write
 * the body's state; otherwise they write the box's own pose and frame.
 */
#include "physics/cd_geo_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine_testing/engine_test.h"
#include "physics/cd_geo_compound.h"
#include "physics/cd_query_context.h"
#include "physics/phys_body.h"

namespace {

using cd_geo_box_test = engine_test_t;

TEST_F(cd_geo_box_test, box_200_100_400_has_its_corners_bounds_and_sphere)
{
    // Sizes are full lengths, so the corners sit at ±(100, 50, 200). The last two arguments are
    // the material and user values that get_item returns.
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    EXPECT_STREQ(box.name(), "cd_geo_box_t");
    EXPECT_EQ(box.kind, cd_geo_t::kind_box);
    EXPECT_EQ(box.flags & 1, 1);
    EXPECT_FALSE(box.rotated());
    // Corner 6 is the all-maximum corner and corner 0 the all-minimum one.
    EXPECT_EQ(box.corners()[6], vec3_t(100, 50, 200));
    EXPECT_EQ(box.corners()[0], vec3_t(-100, -50, -200));
    const cd_bvnode_t* bounds = box.get_bounds();
    // Each half size plus the 1.0 widening: 100 + 1, 50 + 1 and 200 + 1.
    const float expected_min[3] = {-101, -51, -201}, expected_max[3] = {101, 51, 201};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(bounds->bounds.minimum[axis], expected_min[axis]);
        EXPECT_FLOAT_EQ(bounds->bounds.maximum[axis], expected_max[axis]);
    }
    EXPECT_EQ(box.get_sphere()->centre, vec3_t(0, 0, 0));
    // The radius is the widened bound's half diagonal plus another 1: sqrt(101² + 51² + 201²) =
    // sqrt(53203) ≈ 230.66, so the expected value is about 231.66.
    EXPECT_FLOAT_EQ(box.get_sphere()->radius, std::sqrt(101.0f * 101 + 51 * 51 + 201 * 201) + 1.0f);
    uint32_t handle = 7;
    const cd_bvnode_t* root = box.get_tree(&handle);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->leaf());
    // All twelve triangles, two per face, sit in one leaf.
    EXPECT_EQ(root->count(), 12);
}

TEST_F(cd_geo_box_test, face_planes_point_outwards_through_their_faces)
{
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    // The order is +x, −x, +y, −y, −z, +z, and w is minus the half size. For example, a point with
    // x = 100 gives 1·100 − 100 = 0 on plane 0.
    const vec4_t expected[6] = {{1, 0, 0, -100}, {-1, 0, 0, -100}, {0, 1, 0, -50},
                                {0, -1, 0, -50}, {0, 0, -1, -200}, {0, 0, 1, -200}};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(box.planes()[f], expected[f]) << f;
    // Each triangle's corners lie on its face plane.
    for (uint32_t id = 0; id < 12; ++id) {
        cd_item_t item;
        item.id = id;
        item.request = cd_item_t::request_vertices | cd_item_t::request_plane;
        box.get_item(item, 1);
        ASSERT_EQ(item.vertex_count, 3);
        for (const vec3_t* corner : item.vertex)
            EXPECT_FLOAT_EQ(item.plane.xyz().dot(*corner) + item.plane.w, 0.0f) << id;
    }
}

TEST_F(cd_geo_box_test, face_planes_read_between_turns_follow_every_turn)
{
    // Planes are built at their first read after a turn: a box read before and after each turn must
    // give what a box turned once gives.
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    EXPECT_EQ(box.planes()[0], vec4_t(1, 0, 0, -100));
    quat_t turns[3];
    turns[0].set({0, 1, 0}, 90.0f);
    turns[1].set({1, 0, 0}, 35.0f);
    // The zero quaternion counts as no turn, so this last pass brings the box back to its built
    // pose.
    turns[2] = quat_t(0, 0, 0, 0);
    for (const quat_t& turn : turns) {
        box.set_rotation(turn);
        // A box turned once from its built pose is the reference for the box turned repeatedly.
        cd_geo_box_t fresh({200, 100, 400}, nullptr, -1, -1);
        fresh.set_rotation(turn);
        for (uint32_t id = 0; id < 12; ++id) {
            cd_item_t item;
            item.id = id;
            item.request = cd_item_t::request_plane;
            box.get_item(item, 1);
            cd_item_t expected;
            expected.id = id;
            expected.request = cd_item_t::request_plane;
            fresh.get_item(expected, 1);
            EXPECT_EQ(item.plane, expected.plane) << id;
        }
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(box.planes()[f], fresh.planes()[f]) << f;
    }
    EXPECT_EQ(box.planes()[0], vec4_t(1, 0, 0, -100));
}

TEST_F(cd_geo_box_test, rotations_never_accumulate_and_the_zero_quaternion_undoes_them)
{
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    quat_t turn;
    turn.set({0, 1, 0}, 30.0f);
    box.set_rotation(turn);
    EXPECT_TRUE(box.rotated());
    vec3_t once[8];
    std::copy(box.corners(), box.corners() + 8, once);
    // Setting the same turn again leaves the corners unchanged, because the turn replaces the one
    // before rather than adding to it.
    box.set_rotation(turn);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(box.corners()[c], once[c]) << c;
    box.set_rotation(quat_t(0, 0, 0, 0));
    EXPECT_FALSE(box.rotated());
    EXPECT_EQ(box.corners()[6], vec3_t(100, 50, 200));
}

TEST_F(cd_geo_box_test, quarter_turn_swaps_the_bounds_of_x_and_z)
{
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    quat_t turn;
    turn.set({0, 1, 0}, 90.0f);
    box.set_rotation(turn);
    // After a quarter turn about y, the 400 side lies along x: 200 + 1 = 201. The 200 side lies
    // along z: 100 + 1 = 101.
    EXPECT_NEAR(box.get_bounds()->bounds.maximum[0], 201.0f, 1e-3f);
    EXPECT_NEAR(box.get_bounds()->bounds.maximum[2], 101.0f, 1e-3f);
}

TEST_F(cd_geo_box_test, missing_material_and_user_word_answer_none_and_clear_the_request)
{
    // A negative material or user value means there is none.
    cd_geo_box_t without({10, 10, 10}, nullptr, -1, -5);
    cd_item_t item;
    item.id = 3;
    item.request = cd_item_t::request_material | cd_item_t::request_user;
    without.get_item(item, 1);
    // With no value, each field is set to all ones and its request bit is cleared.
    EXPECT_EQ(item.material, 0xFFFFFFFFu);
    EXPECT_EQ(item.user, 0xFFFFFFFFu);
    EXPECT_EQ(item.request, 0u);

    cd_geo_box_t with({10, 10, 10}, nullptr, 7, 99);
    item.request = cd_item_t::request_material | cd_item_t::request_user;
    with.get_item(item, 1);
    EXPECT_EQ(item.material, 7u);
    EXPECT_EQ(item.user, 99u);
    // Present values keep their request bits set.
    EXPECT_EQ(item.request, static_cast<uint32_t>(cd_item_t::request_material | cd_item_t::request_user));
}

TEST_F(cd_geo_box_test, item_id_beyond_the_twelve_triangles_is_refused)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    cd_item_t item;
    // Valid triangle ids are 0 to 11.
    item.id = 12;
    item.request = cd_item_t::request_vertices;
    box.get_item(item, 1);
    EXPECT_EQ(item.vertex_count, 0);
    EXPECT_EQ(item.vertex[0], nullptr);
    EXPECT_TRUE(engine_log_has("<cd_geo_box_t> get_item: no triangle 12"));
}

// A sphere primitive record over a centre and a radius that outlive it.
cd_item_t sphere_item(const vec3_t& centre, const float& radius)
{
    cd_item_t item;
    item.kind = cd_item_t::kind_sphere;
    item.vertex[0] = &centre;
    item.radius = &radius;
    return item;
}

TEST_F(cd_geo_box_test, sphere_touching_a_face_collides)
{
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    cd_query_context_t context;
    cd_geo_t* hit = nullptr;
    uint32_t item_out = 0;
    const float radius = 10.0f;
    // The half sizes are 100, 50, 200 and the radius is 10. (110, 0, 0) is exactly 10 from the +x
    // face and counts as a hit, while 110.5 misses. (107, 57, 0) is sqrt(7² + 7²) ≈ 9.9 from the
    // edge at (100, 50) and hits. (108, 58, 0) is about 11.3 from that edge and misses.
    struct {
        vec3_t centre;
        bool hit;
    } const cases[] = {
        {{110, 0, 0}, true}, {{110.5f, 0, 0}, false}, {{0, 0, 0}, true}, {{107, 57, 0}, true}, {{108, 58, 0}, false}};
    for (const auto& c : cases) {
        const vec3_t centre = c.centre;
        EXPECT_EQ(box.pri_collide(context, sphere_item(centre, radius), &hit, &item_out), c.hit)
            << centre.x << " " << centre.y;
        // On a miss as well as a hit, the box names itself and reports no item.
        EXPECT_EQ(hit, &box);
        EXPECT_EQ(item_out, cd_item_none);
    }
}

TEST_F(cd_geo_box_test, triangle_primitive_is_tested_in_the_turned_box_frame)
{
    // The half sizes are 100 along x and 10 along y and z. The triangle's z range of 88 to 92 lies
    // beyond the 10, so it misses until the long side is turned onto z.
    cd_geo_box_t box({200, 20, 20}, nullptr, -1, -1);
    cd_query_context_t context;
    matrix_set_translate(context.matrix, {0, 0, 0});
    // A small triangle at (0, 0, 90): outside the unturned long box, inside it once turned 90 degrees.
    const vec3_t a(-2, 0, 88), b(2, 0, 88), c(0, 0, 92);
    cd_item_t triangle;
    triangle.kind = cd_item_t::kind_triangle;
    triangle.vertex[0] = &a;
    triangle.vertex[1] = &b;
    triangle.vertex[2] = &c;
    cd_geo_t* hit = nullptr;
    uint32_t item_out = 0;
    EXPECT_FALSE(box.pri_collide(context, triangle, &hit, &item_out));
    quat_t turn;
    turn.set({0, 1, 0}, 90.0f);
    box.set_rotation(turn);
    EXPECT_TRUE(box.pri_collide(context, triangle, &hit, &item_out));
}

TEST_F(cd_geo_box_test, unsupported_primitive_kind_reports_and_misses)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    cd_item_t odd;
    // Only sphere and triangle primitives are shown to be handled; kind 1 is not one of them.
    odd.kind = 1;
    cd_geo_t* hit = nullptr;
    uint32_t item_out = 0;
    EXPECT_FALSE(box.pri_collide(cd_query_context_t{}, odd, &hit, &item_out));
    EXPECT_TRUE(engine_log_has("<cd_geo_box_t> pri_collide NOT FULLY IMPLEMENTED!"));
}

TEST_F(cd_geo_box_test, local_frame_moves_the_polyhedron_and_the_corners)
{
    axial_t frame;
    frame.translate({0, 50, 0});
    cd_geo_box_t box({20, 20, 20}, &frame, 1, 2);
    // rotated() reports true here although the frame only translates.
    EXPECT_TRUE(box.rotated());
    // Corner 6, (10, 10, 10), is moved by the frame's (0, 50, 0).
    EXPECT_EQ(box.corners()[6], vec3_t(10, 60, 10));
    EXPECT_EQ(box.get_polyhedron()->vertices().front().prepared_position, vec3_t(-10, 40, -10));
    EXPECT_FLOAT_EQ(box.get_sphere()->centre.y, 50.0f);
}

TEST_F(cd_geo_box_test, setup_again_resizes_the_box_and_keeps_its_leaf)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    uint32_t handle = 0;
    const cd_bvnode_t* leaf = box.get_tree(&handle);
    box.setup({40, 10, 10}, nullptr, -1, -1);
    // A second setup resizes the box in place and keeps the same leaf node.
    EXPECT_EQ(box.get_tree(&handle), leaf);
    // The new half length of 20, plus the 1.0 widening, gives 21.
    EXPECT_FLOAT_EQ(box.get_bounds()->bounds.maximum[0], 21.0f);
}

TEST_F(cd_geo_box_test, attached_geometry_moves_its_body_not_its_own_pose_record)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    phys_body_t body;
    body.set_mass_box({10, 10, 10}, 5.0f);
    body.set_geom(&box);
    // The flag is cleared first so the assertion below can show that set_position raises it.
    box.frame_dirty = 0;
    box.set_position({1, 2, 3});
    // With a body attached, the position goes to both the body's current and next state.
    EXPECT_EQ(body.current->position, vec3_t(1, 2, 3));
    EXPECT_EQ(body.next.position, vec3_t(1, 2, 3));
    EXPECT_EQ(box.frame_dirty, 1);
    quat_t turn;
    turn.set({0, 0, 1}, 45.0f);
    box.set_orientation(turn);
    EXPECT_NEAR(body.next.orientation.z, turn.z, 1e-6f);
    EXPECT_NEAR(body.current->orientation.w, turn.w, 1e-6f);
    // For a 45° turn about z, this rotation entry is sqrt(0.5).
    EXPECT_NEAR(body.next.rotation[1][0], std::sqrt(0.5f), 1e-6f);
}

TEST_F(cd_geo_box_test, a_body_placed_turned_turns_its_shape_at_once)
{
    // A body put down turned and never moved again (a trailer waiting in a yard) meets others with its
    // shape turned, not as it was built.
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    phys_body_t body;
    body.set_mass_box({200, 100, 400}, 5.0f);
    body.set_geom(&box);
    quat_t turn;
    turn.set({0, 1, 0}, 90.0f);
    box.set_orientation(turn);
    EXPECT_TRUE(box.rotated());
    // The same swapped bounds as a set_rotation quarter turn, reached only through the body's
    // orientation.
    EXPECT_NEAR(box.get_bounds()->bounds.maximum[0], 201.0f, 1e-3f);
    EXPECT_NEAR(box.get_bounds()->bounds.maximum[2], 101.0f, 1e-3f);
}

TEST_F(cd_geo_box_test, free_geometry_keeps_its_own_pose_and_frame)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    box.frame_dirty = 0;
    box.set_position({5, 0, -5});
    EXPECT_EQ(box.pose.position, vec3_t(5, 0, -5));
    EXPECT_EQ(box.frame_dirty, 1);
    box.update_axial();
    // mult_zero_matrix yields the frame's image of the origin, which is the box's position.
    EXPECT_EQ(mult_zero_matrix(box.frame.matrix), vec3_t(5, 0, -5));
}

TEST_F(cd_geo_box_test, destroying_the_geometry_detaches_its_body)
{
    phys_body_t body;
    {
        cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
        body.set_geom(&box);
        EXPECT_EQ(box.body, &body);
    }
    // When the box is destroyed, the body's geometry and current pointers are cleared.
    EXPECT_EQ(body.geometry, nullptr);
    EXPECT_EQ(body.current, nullptr);
}

TEST_F(cd_geo_box_test, reports_carry_the_name_and_long_texts_are_cut)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    box.set_name("truck_box");
    box.report("hit %d", 3);
    EXPECT_TRUE(engine_log_has("<truck_box> hit 3"));
    box.report_error("bad %s", "item");
    // Error reports add an error marker after the name prefix.
    EXPECT_TRUE(engine_log_has("<truck_box> \\r*** ERROR ***  bad item"));
    const std::string huge(20000, 'x');
    box.report("%s", huge.c_str());
    const auto lines = engine_log_matching("<truck_box> xxx");
    ASSERT_EQ(lines.size(), 1u);
    // A 20000-character text still yields a single log line, shorter than cd_report_capacity.
    EXPECT_LT(lines[0].size(), static_cast<size_t>(cd_report_capacity));
}

TEST_F(cd_geo_box_test, segment_test_hits_a_face_triangle)
{
    cd_geo_box_t box({10, 10, 10}, nullptr, -1, -1);
    float fraction = -1.0f;
    // Triangle 4 lies in the top face (y = 5).
    EXPECT_EQ(box.segment_test({1, 10, 1}, {0, -10, 0}, 4, &fraction, 0), 1);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    // The same segment tested against triangle 0 reports no hit.
    EXPECT_EQ(box.segment_test({1, 10, 1}, {0, -10, 0}, 0, &fraction, 0), 0);
}

// The box's widened leaf bound, compared bit for bit with a refit that reads every triangle through
// the items, and its segment answers with those of the triangle the items give.
void expect_answers_of_the_items(cd_geo_box_t& box, std::mt19937& random, const char* what)
{
    // With a null handle, get_tree returns the box's single leaf.
    cd_bvnode_t* const leaf = box.get_tree(nullptr);
    const cd_bounds_t kept = leaf->bounds;
    // refit_node rebuilds the leaf bound from the items. Widening it by 1 must reproduce the box's
    // own bound to the bit, and the original bound is then restored.
    box.refit_node(nullptr);
    leaf->bounds.widen(1.0f);
    EXPECT_EQ(std::memcmp(&kept, &leaf->bounds, sizeof kept), 0) << what;
    leaf->bounds = kept;

    std::uniform_real_distribution<float> place(-40.0f, 40.0f);
    for (int segment = 0; segment < 20; ++segment) {
        const vec3_t start(place(random), place(random), place(random));
        // The end point, start + vector, is a random point scaled by 0.25, which lies within ±10
        // of the origin, so most segments run toward the boxes.
        const vec3_t vector = vec3_t(place(random), place(random), place(random)) * 0.25f - start;
        for (uint16_t i = 0; i < leaf->count(); ++i) {
            const uint32_t id = leaf->ids()[i];
            float fraction = -1.0f, through_items = -1.0f;
            const int answer = box.segment_test(start, vector, id, &fraction, 0);
            // The qualified call runs the cd_geo_t segment_test that works through the items,
            // instead of the box's own override.
            EXPECT_EQ(answer, box.cd_geo_t::segment_test(start, vector, id, &through_items, 0)) << what << id;
            if (answer) {
                EXPECT_EQ(std::memcmp(&fraction, &through_items, sizeof fraction), 0) << what << id;
            }
        }
    }
}

TEST_F(cd_geo_box_test, a_turned_box_answers_as_its_items_do_alone_framed_and_as_a_part)
{
    axial_t frame;
    frame.rotate({10, 35, 0});
    frame.translate({3, -4, 6});
    // Both parts are heap-allocated and handed to the compound, which destroys the parts it alone
    // holds.
    auto* const part = new cd_geo_box_t({12, 7, 30}, nullptr, -1, -1);
    auto* const framed_part = new cd_geo_box_t({0, 5, 9}, &frame, -1, -1);
    cd_geo_compound_t compound(2);
    ASSERT_TRUE(compound.build_object(part));
    ASSERT_TRUE(compound.build_object(framed_part));
    compound.build_end();
    // A zero side length makes these boxes flat.
    cd_geo_box_t alone({12, 0, 30}, nullptr, -1, -1);
    cd_geo_box_t framed({20, 0.5f, 4}, &frame, -1, -1);

    std::mt19937 random(52);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int turn = 0; turn < 40; ++turn) {
        // Random turns, the zero quaternion (no turn), and a broken one whose corners are not numbers.
        quat_t rotation(component(random), component(random), component(random), component(random));
        if (turn == 1)
            rotation = quat_t(0, 0, 0, 0);
        if (turn == 2)
            rotation = quat_t(nan, 0, 0, 1);
        alone.set_rotation(rotation);
        framed.set_rotation(rotation);
        // Turning the compound turns its parts, so they are checked through it.
        compound.set_rotation(rotation);
        expect_answers_of_the_items(alone, random, "alone ");
        expect_answers_of_the_items(framed, random, "framed ");
        expect_answers_of_the_items(*part, random, "part ");
        expect_answers_of_the_items(*framed_part, random, "framed part ");
    }
}

}  // namespace
