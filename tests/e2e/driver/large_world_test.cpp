// The player's truck driven by the closed-loop driver over the large world (ten copies of the sample
// region joined into one chain): from its start in the first region out along the chain's first joining
// road and into the second region, up its south street and over its crossing. The drive is the start of
// the world's longest route (the whole route, a hundred kilometres, would take CI far too long); the
// world is the generated home that tools/make_large_world.cmake made under the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../../tools/large_world_layout.h"
#include "drive_fixture.h"

namespace {

constexpr int regions = 10;

class large_world_test : public drive_fixture_t {
protected:
    void SetUp() override
    {
        drive_fixture_t::SetUp();
        std::error_code failed;
        std::filesystem::copy(std::filesystem::path(KAVRENTA_LARGE_WORLD) / "Kavrenta", documents_ / "Kavrenta",
                              std::filesystem::copy_options::recursive, failed);
        ASSERT_FALSE(failed) << "the large world's home is not under " << KAVRENTA_LARGE_WORLD << ": "
                             << failed.message();
    }

    // The node of the map at place `place` of region `k`, -1 when there is none.
    int32_t node_at(const int k, const vec3_t& place) const
    {
        const vec3_t where = large_world::region_offset(k, regions) + place;
        const int32_t node = roads_.nearest_node(where);
        return node >= 0 && (roads_.network().nodes[node].position - where).length() < 10.0f ? node : -1;
    }
};

TEST_F(large_world_test, the_truck_drives_from_the_first_region_along_the_joining_road_over_the_seconds_crossing)
{
    std::string error;
    ASSERT_TRUE(
        game_.start(data_root, documents_.string(), {"-map", large_world::map_name, "-default_controls"}, error))
        << error;
    ASSERT_TRUE(roads_.load(data_root, (documents_ / "Kavrenta" / "maps" / "large.mbd").string(), error)) << error;
    // The longest route exists: the first region's start reaches the last region's Halvik dock.
    const int32_t far_dock = node_at(regions - 1, large_world::halvik_dock);
    ASSERT_GE(far_dock, 0);
    std::vector<route_point_t> longest;
    ASSERT_TRUE(roads_.route(roads_.nearest_node(roads_.network().start_position), far_dock, 400.0f, longest));

    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    const std::unique_ptr<truck_tracker_t> tracker = placed_truck();
    ASSERT_TRUE(tracker) << log_tail();
    tap("2");
    ASSERT_TRUE(frames(10));

    // From the south street's far end behind the truck, the first stretch of the longest route: over
    // Brenmoor's crossing, east to the junction, out of its south arm along the joining road, and up the
    // second region's south street to the north arm of its crossing.
    const int32_t second_crossing = node_at(1, large_world::crossing_north);
    ASSERT_GE(second_crossing, 0);
    std::vector<route_point_t> route;
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    ASSERT_TRUE(roads_.route(roads_.nearest_node(behind), second_crossing, 400.0f, route));
    route_driver_t::settings_t fast;
    fast.top_speed = 16.0f;
    drive(route, *tracker, 900.0f, "the first region to the second's crossing", fast);
    if (HasFatalFailure())
        return;
    // The truck stands in the second region, far from the start.
    EXPECT_GT((tracker->pose().position - roads_.network().start_position).length(), 250000.0f);
    tap("F10");
    ASSERT_TRUE(frames(30));
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::exists(game_.home() + "/screenshots/aa_00000.png", ignored));
}

}  // namespace
