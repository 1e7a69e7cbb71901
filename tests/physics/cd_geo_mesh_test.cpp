/*
 * Checks cd_geo_mesh_t, which holds triangle meshes built from caller vertex and index arrays,
 * against brute-force answers and exact expectations. A build runs build_begin, then build_mesh
 * once per mesh, then build_end with a threshold and a leaf size; after that get_tree, get_item,
 * cd_tri_query_t and segment_test answer. A fresh mesh also accepts build_mesh before any
 * build_begin. Item ids, as mesh_id makes them, carry the mesh number from bit 20 up and the
 * offset of the triangle's first index in the low 20 bits. The helpers fetch single items, build
 * small meshes, and compute from a plain leaf walk the ids and order a box query must produce.
 */
#include "physics/cd_geo_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/geometry.h"
#include "engine/mem.h"
#include "engine_testing/engine_test.h"
#include "physics/tri_tests.h"
#include "tree_walks.h"
#include "triangle_soup.h"

namespace {

using cd_geo_mesh_test = engine_test_t;

// Item id of triangle `t` of mesh `m`.
uint32_t mesh_id(uint32_t m, uint32_t t) { return (m << 20) | (3 * t); }

// Asks the geometry for one item with the given request.
cd_item_t fetch(cd_geo_t& geometry, uint32_t id, uint32_t request)
{
    // The request bits go in and get_item overwrites the item; callers read which request bits
    // came back to learn what was filled.
    cd_item_t item;
    item.id = id;
    item.request = request;
    geometry.get_item(item, 1);
    return item;
}

// Builds `mesh` over the one triangle of `vertices`.
void build_one_triangle(cd_geo_mesh_t& mesh, const vec3_t (&vertices)[3], uint8_t copy_vertices)
{
    // Static, so the array stays valid for as long as the mesh exists, whatever the mesh keeps of
    // it.
    static const uint16_t indices[3] = {0, 1, 2};
    mesh.build_begin(copy_vertices);
    ASSERT_TRUE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
    mesh.build_end(0.0f, 1);
}

// A mesh of two soups, built with the given leaf settings, without copies.
struct two_soups_t {
    // The soups are declared before mesh, so they are destroyed after it; built with
    // build_begin(0), the mesh's items point straight into these vertex arrays. Together they hold
    // 150 plus 90 triangles, the 240 the full-box query expects.
    triangle_soup_t soups[2] = {triangle_soup_t(150, 2000.0f, 7), triangle_soup_t(90, 2000.0f, 11)};
    cd_geo_mesh_t mesh{4};

