#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/vec.h"
#include "physics/bv_tree.h"

// The triangles of a grid of `cells_x` by `cells_z` square cells of `cell` centimetres over the ground
// plane, two to a cell, raised at each point by `height` (x, z) where one is given: the ground of the
// collision tests and benchmarks, as a vertex array and index triples.
struct grid_triangles_t {
    grid_triangles_t(const int cells_x, const int cells_z, const float cell,
                     float (*const height)(float x, float z) = nullptr)
    {
        for (int z = 0; z <= cells_z; ++z)
            for (int x = 0; x <= cells_x; ++x)
                points.emplace_back(x * cell, height ? height(x * cell, z * cell) : 0.0f, z * cell);
        const int row = cells_x + 1;
        for (int z = 0; z < cells_z; ++z)
            for (int x = 0; x < cells_x; ++x) {
                const int i = z * row + x;
                triangles.push_back({i, i + row, i + 1});
                triangles.push_back({i + 1, i + row, i + row + 1});
            }
    }

    // Gives `builder` an item for each triangle: the triangle's index as its id, its centre and its box.
    void add_items(cd_bvtree_t& builder) const
    {
        for (size_t t = 0; t < triangles.size(); ++t) {
            const vec3_t& a = points[triangles[t][0]];
            const vec3_t& b = points[triangles[t][1]];
            const vec3_t& c = points[triangles[t][2]];
            cd_bvitem_t* const item = builder.add_item();
            item->id = static_cast<uint32_t>(t);
            item->centre = (a + b + c) / 3.0f;
            item->minimum = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
            item->maximum = {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
        }
    }

    std::vector<vec3_t> points;
    std::vector<std::array<int, 3>> triangles;
};
