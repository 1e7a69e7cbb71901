#pragma once
#include <cstdint>

class r_packet_t;
struct gfx_shader_t;

// The renderer's reads of one mesh of the road network, found by `mesh_of(owner, element)`: its
// vertex count, positions, normals, texture coordinates, centre, index count and indices.
template <auto mesh_of> struct segment_mesh_reads_t {
    static int vertex_count(void* owner, const int element) { return mesh_of(owner, element).vertex_count; }
    static const float* positions(void* owner, const int element) { return &mesh_of(owner, element).positions->x; }
    static const float* normals(void* owner, const int element) { return &mesh_of(owner, element).normals->x; }
    static const float* uvs(void* owner, const int element) { return mesh_of(owner, element).uvs; }
    static const float* centre(void* owner, const int element) { return &mesh_of(owner, element).centre.x; }
    static int index_count(void* owner, const int element) { return mesh_of(owner, element).index_count; }
    static const uint16_t* indices(void* owner, const int element) { return mesh_of(owner, element).indices; }
};

// Gives back one use of `packet`, freeing it at the last; the pointer is then null.
void segment_drop_packet(r_packet_t*& packet);

// Queues one draw of a mesh's packets with `shader` in the world's frame, shaded by `lights` (an engine
// light list) when `lit`. False when the renderer has no prototype to give.
bool segment_queue_mesh(r_packet_t* vertices, r_packet_t* indices, const gfx_shader_t* shader, bool lit,
                        const void* lights);