    two_soups_t(float threshold, uint16_t leaf_size)
    {
        mesh.build_begin(0);
        for (triangle_soup_t& soup : soups)
            EXPECT_TRUE(mesh.build_mesh(soup.vertices.data(), static_cast<uint32_t>(soup.vertices.size()),
                                        soup.indices.data(), static_cast<uint32_t>(soup.indices.size()), nullptr, 0,
                                        nullptr, 0));
        mesh.build_end(threshold, leaf_size);
    }
};

TEST_F(cd_geo_mesh_test, box_and_segment_queries_equal_brute_force_over_every_triangle)
{
    struct leaf_settings_t {
        float threshold;
        uint16_t leaf_size;
    };
    // Leaf sizes 1 and 4 with threshold 0, then two larger thresholds, so the queries are checked
    // over differently shaped trees.
    for (const leaf_settings_t settings : {leaf_settings_t{0.0f, 1}, {0.0f, 4}, {10.0f, 4}, {600.0f, 16}}) {
        SCOPED_TRACE(::testing::Message() << "threshold " << settings.threshold << " leaf " << settings.leaf_size);
        two_soups_t fixture(settings.threshold, settings.leaf_size);
        ASSERT_TRUE(fixture.mesh.built());
        // probes serves only as a source of positions and numbers: corner gives each query's box
        // corner, and next the offsets.
        triangle_soup_t probes(40, 2000.0f, 99);
        // The probes must meet triangles, or the comparison proves nothing.
        size_t boxed = 0, crossed = 0;
        // Each of the 40 queries uses one box from a to b and one segment; even q draws a segment
        // from a to a point made from next() scaled by 2000, while odd q aims it at a triangle.
        for (int q = 0; q < 40; ++q) {
            const vec3_t a = probes.corner(static_cast<uint32_t>(q), 0);
            const vec3_t b = a + vec3_t(probes.next() * 800.0f, probes.next() * 800.0f, probes.next() * 800.0f);
            // Every other segment is aimed through the middle of a triangle of the first soup, from above.
            const triangle_soup_t& aimed = fixture.soups[0];
            // Triangle q * 3 of the first soup: q below 40 gives triangles up to 117, within its
            // 150.
            const uint32_t target = static_cast<uint32_t>(q) * 3;
            const vec3_t through = (aimed.corner(target, 0) + aimed.corner(target, 1) + aimed.corner(target, 2)) / 3.0f;
            // Odd q starts 400 above the centroid, offset sideways by 80 times next(); end = 2 *
            // through - start mirrors start through the centroid, so the centroid is the segment's
            // midpoint. For example, through (500,500,500) and start (520,900,510) give end
            // (480,100,490).
            const vec3_t start = q % 2 ? through + vec3_t(probes.next() * 80.0f, 400.0f, probes.next() * 80.0f) : a;
            const vec3_t end = q % 2
                                   ? through * 2.0f - start
                                   : vec3_t(probes.next() * 2000.0f, probes.next() * 2000.0f, probes.next() * 2000.0f);
            const cd_bounds_t box = cd_bounds_make_box(a, b);
            std::set<uint32_t> in_box, on_segment;
            // Brute force over every triangle of both meshes: a triangle joins the box set when
            // its own bounds overlap the box by axis, and the segment set when
            // cd_triangle_segment_test hits; ids use the same mesh_id packing as the geometry.
            for (uint32_t m = 0; m < 2; ++m) {
                const triangle_soup_t& soup = fixture.soups[m];
                for (uint32_t t = 0; t < soup.triangle_count(); ++t) {
                    if (soup.bounds(t).overlaps_by_axis(box))
                        in_box.insert(mesh_id(m, t));
                    float fraction = 0.0f;
                    if (cd_triangle_segment_test(soup.corner(t, 0), soup.corner(t, 1), soup.corner(t, 2), start,
                                                 end - start, &fraction))
                        on_segment.insert(mesh_id(m, t));
                }
            }
            // Compared as sets, so order does not matter here; the next test checks order.
            EXPECT_EQ(box_query_ids(fixture.mesh, a, b), in_box) << q;
            EXPECT_EQ(segment_query_ids(fixture.mesh, start, end), on_segment) << q;
            boxed += in_box.size();
            crossed += on_segment.size();
        }
        // Totals over all 40 queries: more than one box hit per query on average and over 15
        // segment hits, so the equalities above were not between empty sets.
        EXPECT_GT(boxed, 40u);
        EXPECT_GT(crossed, 15u);
    }
}

// What a box query must hand out, in order: the items of the leaves a plain recursive walk finds, an item
// alone in its leaf as it is, any other only when the bound the geometry gives for it overlaps the box.
std::vector<uint32_t> plain_box_ids(cd_geo_t& geometry, const vec3_t& a, const vec3_t& b)
{
    const cd_bounds_t box = cd_bounds_make_box(a, b);
    uint32_t handle = 0;
    const cd_bvnode_t* const root = geometry.get_tree(&handle);
    geometry.release_tree(handle);
    std::vector<const cd_bvnode_t*> leaves;
    // reference_leaves collects, in its walk order, each leaf it reaches through nodes whose
    // bounds overlap the box; that order is what the query must reproduce.
    reference_leaves(
        root, [&](const cd_bounds_t& bounds) { return bounds.overlaps(box); }, leaves);
    std::vector<uint32_t> ids;
    for (const cd_bvnode_t* leaf : leaves)
        for (uint16_t i = 0; i < leaf->count(); ++i) {
            const uint32_t id = leaf->ids()[i];
            // A single-item leaf passes without its item bound being fetched; in larger leaves
            // each item is fetched with request_bounds and tested by axis against the box.
            if (leaf->count() == 1 || fetch(geometry, id, cd_item_t::request_bounds).bounds.overlaps_by_axis(box))
                ids.push_back(id);
        }
    return ids;
}

TEST_F(cd_geo_mesh_test, box_queries_hand_out_what_a_plain_walk_gives_in_its_order)
{
    // NaN and infinite corners check that the query agrees with the plain walk even for boxes with
    // no ordinary extent; whatever the walk yields is the expectation.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct box_case_t {
        const char* name;
        vec3_t a, b;
    };
    // Every expectation comes from cd_bounds_make_box on the same corners, so each case, swapped
    // corners included, only demands agreement with it.
    const box_case_t boxes[] = {
        {"small", {300, 300, 300}, {700, 500, 650}},
        {"corners swapped", {1200, 900, 1300}, {600, 400, 800}},
        {"touching nothing", {5000, 5000, 5000}, {5100, 5100, 5100}},
        {"below everything", {0, -900, 0}, {2000, -300, 2000}},
        {"the whole mesh", {-500, -500, -500}, {2500, 2500, 2500}},
        {"endless", {-inf, -inf, -inf}, {inf, inf, inf}},
        {"a point", {1000, 1000, 1000}, {1000, 1000, 1000}},
        {"flat", {200, 1000, 200}, {1800, 1000, 1800}},
        {"a line", {0, 800, 900}, {2000, 800, 900}},
        {"not a number", {nan, 300, 300}, {700, 500, 650}},
        {"all not a number", {nan, nan, nan}, {nan, nan, nan}},
    };
    struct leaf_settings_t {
        float threshold;
        uint16_t leaf_size;
    };
    // Leaf sizes 1, 2 and 5 give leaves holding one item, where the item bound is skipped, and
    // several, where it is tested.
    for (const leaf_settings_t settings : {leaf_settings_t{0.0f, 1}, {0.0f, 2}, {0.0f, 5}, {600.0f, 16}}) {
        two_soups_t fixture(settings.threshold, settings.leaf_size);
        uint32_t handle = 0;
        // Each build must give a non-null get_pack for its tree before any box is tried.
        ASSERT_NE(fixture.mesh.get_pack(fixture.mesh.get_tree(&handle)), nullptr);
        fixture.mesh.release_tree(handle);
        for (const box_case_t& c : boxes) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << ", leaf size " << settings.leaf_size << ", threshold " << settings.threshold);
            const std::vector<uint32_t> expected = plain_box_ids(fixture.mesh, c.a, c.b);
            // The fields asked for, and only those, come back with every item.
            for (const uint32_t request : {uint32_t{cd_item_t::request_vertices}, uint32_t{cd_item_t::request_bounds},
                                           uint32_t{cd_item_t::request_material}}) {
                cd_tri_query_t query;
                query.begin(&fixture.mesh, c.a, c.b);
                std::vector<uint32_t> ids;
                cd_item_t item;
                item.request = request;
                while (query.next(item)) {
                    ids.push_back(item.id);
                    // These meshes were built with no materials, so the material bit comes back
                    // cleared and any other requested bit stays set; request is reset before the
                    // next call because next overwrites it.
                    EXPECT_EQ(item.request, request & ~static_cast<uint32_t>(cd_item_t::request_material));
                    item.request = request;
                }
                // Exact vector equality: the same ids, in the same order, with no repeats.
                EXPECT_EQ(ids, expected) << "request " << request;
            }
        }
        // The table must both find and miss triangles, or it proves nothing.
        EXPECT_EQ(plain_box_ids(fixture.mesh, {5000, 5000, 5000}, {5100, 5100, 5100}).size(), 0u);
        EXPECT_EQ(plain_box_ids(fixture.mesh, {-500, -500, -500}, {2500, 2500, 2500}).size(), 240u);
    }
}

