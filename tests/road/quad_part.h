#pragma once
#include <cstdint>

#include "engine/psm.h"

// A model part of one quad for the road readers' tests: four corners in two triangles (0 1 2 and
// 2 1 3) with texture corners 0..1, one normal for all four where given, and surface words where
// given. The part points into this object's arrays, so it is neither copied nor moved.
struct quad_part_t {
    vec3_t positions[4];
    vec3_t normals[4];
    float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    uint16_t words[2] = {0, 0};
    psm_part_t part{};

    quad_part_t(const char* name, const vec3_t (&corners)[4], const vec3_t* normal = nullptr)
        : positions{corners[0], corners[1], corners[2], corners[3]}
    {
        part.name = name;
        part.vertex_count = 4;
        part.positions = positions;
        part.uvs = uvs;
        part.index_count = 6;
        part.indices = indices;
        if (normal) {
            for (vec3_t& n : normals)
                n = *normal;
            part.normals = normals;
        }
    }
    quad_part_t(const quad_part_t&) = delete;
    quad_part_t& operator=(const quad_part_t&) = delete;

    // Gives both triangles the surface word `word`.
    void set_word(const uint16_t word)
    {
        words[0] = words[1] = word;
        part.triangle_words = words;
    }
};
