#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/vec.h"

// The feature graph of a convex solid for the closest-feature test: vertices, edges and faces, each
// with the planes that bound its Voronoi region. Built over a vertex array that the caller owns and
// a table of faces given as rings of vertex indices, then prepared (planes and directions).
//
// The graph is laid out for walks over many solids whose records are not in the caches: each kind of
// feature lives in one array of its own, features name each other by their small index in that array,
// and a vertex's cone and a face's ring are runs of one shared entry array that carry their Voronoi
// planes with them, so testing a point against a feature's region reads one short run of memory. The
// records hold only what the walks read, and the five arrays lie together in one block per polyhedron
// (followed by what only preparing reads), so a walk over a solid touches few cache lines and memory
// pages.

// Index of a feature in its polyhedron's array of that kind, or of an entry in its cone or ring array.
using cd_poly_index_t = uint16_t;
// No feature (an edge that only one face runs through).
constexpr cd_poly_index_t cd_poly_none = 0xffff;

// What every feature record is, so a walk can hold any of them. A record carries no type: the array
// it lies in tells its kind (cd_polyhedron_t::type_of), which keeps the records small.
struct cd_feature_t {
    // Feature types.
    enum type_t : uint32_t { type_vertex = 1, type_edge = 2, type_face = 3 };
};

// An edge at a vertex, with the edge's plane at that vertex and the edge's other end, so a walk that
// looks along the edge finds that vertex without reading the edge.
struct cd_cone_entry_t {
    vec4_t plane;
    cd_poly_index_t edge;
    cd_poly_index_t other_end;
};

// A vertex: its position as the graph was last prepared (a copy of the caller's array) and its cone
// (the edges that meet there, a run of the cone array).
struct cd_poly_vertex_t : cd_feature_t {
    vec3_t prepared_position;
    cd_poly_index_t cone_first = 0;
    uint16_t cone_count = 0;
};

// An edge between two vertices, shared by the two faces whose rings run through it in opposite ways.
// Its region is closed at the ends by the plane through the tail with normal the direction and the
// plane through the head with normal minus the direction; only their offsets are kept. The record
// fills one cache line, where the block's alignment puts it: an edge's step reads it whole.
struct alignas(64) cd_poly_edge_t : cd_feature_t {
    cd_poly_index_t tail = cd_poly_none;
    cd_poly_index_t head = cd_poly_none;
    // The face whose ring runs from head to tail, and the one whose ring runs from tail to head.
    cd_poly_index_t face0 = cd_poly_none;
    cd_poly_index_t face1 = cd_poly_none;
    // The unit vector of head - tail (zero for a zero-length edge).
    vec3_t direction;
    // The end planes' offsets: -direction . tail and direction . head.
    float tail_offset = 0.0f;
    float head_offset = 0.0f;
    // Through the edge with normal direction x (normal of face 0), and (normal of face 1) x direction.
    vec4_t face0_plane;
    vec4_t face1_plane;

    // The plane through the tail, and the one through the head.
    vec4_t tail_plane() const { return {direction, tail_offset}; }
    vec4_t head_plane() const { return {-direction, head_offset}; }
};

// One step of a face's ring: that edge's plane for this face (a copy of the edge's face 0 or face 1
// plane) and the edge.
struct cd_ring_entry_t {
    vec4_t plane;
    cd_poly_index_t edge;
};

// A face: its ring of edges (a run of the ring array, as long as its vertex count) and its plane
// (outward normal, distance).
struct cd_poly_face_t : cd_feature_t {
    uint16_t vertex_count = 0;
    cd_poly_index_t ring_first = 0;
    vec4_t plane;
};

// A convex polyhedron as a feature graph.
class cd_polyhedron_t {
public:
    // Most features of one kind, and most entries in the cone or the ring array.
    static constexpr uint32_t most_entries = cd_poly_none;

    cd_polyhedron_t() = default;
    cd_polyhedron_t(const cd_polyhedron_t&) = delete;
    cd_polyhedron_t& operator=(const cd_polyhedron_t&) = delete;

    // Binds the shared vertex array of `count` positions (owned by the caller).
    void set_vertices(const vec3_t* vertices, uint32_t count);
    // Appends `face_count` faces of `per_face` vertex indices each, read from `table`; the edges are
    // found or made so each is shared. False, with an error, on an index outside the vertex array or
    // a face that would make more features than an index can name (the faces before the bad one stay).
    bool build_faces(const int* table, uint16_t per_face, uint16_t face_count);
    // Copies the vertex positions and computes from them the face planes, the edge directions and the
    // Voronoi planes.
    void prepare();
    // Empties all lists.
    void clear();

    std::span<const cd_poly_vertex_t> vertices() const { return {packed_.vertices, packed_.vertex_count}; }
    std::span<const cd_poly_edge_t> edges() const { return {packed_.edges, packed_.edge_count}; }
    std::span<const cd_poly_face_t> faces() const { return {packed_.faces, packed_.face_count}; }

    // The type of one of this polyhedron's features, told by the array it lies in.
    cd_feature_t::type_t type_of(const cd_feature_t* feature) const
    {
        const auto at = reinterpret_cast<uintptr_t>(feature);
        if (at < reinterpret_cast<uintptr_t>(packed_.edges))
            return cd_feature_t::type_vertex;
        return at < reinterpret_cast<uintptr_t>(packed_.faces) ? cd_feature_t::type_edge : cd_feature_t::type_face;
    }