TEST_F(cd_geo_mesh_test, boxes_touching_node_bounds_exactly_find_what_a_plain_walk_finds)
{
    // Closed tests keep a node whose face the box only touches; the next float out must leave it. Nodes
    // at several depths (the root's halves, their first halves, a leaf) are touched from each side.
    const float inf = std::numeric_limits<float>::infinity();
    // Threshold 0 with leaf sizes 1 and 3 must give a root that is not a leaf, as asserted below.
    for (const uint16_t leaf_size : {uint16_t{1}, uint16_t{3}}) {
        two_soups_t fixture(0.0f, leaf_size);
        uint32_t handle = 0;
        const cd_bvnode_t* const root = fixture.mesh.get_tree(&handle);
        fixture.mesh.release_tree(handle);
        ASSERT_TRUE(root && !root->leaf());
        // The nodes tried are the root's two children, then each first child down to the first
        // leaf, so several depths are covered.
        std::vector<const cd_bvnode_t*> nodes = {root->first, root->second};
        for (const cd_bvnode_t* node = root->first; !node->leaf();) {
            node = node->first;
            nodes.push_back(node);
        }
        for (const cd_bvnode_t* node : nodes) {
            // low and high are the node's exact bounds; on the two other axes the box copies them
            // and so spans the node fully.
            const vec3_t low(node->bounds.minimum[0], node->bounds.minimum[1], node->bounds.minimum[2]);
            const vec3_t high(node->bounds.maximum[0], node->bounds.maximum[1], node->bounds.maximum[2]);
            for (int axis = 0; axis < 3; ++axis) {
                for (const bool above : {false, true}) {
                    // A slab 50 thick lying against the node's face, outside it.
                    const float face = above ? high[axis] : low[axis];
                    for (const bool apart : {false, true}) {
                        vec3_t a = low, b = high;
                        // nextafter gives the next float outward from the face, so the apart box
                        // misses the node by the smallest float step; just above 512.0f, for
                        // instance, that is about 512.00006f.
                        const float edge = apart ? std::nextafter(face, above ? inf : -inf) : face;
                        a[axis] = edge;
                        b[axis] = edge + (above ? 50.0f : -50.0f);
                        SCOPED_TRACE(::testing::Message()
                                     << "leaf size " << leaf_size << ", axis " << axis << (above ? " above" : " below")
                                     << (apart ? ", one float apart" : ", touching"));
                        const cd_bounds_t box = cd_bounds_make_box(a, b);
                        std::vector<const cd_bvnode_t*> expected;
                        reference_leaves(
                            root, [&](const cd_bounds_t& bounds) { return bounds.overlaps(box); }, expected);
                        cd_tri_query_t query;
                        query.begin(&fixture.mesh, a, b);
                        // query.leaves() must list the same leaves as the reference walk, in the
                        // same order.
                        EXPECT_EQ(query.leaves(), expected);
                        std::vector<uint32_t> ids;
                        cd_item_t item;
                        item.request = cd_item_t::request_vertices;
                        while (query.next(item)) {
                            ids.push_back(item.id);
                            item.request = cd_item_t::request_vertices;
                        }
                        EXPECT_EQ(ids, plain_box_ids(fixture.mesh, a, b));
                        // The touched node keeps leaves (one of them reaches its face) and the one a float
                        // away none, so the comparison covers the closed ends.
                        std::vector<const cd_bvnode_t*> under;
                        reference_leaves(
                            node, [&](const cd_bounds_t& bounds) { return bounds.overlaps(box); }, under);
                        EXPECT_EQ(under.empty(), apart);
                    }
                }
            }
        }
    }
}

