/*
 * Builds and lays out a convex solid's feature graph. build_faces copies the packed block into
 * vectors and appends faces. Vertices are shared by their address in the caller's array, and edges
 * by their pair of ends. The cone runs are then rebuilt and everything is packed back. prepare
 * must follow building, and it reads positions through the kept source pointers. It fills face
 * planes, edge directions and Voronoi planes, then copies those planes into the cone and ring
 * entries. pack keeps the same block whenever the total size is unchanged.
 */
#include "physics/polyhedron.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/geometry.h"
#include "engine/log.h"

// A null array binds a count of 0, so build_faces then rejects every index.
void cd_polyhedron_t::set_vertices(const vec3_t* vertices, uint32_t count)
{
    vertex_array_ = vertices;
    vertex_count_ = vertices ? count : 0;
}

bool cd_polyhedron_t::build_faces(const int* table, uint16_t per_face, uint16_t face_count)
{
    // A null table is an error only when there is something to read.
    if (!table && face_count && per_face) {
        error("cd_polyhedron_t: no face table");
        return false;
    }
    // New faces are appended to those already built.
    arrays_t arrays = unpacked();
    bool built = true;
    for (uint16_t f = 0; f < face_count && built; ++f) {
        const int* const ring = table + static_cast<size_t>(f) * per_face;
        for (uint16_t i = 0; i < per_face && built; ++i)
            if (ring[i] < 0 || static_cast<uint32_t>(ring[i]) >= vertex_count_) {
                error("cd_polyhedron_t: face %u names vertex %d of %u", f, ring[i], vertex_count_);
                built = false;
            }
        // Each ring step makes at most one edge, and every edge two cone entries.
        if (built && (arrays.faces.size() + 1 > most_entries || arrays.rings.size() + per_face > most_entries ||
                      2 * (arrays.edges.size() + per_face) > most_entries)) {
            error("cd_polyhedron_t: face %u makes more than %u features", f, most_entries);
            built = false;
        }
        if (!built)
            break;
        const auto face_index = static_cast<cd_poly_index_t>(arrays.faces.size());
        cd_poly_face_t& face = arrays.faces.emplace_back();
        face.vertex_count = per_face;
        face.ring_first = static_cast<cd_poly_index_t>(arrays.rings.size());
        // Step i joins ring[i] to the next index, wrapping at the end. For per_face 3 that gives
        // the pairs (0,1), (1,2) and (2,0).
        for (uint16_t i = 0; i < per_face; ++i) {
            const vec3_t* const a = vertex_array_ + ring[i];
            const vec3_t* const b = vertex_array_ + ring[(i + 1) % per_face];
            ring_step_t step{};
            cd_ring_entry_t entry{};
            // find_edge makes missing vertex records too, so step.vertex always finds the record
            // for a.
            entry.edge = find_edge(arrays, a, b, face_index, step.face0_side);
            step.vertex = find_vertex(arrays, a);
            arrays.rings.push_back(entry);
            arrays.steps.push_back(step);
        }
    }
    // Cones are laid out once, after all faces, because each vertex's edge count is only known
    // then.
    arrays.cones.resize(2 * arrays.edges.size());
    lay_out_cones(arrays.vertices, arrays.edges, arrays.cones);
    // Packing also runs after a failure, so the faces before the bad one are kept.
    pack(arrays);
    return built;
}

// The cone array holds two entries per edge. sources matches vertices one for one, and steps
// matches rings one for one.
cd_polyhedron_t::arrays_t cd_polyhedron_t::unpacked() const
{
    arrays_t arrays;
    arrays.vertices.assign(packed_.vertices, packed_.vertices + packed_.vertex_count);
    arrays.edges.assign(packed_.edges, packed_.edges + packed_.edge_count);
    arrays.faces.assign(packed_.faces, packed_.faces + packed_.face_count);
    arrays.cones.assign(packed_.cones, packed_.cones + 2 * packed_.edge_count);
    arrays.rings.assign(packed_.rings, packed_.rings + packed_.ring_count);
    arrays.sources.assign(packed_.sources, packed_.sources + packed_.vertex_count);
    arrays.steps.assign(packed_.steps, packed_.steps + packed_.ring_count);
    return arrays;
}

// Vertices are matched by address, not by value. Two equal positions at different places in the
// caller's array become two vertices. The search is linear.
cd_poly_index_t cd_polyhedron_t::find_vertex(arrays_t& arrays, const vec3_t* position)
{
    const auto found = std::find(arrays.sources.begin(), arrays.sources.end(), position);
    if (found != arrays.sources.end())
        return static_cast<cd_poly_index_t>(found - arrays.sources.begin());
    // The new record's position stays empty until prepare copies it through sources.
    arrays.vertices.emplace_back();
    arrays.sources.push_back(position);
    return static_cast<cd_poly_index_t>(arrays.vertices.size() - 1);
}

