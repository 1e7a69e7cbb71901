// The trader's name painted on the sample loading dock's yard reads for the drivers who meet it: in the
// half a rig arrives in, heading south from the entry on the yard's north edge to the dock, and in the
// half where the trailers wait and a career's truck starts, facing north. Read from the yard's drawn
// part (the one the trader's name is drawn on) as the game loads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "road/segments/server/prefab_file.h"
#include "../../../support/sample_files.h"

namespace {

// The ground-plane directions (x, z) in which a triangle's texture coordinate `k` (0: u, along a line of
// the name; 1: v, down its lines) grows, normalised; false for a triangle with no area on the ground.
bool texture_direction(const prefab_part_t& part, const size_t first, const int k, float& x, float& z)
{
    const uint16_t a = part.indices[first], b = part.indices[first + 1], c = part.indices[first + 2];
    const float e1x = part.positions[b].x - part.positions[a].x, e1z = part.positions[b].z - part.positions[a].z;
    const float e2x = part.positions[c].x - part.positions[a].x, e2z = part.positions[c].z - part.positions[a].z;
    const float d1 = part.uvs[2 * b + k] - part.uvs[2 * a + k], d2 = part.uvs[2 * c + k] - part.uvs[2 * a + k];
    const float det = e1x * e2z - e1z * e2x;
    if (std::fabs(det) < 1e-3f)
        return false;
    x = (d1 * e2z - d2 * e1z) / det;
    z = (e1x * d2 - e2x * d1) / det;
    const float length = std::hypot(x, z);
    if (length <= 0.0f)
        return false;
    x /= length;
    z /= length;
    return true;
}

}  // namespace

TEST(sample_dock_lot, the_yards_painted_name_reads_for_the_arriving_driver_and_for_the_one_facing_north)
{
    const std::string bytes = sample_file("prefabs/dock_fork.pmd");
    prefab_t prefab;
    ASSERT_TRUE(prefab_file_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  "/prefabs/dock_fork.pmd", prefab));
    ASSERT_FALSE(prefab.parts.empty());
    const prefab_part_t& yard = prefab.parts[0];
    ASSERT_EQ(yard.uvs.size(), 2 * yard.positions.size());
    // The entry lies at z = -2500 (north), the trailer slots at z = 900. A driver heading south (+z) reads
    // along -x and down the lines towards himself (-z); one facing north the other way round.
    const struct {
        const char* half;
        bool north;
        float along_x, down_z;
    } halves[] = {{"arriving, heading south", true, -1.0f, -1.0f}, {"waiting, facing north", false, 1.0f, 1.0f}};
    for (const auto& half : halves) {
        SCOPED_TRACE(half.half);
        int triangles = 0;
        for (size_t i = 0; i + 2 < yard.indices.size(); i += 3) {
            const float middle_z = (yard.positions[yard.indices[i]].z + yard.positions[yard.indices[i + 1]].z +
                                    yard.positions[yard.indices[i + 2]].z) /
                                   3.0f;
            if ((middle_z < -500.0f) != half.north)
                continue;
            float ux = 0.0f, uz = 0.0f, vx = 0.0f, vz = 0.0f;
            ASSERT_TRUE(texture_direction(yard, i, 0, ux, uz) && texture_direction(yard, i, 1, vx, vz));
            EXPECT_GT(ux * half.along_x, 0.99f) << "the name's lines do not run to the driver's right";
            EXPECT_GT(vz * half.down_z, 0.99f) << "the name's top is not away from the driver";
            ++triangles;
        }
        EXPECT_GT(triangles, 0) << "no ground in this half of the yard";
    }
}