TEST_F(cd_geo_mesh_test, items_name_the_callers_triangles_with_their_materials_and_user_words)
{
    // Four vertices in the y = 0 plane and three triangles: (0,1,2), (2,1,3) and (0,2,3).
    const vec3_t vertices[4] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}, {100, 0, 100}};
    const uint16_t indices[9] = {0, 1, 2, 2, 1, 3, 0, 2, 3};
    const uint8_t one_material[1] = {7};
    const uint8_t materials[2] = {3, 5};
    const uint32_t users[1] = {42};
    // Built with build_begin(0), so item vertex pointers must equal addresses inside vertices.
    cd_geo_mesh_t mesh(1);
    mesh.build_begin(0);
    // Mesh 0 gets one material byte for all three triangles and no user words; mesh 1 gets
    // materials for its first two triangles and a user word only for its first.
    ASSERT_TRUE(mesh.build_mesh(vertices, 4, indices, 9, one_material, 1, nullptr, 0));
    ASSERT_TRUE(mesh.build_mesh(vertices, 4, indices, 9, materials, 2, users, 1));
    mesh.build_end(0.0f, 1);
    EXPECT_STREQ(mesh.name(), "cd_geo_mesh_t");
    EXPECT_EQ(mesh.kind, cd_geo_t::kind_mesh);

    // All four request bits at once, so each row checks which bits survive.
    const uint32_t all =
        cd_item_t::request_vertices | cd_item_t::request_plane | cd_item_t::request_material | cd_item_t::request_user;
    struct expected_t {
        uint32_t id;
        uint32_t material;  // 0xFFFFFFFF: none, and the request flag cleared
        uint32_t user;
    };
    const expected_t table[] = {
        {mesh_id(0, 0), 7, 0xFFFFFFFFu},
        {mesh_id(0, 2), 7, 0xFFFFFFFFu},  // one material for all
        {mesh_id(1, 0), 3, 42},
        {mesh_id(1, 1), 5, 0xFFFFFFFFu},            // past the user words
        {mesh_id(1, 2), 0xFFFFFFFFu, 0xFFFFFFFFu},  // past both arrays
    };
    for (const expected_t& row : table) {
        SCOPED_TRACE(row.id);
        const cd_item_t item = fetch(mesh, row.id, all);
        EXPECT_EQ(item.kind, cd_item_t::kind_triangle);
        ASSERT_EQ(item.vertex_count, 3);
        // The low 20 bits are the offset of the triangle's first index: mesh_id(1, 2) is (1 << 20)
        // | 6, so p is 6 and the corners are indices 6 to 8, vertices 0, 2 and 3.
        const uint32_t p = row.id & 0xFFFFF;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(item.vertex[k], &vertices[indices[p + k]]);
        EXPECT_EQ(item.material, row.material);
        // The material and user bits stay set exactly when a value was found.
        EXPECT_EQ((item.request & cd_item_t::request_material) != 0, row.material != 0xFFFFFFFFu);
        EXPECT_EQ(item.user, row.user);
        EXPECT_EQ((item.request & cd_item_t::request_user) != 0, row.user != 0xFFFFFFFFu);
    }
    // The plane runs through the corners taken first, third, second: (0,0,0) (0,0,100) (100,0,0) faces up.
    EXPECT_EQ(fetch(mesh, mesh_id(0, 0), cd_item_t::request_plane).plane, vec4_t(0, 1, 0, 0));
}