// A step running the same way as an existing edge sets face1, and one running the reverse way sets
// face0. A new edge takes a as tail and b as head, with this face as face1. The search over edges
// is linear.
cd_poly_index_t cd_polyhedron_t::find_edge(arrays_t& arrays, const vec3_t* a, const vec3_t* b, cd_poly_index_t face,
                                           bool& face0_side_out)
{
    const cd_poly_index_t va = find_vertex(arrays, a);
    const cd_poly_index_t vb = find_vertex(arrays, b);
    for (size_t e = 0; e < arrays.edges.size(); ++e) {
        cd_poly_edge_t& edge = arrays.edges[e];
        if (edge.tail == va && edge.head == vb) {
            edge.face1 = face;
            face0_side_out = false;
            return static_cast<cd_poly_index_t>(e);
        }
        if (edge.tail == vb && edge.head == va) {
            edge.face0 = face;
            face0_side_out = true;
            return static_cast<cd_poly_index_t>(e);
        }
    }
    cd_poly_edge_t& edge = arrays.edges.emplace_back();
    edge.tail = va;
    edge.head = vb;
    edge.face1 = face;
    face0_side_out = false;
    return static_cast<cd_poly_index_t>(arrays.edges.size() - 1);
}

// A counting sort. First each vertex's edges are counted, then running sums give each vertex its
// cone_first, then the counts are zeroed and refilled as the entries are placed. For example,
// counts 3, 2, 3 give cone_first 0, 3, 5.
void cd_polyhedron_t::lay_out_cones(std::span<cd_poly_vertex_t> vertices, std::span<const cd_poly_edge_t> edges,
                                    std::span<cd_cone_entry_t> cones)
{
    for (cd_poly_vertex_t& vertex : vertices)
        vertex.cone_count = 0;
    for (const cd_poly_edge_t& edge : edges) {
        ++vertices[edge.tail].cone_count;
        ++vertices[edge.head].cone_count;
    }
    cd_poly_index_t first = 0;
    for (cd_poly_vertex_t& vertex : vertices) {
        vertex.cone_first = first;
        first = static_cast<cd_poly_index_t>(first + vertex.cone_count);
        vertex.cone_count = 0;
    }
    // Each vertex's edges in the order they were made, the tail's entry before the head's.
    for (size_t e = 0; e < edges.size(); ++e) {
        const cd_poly_edge_t& edge = edges[e];
        const auto index = static_cast<cd_poly_index_t>(e);
        cd_poly_vertex_t& tail = vertices[edge.tail];
        // The tail's entry carries the tail plane and names the head as the other end, and the
        // head's entry the reverse.
        cones[tail.cone_first + tail.cone_count++] = {edge.tail_plane(), index, edge.head};
        cd_poly_vertex_t& head = vertices[edge.head];
        cones[head.cone_first + head.cone_count++] = {edge.head_plane(), index, edge.tail};
    }
}

void cd_polyhedron_t::prepare()
{
    const std::span<cd_poly_vertex_t> vertices{packed_.vertices, packed_.vertex_count};
    const std::span<cd_poly_edge_t> edges{packed_.edges, packed_.edge_count};
    const std::span<cd_poly_face_t> faces{packed_.faces, packed_.face_count};
    // Positions are copied from the caller's array, so prepare must run again whenever those
    // positions change.
    for (size_t v = 0; v < vertices.size(); ++v)
        vertices[v].prepared_position = *packed_.sources[v];
    for (cd_poly_face_t& face : faces) {
        // A face with fewer than 3 vertices keeps a zero plane.
        face.plane = vec4_t();
        const int n = face.vertex_count;
        if (n < 3)
            continue;
        // Picks three spread-out ring vertices. For n=4: third = lround(1.33) = 1 and two_thirds =
        // lround(2.67) % 4 = 3, so ring steps 0, 3, 1 are used. For n=3 they are 0, 2, 1.
        const int third = static_cast<int>(std::lround(static_cast<float>(n) * 0.33333334f));
        const int two_thirds = static_cast<int>(std::lround(static_cast<float>(2 * n) * 0.33333334f)) % n;
        const ring_step_t* const ring = packed_.steps + face.ring_first;
        // Rings run clockwise seen from outside; this order makes the normal point outwards.
        points_compute_equation(vertices[ring[0].vertex].prepared_position,
                                vertices[ring[two_thirds].vertex].prepared_position,
                                vertices[ring[third].vertex].prepared_position, 0.0f, face.plane);
    }
    for (cd_poly_edge_t& edge : edges) {
        const vec3_t& tail = vertices[edge.tail].prepared_position;
        const vec3_t& head = vertices[edge.head].prepared_position;
        const vec3_t vector = head - tail;
        const float length = vector.length();
        // A zero-length edge gets a zero direction instead of dividing by 0.
        edge.direction = length > 0.0f ? vector / length : vec3_t();
        edge.tail_offset = construct_equation(tail, edge.direction).w;
        edge.head_offset = construct_equation(head, -edge.direction).w;
        edge.face0_plane = vec4_t();
        edge.face1_plane = vec4_t();
        // Only sides that have a face get a plane, and the other side stays zero. This relies on
        // the face planes computed in the loop above.
        if (edge.face1 != cd_poly_none)
            compute_equation(tail, faces[edge.face1].plane.xyz(), edge.direction, 0.0f, edge.face1_plane);
        if (edge.face0 != cd_poly_none)
            compute_equation(tail, edge.direction, faces[edge.face0].plane.xyz(), 0.0f, edge.face0_plane);
    }
    // The cone and ring entries carry copies of the planes they stand for.
    lay_out_cones(vertices, edges, {packed_.cones, 2 * edges.size()});
    // Each ring entry copies the plane for its face's side, using the face0_side recorded while
    // building.
    for (size_t r = 0; r < packed_.ring_count; ++r) {
        const cd_poly_edge_t& edge = edges[packed_.rings[r].edge];
        packed_.rings[r].plane = packed_.steps[r].face0_side ? edge.face0_plane : edge.face1_plane;
    }
}

