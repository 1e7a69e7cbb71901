// The prefabs of the sample game that are laid into a road (the stations, the plain stretch, the road
// works and the street before the dealer) carry on the road they join: their surface takes the road's
// texture once across its width, as the road's own cross section does, so that the edge and centre lines
// run on from the road into the prefab and out again without a step. Read as the game loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "road/segments/server/prefab_file.h"
#include "../../../support/sample_files.h"

TEST(sample_inline_prefab, the_road_surface_takes_the_roads_texture_once_across_its_width)
{
    // The width of the road each is laid into: the open road's 9 m, the city street's 7 m.
    const struct {
        const char* file;
        float road_width;
    } prefabs[] = {{"prefabs/station_gas.pmd", 900.0f},   {"prefabs/station_service.pmd", 900.0f},
                   {"prefabs/station_weigh.pmd", 900.0f}, {"prefabs/road_straight.pmd", 900.0f},
                   {"prefabs/road_works.pmd", 900.0f},    {"prefabs/truck_dealer.pmd", 700.0f}};
    for (const auto& row : prefabs) {
        SCOPED_TRACE(row.file);
        const std::string bytes = sample_file(row.file);
        prefab_t prefab;
        ASSERT_TRUE(prefab_file_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), row.file, prefab));
        const auto surface = std::find_if(prefab.parts.begin(), prefab.parts.end(), [](const prefab_part_t& part) {
            return std::strcmp(part.name, "surface") == 0;
        });
        ASSERT_NE(surface, prefab.parts.end());
        ASSERT_EQ(surface->uvs.size(), 2 * surface->positions.size());
        float low = surface->positions[0].x, high = low;
        for (const vec3_t& p : surface->positions) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        EXPECT_FLOAT_EQ(high - low, row.road_width);
        for (size_t i = 0; i < surface->positions.size(); ++i)
            EXPECT_NEAR(surface->uvs[2 * i], (surface->positions[i].x - low) / (high - low), 1e-4f)
                << "the texture's lines would not meet the road's at x = " << surface->positions[i].x;
    }
}