TEST_F(cd_geo_mesh_test, ids_that_name_no_triangle_get_nothing)
{
    const vec3_t vertices[3] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    const uint16_t indices[3] = {0, 1, 2};
    cd_geo_mesh_t mesh(1);
    // A fresh mesh accepts build_mesh without build_begin.
    ASSERT_TRUE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
    mesh.build_end(0.0f, 1);
    // Ids for a mesh that does not exist, for a triangle past the only one, for offset 1, which
    // starts no triangle, and with all bits set.
    for (const uint32_t id : {mesh_id(1, 0), mesh_id(0, 1), 1u, 0xFFFFFFFFu}) {
        const cd_item_t item = fetch(mesh, id, cd_item_t::request_vertices | cd_item_t::request_bounds);
        // Such ids fill no vertices and clear every request bit.
        EXPECT_EQ(item.vertex_count, 0) << id;
        EXPECT_EQ(item.request, 0u) << id;
        // A segment through the triangle meets no triangle under such an id.
        float fraction = -1.0f;
        EXPECT_EQ(mesh.segment_test({20, 50, 20}, {0, -100, 0}, id, &fraction, 0), 0) << id;
    }
    float fraction = -1.0f;
    // The segment from (20,50,20) down by 100 crosses y = 0 halfway, at (20,0,20), which lies
    // inside the triangle since 20 + 20 <= 100; hence a fraction of 0.5.
    EXPECT_EQ(mesh.segment_test({20, 50, 20}, {0, -100, 0}, mesh_id(0, 0), &fraction, 0), 1);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_FALSE(engine_log_matching("<cd_geo_mesh_t> get_item: no triangle").empty());
}