// Empties the graph but keeps the vertex array binding. With size 0 and an existing block, pack
// reuses that block.
void cd_polyhedron_t::clear() { pack({}); }

namespace {

// Where an array of `count` records of `record_t` starts in a block, after the ones placed before.
template <typename record_t> size_t place(size_t& end, size_t count)
{
    // Rounds end up to the record's alignment. For example, end 10 with alignment 16 gives start
    // 16, and end moves past count records.
    const size_t start = (end + alignof(record_t) - 1) / alignof(record_t) * alignof(record_t);
    end = start + sizeof(record_t) * count;
    return start;
}

// Copies `from` into the block at `offset`, answering the copy.
template <typename record_t> record_t* copy_into(std::byte* block, size_t offset, const std::vector<record_t>& from)
{
    // Constructs the copies in the raw bytes, and std::launder gives a pointer usable as those new
    // objects.
    auto* const at = reinterpret_cast<record_t*>(block + offset);
    std::uninitialized_copy(from.begin(), from.end(), at);
    return std::launder(at);
}

}  // namespace

// Frees with the same alignment the block was allocated with in pack.
void cd_polyhedron_t::packed_t::free_block_t::operator()(std::byte* block) const
{
    operator delete[](block, std::align_val_t{alignof(cd_poly_edge_t)});
}

void cd_polyhedron_t::pack(const arrays_t& arrays)
{
    size_t end = 0;
    const size_t vertices_at = place<cd_poly_vertex_t>(end, arrays.vertices.size());
    const size_t edges_at = place<cd_poly_edge_t>(end, arrays.edges.size());
    const size_t faces_at = place<cd_poly_face_t>(end, arrays.faces.size());
    const size_t cones_at = place<cd_cone_entry_t>(end, arrays.cones.size());
    const size_t rings_at = place<cd_ring_entry_t>(end, arrays.rings.size());
    const size_t sources_at = place<const vec3_t*>(end, arrays.sources.size());
    const size_t steps_at = place<ring_step_t>(end, arrays.steps.size());
    // A new block only when the total size changes or there is none yet. Otherwise the addresses
    // of all records stay the same.
    if (end != packed_.size || !packed_.block) {
        // Aligned for the edge records, so each lies in one cache line.
        packed_.block.reset(new (std::align_val_t{alignof(cd_poly_edge_t)}) std::byte[end ? end : 1]);
        packed_.size = end;
    }
    std::byte* const block = packed_.block.get();
    packed_.vertices = copy_into(block, vertices_at, arrays.vertices);
    packed_.edges = copy_into(block, edges_at, arrays.edges);
    packed_.faces = copy_into(block, faces_at, arrays.faces);
    packed_.cones = copy_into(block, cones_at, arrays.cones);
    packed_.rings = copy_into(block, rings_at, arrays.rings);
    packed_.sources = copy_into(block, sources_at, arrays.sources);
    packed_.steps = copy_into(block, steps_at, arrays.steps);
    // Counts are stored in 16 bits. The limits in build_faces keep them below cd_poly_none.
    packed_.vertex_count = static_cast<uint16_t>(arrays.vertices.size());
    packed_.edge_count = static_cast<uint16_t>(arrays.edges.size());
    packed_.face_count = static_cast<uint16_t>(arrays.faces.size());
    packed_.ring_count = static_cast<uint16_t>(arrays.rings.size());
}
