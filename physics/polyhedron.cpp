#include "physics/polyhedron.h"

#include <cmath>
#include <memory>
#include <new>

#include "engine/geometry.h"
#include "engine/log.h"

void cd_polyhedron_t::set_vertices(const vec3_t* vertices, uint32_t count)
{
    vertex_array_ = vertices;
    vertex_count_ = vertices ? count : 0;
}

bool cd_polyhedron_t::build_faces(const int* table, uint16_t per_face, uint16_t face_count)
{
    if (!table && face_count && per_face) {
        error("cd_polyhedron_t: no face table");
        return false;
    }
    bool built = true;
    for (uint16_t f = 0; f < face_count && built; ++f) {
        const int* const ring = table + static_cast<size_t>(f) * per_face;
        for (uint16_t i = 0; i < per_face && built; ++i)
            if (ring[i] < 0 || static_cast<uint32_t>(ring[i]) >= vertex_count_) {
                error("cd_polyhedron_t: face %u names vertex %d of %u", f, ring[i], vertex_count_);
                built = false;
            }
        // Each ring step makes at most one edge, and every edge two cone entries.
        if (built && (faces_.size() + 1 > most_entries || rings_.size() + per_face > most_entries ||
                      2 * (edges_.size() + per_face) > most_entries)) {
            error("cd_polyhedron_t: face %u makes more than %u features", f, most_entries);
            built = false;
        }
        if (!built)
            break;
        const auto face_index = static_cast<cd_poly_index_t>(faces_.size());
        cd_poly_face_t& face = faces_.emplace_back();
        face.vertex_count = per_face;
        face.ring_first = static_cast<cd_poly_index_t>(rings_.size());
        for (uint16_t i = 0; i < per_face; ++i) {
            const int a = ring[i];
            const int b = ring[(i + 1) % per_face];
            ring_step_t step{};
            cd_ring_entry_t entry{};
            entry.edge = find_edge(a, b, face_index, step.face0_side);
            step.vertex = find_vertex(a);
            rings_.push_back(entry);
            ring_steps_.push_back(step);
        }
    }
    lay_out_cones();
    pack();
    return built;
}

cd_poly_index_t cd_polyhedron_t::find_vertex(int index)
{
    const vec3_t* const position = vertex_array_ + index;
    for (size_t v = 0; v < vertex_sources_.size(); ++v)
        if (vertex_sources_[v] == position)
            return static_cast<cd_poly_index_t>(v);
    vertices_.emplace_back();
    vertex_sources_.push_back(position);
    return static_cast<cd_poly_index_t>(vertices_.size() - 1);
}

