/*
 * Lays one mesh's positions, normals, texture coordinates and indices end to end in a pool block;
 * each carve continues where the last one stopped.
 */
#include "road/segments/slots/segment_mesh.h"

template <typename T> T* segment_mesh_carver_t::take(const size_t count)
{
    T* const at = reinterpret_cast<T*>(cursor_);
    // The caller must size the block for every carved array; the end of the block is not checked
    // here.
    cursor_ += sizeof(T) * count;
    return at;
}

void segment_mesh_carver_t::carve(segment_mesh_t& mesh)
{
    const auto vertices = static_cast<size_t>(mesh.vertex_count);
    mesh.positions = take<vec3_t>(vertices);
    mesh.normals = take<vec3_t>(vertices);
    mesh.uvs = take<float>(2 * vertices);
    mesh.indices = take<uint16_t>(static_cast<size_t>(mesh.index_count));
    // Keep the next mesh's floats aligned after an odd number of indices.
    cursor_ += (mesh.index_count & 1) * sizeof(uint16_t);
}
