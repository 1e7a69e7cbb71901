#pragma once
// Where the large world's generator lays its copies of the sample region, and the places of a region the
// joining roads and the drives over the world use. A region is the sample map moved by its offset; the
// regions stand in rows of `large_world_columns` side by side, the rows one under the other (+z).
#include <cmath>

#include "engine/vec.h"

namespace large_world {

// The map's name in the generated home (maps/large.mbd and its static world maps/large/).
constexpr const char* map_name = "large";

// The columns' and rows' pitch (cm): a region's south-western wing reaches under the north-eastern one
// of the region west of it, clear of its roads.
constexpr float column_pitch = 300000.0f;
constexpr float row_pitch = 450000.0f;

// In the sample region: the end of Brenmoor's south street (a region's way out, towards the region
// before it in the chain), the free south arm of the crossing east of Brenmoor (its way in, from the
// region after it), Brenmoor's crossing's north arm, and Halvik's and Tarsk Quarry's dock entries.
const vec3_t street_end{0.0f, 0.0f, 15000.0f};
const vec3_t junction_arm{80000.0f, 300.0f, -18000.0f};
const vec3_t crossing_north{0.0f, 0.0f, -2000.0f};
const vec3_t halvik_dock{235000.0f, 1500.0f, -110000.0f};
const vec3_t quarry_dock{60000.0f, 100.0f, -75000.0f};

// Regions to a row for a world of `regions`: about as many rows as columns, so the ground stays square.
inline int columns(const int regions) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(regions)))); }

// The offset of region `k` of a world of `regions`.
inline vec3_t region_offset(const int k, const int regions)
{
    const int w = columns(regions);
    return {static_cast<float>(k % w) * column_pitch, 0.0f, static_cast<float>(k / w) * row_pitch};
}

}  // namespace large_world