cd_poly_index_t cd_polyhedron_t::find_edge(int a, int b, cd_poly_index_t face, bool& face0_side_out)
{
    const cd_poly_index_t va = find_vertex(a);
    const cd_poly_index_t vb = find_vertex(b);
    for (size_t e = 0; e < edges_.size(); ++e) {
        cd_poly_edge_t& edge = edges_[e];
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
    cd_poly_edge_t& edge = edges_.emplace_back();
    edge.tail = va;
    edge.head = vb;
    edge.face1 = face;
    face0_side_out = false;
    return static_cast<cd_poly_index_t>(edges_.size() - 1);
}

void cd_polyhedron_t::lay_out_cones()
{
    for (cd_poly_vertex_t& vertex : vertices_)
        vertex.cone_count = 0;
    for (const cd_poly_edge_t& edge : edges_) {
        ++vertices_[edge.tail].cone_count;
        ++vertices_[edge.head].cone_count;
    }
    cd_poly_index_t first = 0;
    for (cd_poly_vertex_t& vertex : vertices_) {
        vertex.cone_first = first;
        first = static_cast<cd_poly_index_t>(first + vertex.cone_count);
        vertex.cone_count = 0;
    }
    // Each vertex's edges in the order they were made, the tail's entry before the head's.
    cones_.resize(first);
    for (size_t e = 0; e < edges_.size(); ++e) {
        const cd_poly_edge_t& edge = edges_[e];
        const auto index = static_cast<cd_poly_index_t>(e);
        cd_poly_vertex_t& tail = vertices_[edge.tail];
        cones_[tail.cone_first + tail.cone_count++] = {edge.tail_plane(), index, edge.head};
        cd_poly_vertex_t& head = vertices_[edge.head];
        cones_[head.cone_first + head.cone_count++] = {edge.head_plane(), index, edge.tail};
    }
}

void cd_polyhedron_t::prepare()
{
    for (size_t v = 0; v < vertices_.size(); ++v)
        vertices_[v].prepared_position = *vertex_sources_[v];
    for (cd_poly_face_t& face : faces_) {
        face.plane = vec4_t();
        const int n = face.vertex_count;
        if (n < 3)
            continue;
        const int third = static_cast<int>(std::lround(static_cast<float>(n) * 0.33333334f));
        const int two_thirds = static_cast<int>(std::lround(static_cast<float>(2 * n) * 0.33333334f)) % n;
        const ring_step_t* const ring = ring_steps_.data() + face.ring_first;
        // Rings run clockwise seen from outside; this order makes the normal point outwards.
        points_compute_equation(vertices_[ring[0].vertex].prepared_position,
                                vertices_[ring[two_thirds].vertex].prepared_position,
                                vertices_[ring[third].vertex].prepared_position, 0.0f, face.plane);
    }
    for (cd_poly_edge_t& edge : edges_) {
        const vec3_t& tail = vertices_[edge.tail].prepared_position;
        const vec3_t& head = vertices_[edge.head].prepared_position;
        const vec3_t vector = head - tail;
        const float length = vector.length();
        edge.direction = length > 0.0f ? vector / length : vec3_t();
        edge.tail_offset = construct_equation(tail, edge.direction).w;
        edge.head_offset = construct_equation(head, -edge.direction).w;
        edge.face0_plane = vec4_t();
        edge.face1_plane = vec4_t();
        if (edge.face1 != cd_poly_none)
            compute_equation(tail, faces_[edge.face1].plane.xyz(), edge.direction, 0.0f, edge.face1_plane);
        if (edge.face0 != cd_poly_none)
            compute_equation(tail, edge.direction, faces_[edge.face0].plane.xyz(), 0.0f, edge.face0_plane);
    }
    // The cone and ring entries carry copies of the planes they stand for.
    lay_out_cones();
    for (size_t r = 0; r < rings_.size(); ++r) {
        const cd_poly_edge_t& edge = edges_[rings_[r].edge];
        rings_[r].plane = ring_steps_[r].face0_side ? edge.face0_plane : edge.face1_plane;
    }
    pack();
}

void cd_polyhedron_t::clear()
{
    faces_.clear();
    edges_.clear();
    vertices_.clear();
    cones_.clear();
    rings_.clear();
    vertex_sources_.clear();
    ring_steps_.clear();
    pack();
}

namespace {

// Where an array of `count` records of `record_t` starts in a block, after the ones placed before.
template <typename record_t> size_t place(size_t& end, size_t count)
{
    const size_t start = (end + alignof(record_t) - 1) / alignof(record_t) * alignof(record_t);
    end = start + sizeof(record_t) * count;
    return start;
}

// Copies `from` into the block at `offset`, answering the copy.
template <typename record_t>
const record_t* copy_into(std::byte* block, size_t offset, const std::vector<record_t>& from)
{
    auto* const at = reinterpret_cast<record_t*>(block + offset);
    std::uninitialized_copy(from.begin(), from.end(), at);
    return std::launder(at);
}

}  // namespace

void cd_polyhedron_t::pack()
{
    size_t end = 0;
    const size_t vertices_at = place<cd_poly_vertex_t>(end, vertices_.size());
    const size_t edges_at = place<cd_poly_edge_t>(end, edges_.size());
    const size_t faces_at = place<cd_poly_face_t>(end, faces_.size());
    const size_t cones_at = place<cd_cone_entry_t>(end, cones_.size());
    const size_t rings_at = place<cd_ring_entry_t>(end, rings_.size());
    if (end != packed_.size || !packed_.block) {
        packed_.block = std::make_unique_for_overwrite<std::byte[]>(end ? end : 1);
        packed_.size = end;
    }
    std::byte* const block = packed_.block.get();
    packed_.vertices = copy_into(block, vertices_at, vertices_);
    packed_.edges = copy_into(block, edges_at, edges_);
    packed_.faces = copy_into(block, faces_at, faces_);
    packed_.cones = copy_into(block, cones_at, cones_);
    packed_.rings = copy_into(block, rings_at, rings_);
    packed_.vertex_count = static_cast<uint16_t>(vertices_.size());
    packed_.edge_count = static_cast<uint16_t>(edges_.size());
    packed_.face_count = static_cast<uint16_t>(faces_.size());
}