TEST_F(cd_geo_mesh_test, build_mesh_refuses_arrays_that_do_not_hold_their_counts)
{
    const vec3_t vertices[3] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    // indices[5] is 3, past the three vertices, which the first case relies on.
    const uint16_t indices[6] = {0, 1, 2, 0, 1, 3};
    const uint8_t material = 1;
    struct case_t {
        const char* what;
        const vec3_t* vertices;
        uint32_t vertex_count;
        const uint16_t* indices;
        uint32_t index_count;
        const uint8_t* materials;
        uint32_t material_count;
        const char* message;
    };
    // 0x100002 is 1048578, a multiple of 3, so only the limit rejects it: it exceeds 0xFFFFF, the
    // largest offset an id's low 20 bits can hold.
    const case_t cases[] = {
        {"index past the vertices", vertices, 3, indices, 6, nullptr, 0, "index 5 names vertex 3 of 3"},
        {"part of a triangle", vertices, 3, indices, 4, nullptr, 0, "4 indices are not whole triangles"},
        {"too many indices", vertices, 3, indices, 0x100002, nullptr, 0,
         "1048578 indices are not whole triangles within the limit"},
        {"no vertices", nullptr, 3, indices, 3, nullptr, 0, "an array is missing"},
        {"no indices", vertices, 3, nullptr, 3, nullptr, 0, "an array is missing"},
        {"no materials", vertices, 3, indices, 3, nullptr, 2, "an array is missing"},
        {"vertices fewer than indices need", vertices, 2, indices, 3, &material, 1, "index 2 names vertex 2 of 2"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier lines stay in the log, and two cases share a message, so the count taken before
        // each case shows that the failing call added a matching line.
        const size_t before = engine_log_matching(c.message).size();
        cd_geo_mesh_t mesh(1);
        EXPECT_FALSE(mesh.build_mesh(c.vertices, c.vertex_count, c.indices, c.index_count, c.materials,
                                     c.material_count, nullptr, 0));
        // A refused mesh is not counted.
        EXPECT_EQ(mesh.mesh_count(), 0u);
        EXPECT_GT(engine_log_matching(c.message).size(), before);
    }
}

TEST_F(cd_geo_mesh_test, build_order_and_mesh_limit_are_enforced)
{
    const vec3_t vertices[3] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    const uint16_t indices[3] = {0, 1, 2};
    // 0xFFF (4095) meshes are accepted; the 4096th is refused.
    cd_geo_mesh_t mesh(64);
    for (uint32_t m = 0; m < 0xFFF; ++m)
        ASSERT_TRUE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0)) << m;
    EXPECT_FALSE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(engine_log_has("<cd_geo_mesh_t> error: cannot build another mesh, mesh limit (0xfff) hit"));
    EXPECT_EQ(mesh.mesh_count(), 0xFFFu);

    mesh.build_end(0.0f, 8);
    ASSERT_NE(mesh.get_tree(nullptr), nullptr);
    // After build_end, the last mesh, number 0xFFE, still gives its triangle.
    EXPECT_EQ(fetch(mesh, mesh_id(0xFFE, 0), cd_item_t::request_vertices).vertex_count, 3);
    // build_end closes the build: another build_mesh needs build_begin first.
    EXPECT_FALSE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(engine_log_has("<cd_geo_mesh_t> error: cannot build mesh, missing build_begin"));

    // build_begin drops the built tree and reopens building.
    mesh.build_begin(0);
    EXPECT_FALSE(mesh.built());
    EXPECT_EQ(mesh.get_tree(nullptr), nullptr);
    EXPECT_TRUE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
}

