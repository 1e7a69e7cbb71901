// The sample loading dock's delivery point against the yard drawn with the trader's name: a trailer is
// delivered when it is unhitched within 20 m of the point, so the point must lie on the painted yard and
// its reach must take in the waiting trailers' places and the yard's length but for a few metres at
// either end, wherever along the yard a rig stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "road/segments/server/prefab_file.h"
#include "../../tools/sample_dock_prefab.h"
#include "../support/sample_files.h"

TEST(sample_dock_point, lies_on_the_painted_yard_and_reaches_its_slots_and_all_but_its_ends)
{
    constexpr float delivery_reach = 2000.0f;
    constexpr float end_left_out = 500.0f;
    const std::string bytes = sample_file("prefabs/dock_fork.pmd");
    prefab_t prefab;
    ASSERT_TRUE(prefab_file_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  "/prefabs/dock_fork.pmd", prefab));
    ASSERT_FALSE(prefab.parts.empty());
    ASSERT_FALSE(prefab.nodes.empty());
    const prefab_part_t& yard = prefab.parts[0];
    ASSERT_FALSE(yard.positions.empty());
    float low_x = yard.positions[0].x, high_x = low_x, low_z = yard.positions[0].z, high_z = low_z;
    for (const vec3_t& p : yard.positions) {
        low_x = std::min(low_x, p.x);
        high_x = std::max(high_x, p.x);
        low_z = std::min(low_z, p.z);
        high_z = std::max(high_z, p.z);
    }
    // The AI data writer measures the prefab's points from its entry node, the prefab's first.
    const vec3_t entry = prefab.nodes[0].position;
    const dock_prefab_t& dock = sample_dock_prefab();
    int dock_points = 0;
    vec3_t target;
    for (const dock_spawn_point_t& point : dock.spawn_points)
        if (point.rotation.x == 0.0f && point.rotation.y == 0.0f && point.rotation.z == 0.0f &&
            point.rotation.w == 0.0f) {
            target = entry + point.position;
            ++dock_points;
        }
    ASSERT_EQ(dock_points, 1);
    EXPECT_TRUE(target.x > low_x && target.x < high_x && target.z > low_z && target.z < high_z)
        << "the delivery point (" << target.x << ", " << target.z << ") lies off the painted yard (" << low_x << ".."
        << high_x << ", " << low_z << ".." << high_z << ")";
    EXPECT_LE(target.z - low_z, delivery_reach + end_left_out) << "the yard's entry end is out of reach";
    EXPECT_LE(high_z - target.z, delivery_reach + end_left_out) << "the yard's far end is out of reach";
    for (const dock_spawn_point_t& point : dock.spawn_points) {
        const vec3_t slot = entry + point.position;
        EXPECT_LT((slot - target).length(), delivery_reach)
            << "a trailer slot at (" << slot.x << ", " << slot.z << ") is out of the delivery point's reach";
    }
}