    // Whether `feature` is one of this polyhedron's features.
    bool holds(const cd_feature_t* feature) const
    {
        const auto at = reinterpret_cast<uintptr_t>(feature);
        return at >= reinterpret_cast<uintptr_t>(packed_.vertices) &&
               at < reinterpret_cast<uintptr_t>(packed_.faces + packed_.face_count);
    }

    // The feature at an index; the index must name one.
    const cd_poly_vertex_t& vertex(cd_poly_index_t index) const { return packed_.vertices[index]; }
    const cd_poly_edge_t& edge(cd_poly_index_t index) const { return packed_.edges[index]; }
    const cd_poly_face_t& face(cd_poly_index_t index) const { return packed_.faces[index]; }
    // The face at an index, or null for none.
    const cd_poly_face_t* face_if_any(cd_poly_index_t index) const
    {
        return index == cd_poly_none ? nullptr : &packed_.faces[index];
    }
    // The index of one of this polyhedron's faces.
    cd_poly_index_t index_of(const cd_poly_face_t& face) const
    {
        return static_cast<cd_poly_index_t>(&face - packed_.faces);
    }

    // The edges at a vertex, each with its plane there.
    std::span<const cd_cone_entry_t> cone(const cd_poly_vertex_t& vertex) const
    {
        return {packed_.cones + vertex.cone_first, vertex.cone_count};
    }
    // The steps of a face's ring, in ring order.
    std::span<const cd_ring_entry_t> ring(const cd_poly_face_t& face) const
    {
        return {packed_.rings + face.ring_first, face.vertex_count};
    }

    // An edge's end positions and head - tail, as last prepared.
    const vec3_t& tail_position(const cd_poly_edge_t& edge) const { return vertex(edge.tail).prepared_position; }
    const vec3_t& head_position(const cd_poly_edge_t& edge) const { return vertex(edge.head).prepared_position; }
    vec3_t edge_vector(const cd_poly_edge_t& edge) const { return head_position(edge) - tail_position(edge); }

private:
    // What only building and preparing read of a ring entry: the vertex the ring leaves from there, and
    // whether its plane is the edge's face 0 plane (else its face 1 plane).
    struct ring_step_t {
        cd_poly_index_t vertex;
        bool face0_side;
    };

    // The polyhedron's arrays, one after another in one block: the five the walks read (vertices,
    // edges, faces, cone entries, ring entries), then what only preparing reads (each vertex's place in
    // the caller's array, each ring entry's step). The block is all the polyhedron keeps, so the blocks
    // of polyhedra made one after another lie close together. First in the object, so a walk finds
    // the arrays in one read.
    struct packed_t {
        cd_poly_vertex_t* vertices = nullptr;
        cd_poly_edge_t* edges = nullptr;
        cd_poly_face_t* faces = nullptr;
        cd_cone_entry_t* cones = nullptr;
        cd_ring_entry_t* rings = nullptr;
        const vec3_t** sources = nullptr;
        ring_step_t* steps = nullptr;
        uint16_t vertex_count = 0;
        uint16_t edge_count = 0;
        uint16_t face_count = 0;
        uint16_t ring_count = 0;
        // Frees a block made with the edge records' alignment.
        struct free_block_t {
            void operator()(std::byte* block) const;
        };
        std::unique_ptr<std::byte[], free_block_t> block;
        size_t size = 0;
    };
    packed_t packed_;

    // The same arrays while faces are added: taken out of the block, grown, and laid back into it.
    struct arrays_t {
        std::vector<cd_poly_vertex_t> vertices;
        std::vector<cd_poly_edge_t> edges;
        std::vector<cd_poly_face_t> faces;
        std::vector<cd_cone_entry_t> cones;
        std::vector<cd_ring_entry_t> rings;
        std::vector<const vec3_t*> sources;
        std::vector<ring_step_t> steps;
    };

    // The arrays of the block, as growable copies.
    arrays_t unpacked() const;
    // The index of the record of `position` (a place in the caller's array), made on first use.
    static cd_poly_index_t find_vertex(arrays_t& arrays, const vec3_t* position);
    // The edge between the vertices at places a and b (made when missing) with face `face` recorded
    // on the side its ring runs; `face0_side_out` says which side that is.
    static cd_poly_index_t find_edge(arrays_t& arrays, const vec3_t* a, const vec3_t* b, cd_poly_index_t face,
                                     bool& face0_side_out);
    // Lays out every vertex's cone as one run of `cones` (two entries an edge), in the order its edges
    // were made, with the edges' planes at that vertex.
    static void lay_out_cones(std::span<cd_poly_vertex_t> vertices, std::span<const cd_poly_edge_t> edges,
                              std::span<cd_cone_entry_t> cones);
    // Copies the arrays into the block, keeping the block (and so every feature's address) when their
    // sizes have not changed.
    void pack(const arrays_t& arrays);

    const vec3_t* vertex_array_ = nullptr;
    uint32_t vertex_count_ = 0;
};
