#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/vec.h"

// The arrays of one mesh the road network draws, carved from a pool block, and the centre the renderer
// reads with them: a layer of a built edge and an aux edge's mesh alike.
struct segment_mesh_t {
    int32_t vertex_count = 0;
    vec3_t* positions = nullptr;
    vec3_t* normals = nullptr;
    float* uvs = nullptr;
    int32_t index_count = 0;
    uint16_t* indices = nullptr;
    vec3_t centre;
};

// Hands out consecutive arrays from one pool block.
class segment_mesh_carver_t {
public:
    explicit segment_mesh_carver_t(void* block) : cursor_(static_cast<char*>(block)) {}
    // Gives `mesh` its arrays for its vertex and index counts.
    void carve(segment_mesh_t& mesh);

private:
    template <typename T> T* take(size_t count);
    char* cursor_;
};