TEST_F(cd_geo_mesh_test, a_full_mesh_array_that_cannot_grow_refuses_the_mesh)
{
    const vec3_t vertices[3] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    const uint16_t indices[3] = {0, 1, 2};
    cd_geo_mesh_t mesh(1);
    ASSERT_TRUE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
    // The test expects the second build_mesh to need an allocation, which mem_fail_after(1) makes
    // fail; the later success shows mem_fail_after(0) lifts the failure.
    mem_fail_after(1);
    EXPECT_FALSE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
    mem_fail_after(0);
    EXPECT_TRUE(engine_log_has("<cd_geo_mesh_t> error: cannot allocate enough memory for mesh"));
    // The refusal keeps the first mesh and leaves the count at one.
    EXPECT_EQ(mesh.mesh_count(), 1u);
    EXPECT_TRUE(mesh.build_mesh(vertices, 3, indices, 3, nullptr, 0, nullptr, 0));
}

TEST_F(cd_geo_mesh_test, bounds_carry_the_build_margins_and_an_empty_build_has_no_tree)
{
    const vec3_t vertices[3] = {{0, 0, 0}, {100, 0, 0}, {0, 50, 200}};
    cd_geo_mesh_t mesh(1);
    // Built with copy_vertices 1, so the mesh keeps its own vertices and can be rotated below.
    build_one_triangle(mesh, vertices, 1);
    // The leaf is widened by 1.0 and the local bounds by a further 0.5.
    const float low[3] = {0, 0, 0}, high[3] = {100, 50, 200};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(mesh.get_tree(nullptr)->bounds.minimum[axis], low[axis] - 1.0f);
        EXPECT_FLOAT_EQ(mesh.get_bounds()->bounds.minimum[axis], low[axis] - 1.5f);
        EXPECT_FLOAT_EQ(mesh.get_bounds()->bounds.maximum[axis], high[axis] + 1.5f);
    }
    EXPECT_EQ(mesh.get_sphere()->centre, vec3_t(50, 25, 100));
    // The sphere centre is the middle of the box (0..100, 0..50, 0..200); its radius is the
    // half-diagonal of that box widened by 1.5, sqrt(51.5² + 26.5² + 101.5²), about 116.86, plus
    // 1.0, about 117.86.
    EXPECT_FLOAT_EQ(mesh.get_sphere()->radius, std::sqrt(51.5f * 51.5f + 26.5f * 26.5f + 101.5f * 101.5f) + 1.0f);
    // A rotation refits tight: no margin at all.
    mesh.set_rotation(quat_t(0, 0, 0, 0));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(mesh.get_bounds()->bounds.minimum[axis], low[axis]);
        EXPECT_FLOAT_EQ(mesh.get_bounds()->bounds.maximum[axis], high[axis]);
    }

    // build_end with no mesh still marks the build done, but leaves no tree and an empty bound;
    // refit_node(nullptr) and a segment query must cope with that.
    cd_geo_mesh_t empty(1);
    empty.build_end(0.0f, 1);
    EXPECT_TRUE(empty.built());
    EXPECT_EQ(empty.get_tree(nullptr), nullptr);
    EXPECT_TRUE(empty.get_bounds()->bounds.empty());
    empty.refit_node(nullptr);
    EXPECT_TRUE(segment_query_ids(empty, {0, 0, 0}, {100, 100, 100}).empty());
}

