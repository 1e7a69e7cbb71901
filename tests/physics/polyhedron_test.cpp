/*
 * Tests cd_polyhedron_t, both as built for a box geometry and as built by hand from a vertex array
 * and lists of face indices. The checks cover counts of vertices, edges and faces, and that faces
 * sharing an edge reuse it. They also check that face planes point outward, that the planes stored
 * with edges bound the regions they should, and that prepare refreshes positions, cones and rings
 * from the vertex array. Bad index lists must be refused with a log line and leave earlier faces
 * intact. leaving_vertex recovers a face's corners from its ring entries by the direction of each
 * edge.
 */
#include "physics/polyhedron.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_testing/engine_test.h"
#include "physics/cd_geo_box.h"

namespace {

using polyhedron_test = engine_test_t;

// The vertex a face's ring leaves from at `entry`: the ring runs head to tail through an edge of which
// the face is face 0.
const vec3_t& leaving_vertex(const cd_polyhedron_t& poly, const cd_poly_face_t& face, const cd_ring_entry_t& entry)
{
    const cd_poly_edge_t& edge = poly.edge(entry.edge);
    // For face 0 of an edge the ring leaves from the head, and for face 1 from the tail, so
    // walking a ring yields each corner of the face.
    return edge.face0 == poly.index_of(face) ? poly.head_position(edge) : poly.tail_position(edge);
}

TEST_F(polyhedron_test, box_has_8_vertices_12_shared_edges_and_6_outward_faces)
{
    cd_geo_box_t box({200, 100, 400}, nullptr, -1, -1);
    const cd_polyhedron_t& poly = *box.get_polyhedron();
    EXPECT_EQ(poly.vertices().size(), 8u);
    EXPECT_EQ(poly.edges().size(), 12u);
    ASSERT_EQ(poly.faces().size(), 6u);
    for (const cd_poly_vertex_t& vertex : poly.vertices()) {
        EXPECT_EQ(poly.type_of(&vertex), cd_feature_t::type_vertex);
        // Each corner of a box meets three edges.
        EXPECT_EQ(poly.cone(vertex).size(), 3u);
    }
    for (const cd_poly_edge_t& edge : poly.edges()) {
        EXPECT_EQ(poly.type_of(&edge), cd_feature_t::type_edge);
        ASSERT_NE(edge.face0, cd_poly_none);
        ASSERT_NE(edge.face1, cd_poly_none);
        EXPECT_NE(edge.face0, edge.face1);
        EXPECT_FLOAT_EQ(edge.direction.length(), 1.0f);
        // The Voronoi planes at the ends hold the edge between them.
        const float length = poly.edge_vector(edge).length();
        // The tail plane is zero at the tail, so evaluating it at the head gives the edge's
        // length; the head plane works the same way at the tail.
        EXPECT_FLOAT_EQ(edge.tail_plane().xyz().dot(poly.head_position(edge)) + edge.tail_plane().w, length);
        EXPECT_FLOAT_EQ(edge.head_plane().xyz().dot(poly.tail_position(edge)) + edge.head_plane().w, length);
    }
    for (const cd_poly_face_t& face : poly.faces()) {
        EXPECT_EQ(poly.type_of(&face), cd_feature_t::type_face);
        EXPECT_EQ(face.vertex_count, 4);
        ASSERT_EQ(poly.ring(face).size(), 4u);
        // Outward: the centre lies behind the plane, every corner of the face on it.
        EXPECT_LT(face.plane.w, 0.0f);
        EXPECT_FLOAT_EQ(face.plane.xyz().length(), 1.0f);
        for (const cd_ring_entry_t& entry : poly.ring(face))
            EXPECT_FLOAT_EQ(face.plane.xyz().dot(leaving_vertex(poly, face, entry)) + face.plane.w, 0.0f);
    }
    // The first face (0, 3, 2, 1) is the bottom one.
    EXPECT_EQ(poly.faces().front().plane, vec4_t(0, -1, 0, -50));
}

TEST_F(polyhedron_test, face_planes_of_an_edge_face_away_from_both_faces_into_its_region)
{
    cd_geo_box_t box({2, 2, 2}, nullptr, -1, -1);
    const cd_polyhedron_t& poly = *box.get_polyhedron();
    for (const cd_poly_edge_t& edge : poly.edges()) {
        // Each face's interior lies behind that face's plane of the edge; the edge's region in front.
        for (const cd_poly_index_t face : {edge.face0, edge.face1}) {
            vec3_t centre;
            for (const cd_ring_entry_t& entry : poly.ring(poly.face(face)))
                centre += leaving_vertex(poly, poly.face(face), entry) * 0.25f;
            const vec4_t& plane = face == edge.face0 ? edge.face0_plane : edge.face1_plane;
            // On the box of edge 2, each face centre lies 1 unit from the edge, so it must sit
            // clearly behind that face's edge plane, by more than 0.5.
            EXPECT_LT(plane.xyz().dot(centre) + plane.w, -0.5f);
        }
    }
}

TEST_F(polyhedron_test, building_the_same_faces_twice_reuses_the_edges)
{
    const vec3_t corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int faces[12] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    cd_polyhedron_t poly;
    poly.set_vertices(corners, 4);
    // Four triangles of a tetrahedron make six edges.
    ASSERT_TRUE(poly.build_faces(faces, 3, 4));
    EXPECT_EQ(poly.edges().size(), 6u);
    // A second build adds four faces but finds every edge already present.
    ASSERT_TRUE(poly.build_faces(faces, 3, 4));
    EXPECT_EQ(poly.edges().size(), 6u);
    EXPECT_EQ(poly.vertices().size(), 4u);
    EXPECT_EQ(poly.faces().size(), 8u);
    poly.clear();
    EXPECT_TRUE(poly.faces().empty());
    EXPECT_TRUE(poly.edges().empty());
}

TEST_F(polyhedron_test, triangle_seen_from_both_sides_shares_its_three_edges)
{
    const vec3_t corners[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    const int faces[6] = {0, 1, 2, 0, 2, 1};
    cd_polyhedron_t poly;
    poly.set_vertices(corners, 3);
    ASSERT_TRUE(poly.build_faces(faces, 3, 2));
    poly.prepare();
    EXPECT_EQ(poly.edges().size(), 3u);
    // The two windings give opposite normals.
    EXPECT_EQ(poly.faces()[0].plane.xyz(), -poly.faces()[1].plane.xyz());
}

TEST_F(polyhedron_test, vertices_cones_and_rings_carry_the_positions_and_planes_last_prepared)
{
    vec3_t corners[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    const int faces[12] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    cd_polyhedron_t poly;
    poly.set_vertices(corners, 4);
    ASSERT_TRUE(poly.build_faces(faces, 3, 4));
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        // set_vertices keeps reading the caller's array, so moving corner 3 and preparing again
        // must show up in the prepared positions and planes.
        if (moved)
            corners[3] = {2, 3, 20};
        poly.prepare();
        for (size_t v = 0; v < poly.vertices().size(); ++v) {
            const cd_poly_vertex_t& vertex = poly.vertices()[v];
            EXPECT_EQ(vertex.prepared_position, corners[v]);
            EXPECT_EQ(poly.cone(vertex).size(), 3u);
            for (const cd_cone_entry_t& entry : poly.cone(vertex)) {
                const cd_poly_edge_t& edge = poly.edge(entry.edge);
                // A vertex's cone entry carries the plane at that vertex's end of the edge and
                // names the edge's other end.
                EXPECT_EQ(entry.plane, &poly.vertex(edge.tail) == &vertex ? edge.tail_plane() : edge.head_plane());
                EXPECT_EQ(&poly.vertex(entry.other_end),
                          &poly.vertex(edge.tail) == &vertex ? &poly.vertex(edge.head) : &poly.vertex(edge.tail));
            }
        }
        for (const cd_poly_face_t& face : poly.faces())
            for (const cd_ring_entry_t& entry : poly.ring(face)) {
                const cd_poly_edge_t& edge = poly.edge(entry.edge);
                // A ring entry carries the plane that the edge stores for this face.
                EXPECT_EQ(entry.plane, edge.face0 == poly.index_of(face) ? edge.face0_plane : edge.face1_plane);
                EXPECT_FLOAT_EQ(face.plane.xyz().dot(leaving_vertex(poly, face, entry)) + face.plane.w, 0.0f);
            }
    }
}

TEST_F(polyhedron_test, vertex_index_outside_the_array_is_refused)
{
    const vec3_t corners[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    const int faces[3] = {0, 1, 3};
    cd_polyhedron_t poly;
    poly.set_vertices(corners, 3);
    // Index 3 is past the last of 3 vertices, so the only face is refused and none is kept.
    EXPECT_FALSE(poly.build_faces(faces, 3, 1));
    EXPECT_TRUE(poly.faces().empty());
    EXPECT_EQ(engine_log_matching("face 0 names vertex 3 of 3").size(), 1u);
}

TEST_F(polyhedron_test, face_with_more_edges_than_an_index_can_name_is_refused)
{
    // One ring of 40000 corners would make 40000 edges and 80000 cone entries.
    constexpr int corners = 40000;
    std::vector<vec3_t> points(corners);
    std::vector<int> ring(corners);
    for (int i = 0; i < corners; ++i) {
        points[static_cast<size_t>(i)] = {static_cast<float>(i), 0, 0};
        ring[static_cast<size_t>(i)] = i;
    }
    const int triangle[3] = {0, 1, 2};
    cd_polyhedron_t poly;
    poly.set_vertices(points.data(), corners);
    ASSERT_TRUE(poly.build_faces(triangle, 3, 1));
    // The ring would need more than 65535 features, so it is refused and logged.
    EXPECT_FALSE(poly.build_faces(ring.data(), corners, 1));
    EXPECT_EQ(engine_log_matching("face 0 makes more than 65535 features").size(), 1u);
    // The face built before stays whole.
    EXPECT_EQ(poly.faces().size(), 1u);
    EXPECT_EQ(poly.edges().size(), 3u);
    // Vertex 0 still has only the triangle's two edges in its cone.
    EXPECT_EQ(poly.cone(poly.vertices().front()).size(), 2u);
}

}  // namespace