TEST_F(cd_geo_mesh_test, a_rotated_copy_answers_in_its_own_frame_and_never_accumulates)
{
    triangle_soup_t soup(120, 1000.0f, 5);
    std::vector<vec3_t> source = soup.vertices;
    cd_geo_mesh_t mesh(2);
    // build_begin(1) makes the mesh copy the vertices, which the overwrite of source below relies
    // on.
    mesh.build_begin(1);
    ASSERT_TRUE(mesh.build_mesh(source.data(), static_cast<uint32_t>(source.size()), soup.indices.data(),
                                static_cast<uint32_t>(soup.indices.size()), nullptr, 0, nullptr, 0));
    mesh.build_end(0.0f, 2);
    // The caller may reuse its vertex array once the geometry copied it.
    std::fill(source.begin(), source.end(), vec3_t(9999, 9999, 9999));

    // A quarter turn about y is set twice, yet the check below expects a single quarter turn, so
    // each set_rotation starts from the built vertices rather than composing turns.
    quat_t turn;
    turn.set({0, 1, 0}, 90.0f);
    mesh.set_rotation(turn);
    mesh.set_rotation(turn);
    triangle_soup_t turned = soup;
    for (vec3_t& v : turned.vertices)
        v = turn.rotate(v);
    for (uint32_t t = 0; t < soup.triangle_count(); ++t) {
        const cd_item_t item = fetch(mesh, mesh_id(0, t), cd_item_t::request_vertices);
        ASSERT_EQ(item.vertex_count, 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_LT((*item.vertex[k] - turned.corner(t, k)).length(), 1e-2f) << t;
    }
    // The refitted tree finds exactly the turned triangles.
    for (uint32_t t = 0; t < turned.triangle_count(); t += 7) {
        const vec3_t centre = (turned.corner(t, 0) + turned.corner(t, 1) + turned.corner(t, 2)) / 3.0f;
        const vec3_t a = centre - vec3_t(30, 30, 30), b = centre + vec3_t(30, 30, 30);
        std::set<uint32_t> expected;
        for (uint32_t u = 0; u < turned.triangle_count(); ++u)
            if (turned.bounds(u).overlaps_by_axis(cd_bounds_make_box(a, b)))
                expected.insert(mesh_id(0, u));
        EXPECT_EQ(box_query_ids(mesh, a, b), expected) << t;
        EXPECT_TRUE(expected.count(mesh_id(0, t)));
    }

    // With quat_t(0, 0, 0, 0), every corner must equal the original exactly, so the vertices come
    // back from the unrotated data and not by rotating back.
    mesh.set_rotation(quat_t(0, 0, 0, 0));
    for (uint32_t t = 0; t < soup.triangle_count(); ++t) {
        const cd_item_t item = fetch(mesh, mesh_id(0, t), cd_item_t::request_vertices);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(*item.vertex[k], soup.corner(t, k)) << t;
    }
}

TEST_F(cd_geo_mesh_test, a_mesh_that_refers_to_the_callers_vertices_refuses_a_rotation)
{
    const vec3_t vertices[3] = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    cd_geo_mesh_t mesh(1);
    // copy_vertices 0: the mesh points into the caller's vertices.
    build_one_triangle(mesh, vertices, 0);
    const cd_bounds_t before = mesh.get_bounds()->bounds;
    quat_t turn;
    turn.set({0, 1, 0}, 90.0f);
    // The rotation is refused with a warning; the item still points at the caller's unchanged
    // array, and the bounds are not refitted.
    mesh.set_rotation(turn);
    EXPECT_TRUE(engine_log_has("<cd_geo_mesh_t> WARNING: cd_geo_mesh_t collision data rotation not supported"));
    const cd_item_t item = fetch(mesh, 0, cd_item_t::request_vertices);
    EXPECT_EQ(item.vertex[1], &vertices[1]);
    EXPECT_EQ(*item.vertex[1], vec3_t(100, 0, 0));
    EXPECT_EQ(mesh.get_bounds()->bounds.maximum[0], before.maximum[0]);
}

}  // namespace
