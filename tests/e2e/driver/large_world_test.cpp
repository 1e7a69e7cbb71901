// The player's truck driven by the closed-loop driver over the large worlds (ten and a hundred copies of
// the sample region joined into one chain, each with its own cities, traders and docks): from its start
// in the first region out along the chain's first joining road into the second region, up its south street,
// over its crossing and north into its quarry's yard. The drive is the start of the world's longest route
// (the whole route, a hundred kilometres at ten regions and over a thousand at a hundred, would take CI
// far too long); each world is the generated home that tools/make_large_world.cmake made under the
// build tree. What the world's economy knows is checked
// in what the game draws: the yard's job labels, the city view's trader board and the routes page's pins.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../../tools/large_world_layout.h"
#include "../../../tools/large_world_places.h"
#include "drive_fixture.h"

namespace {

// A world of `regions` copies of the sample region; its home is made under KAVRENTA_LARGE_WORLDS.
class large_world_test : public drive_fixture_t, public ::testing::WithParamInterface<int> {
protected:
    const int regions = GetParam();

    void SetUp() override
    {
        drive_fixture_t::SetUp();
        const std::filesystem::path world =
            std::filesystem::path(KAVRENTA_LARGE_WORLDS) / ("scale" + std::to_string(regions));
        std::error_code failed;
        std::filesystem::copy(world / "Kavrenta", documents_ / "Kavrenta", std::filesystem::copy_options::recursive,
                              failed);
        ASSERT_FALSE(failed) << "the large world's home is not under " << world << ": " << failed.message();
        // The closed-loop driver steers the route and sees no traffic: a car standing in its lane
        // would stop the drive (traffic now meets the truck). The drive is about the world, not traffic.
        add_player_settings("set g_traffic \"0\"\n");
    }

    // The node of the map at place `place` of region `k`, -1 when there is none.
    int32_t node_at(const int k, const vec3_t& place) const
    {
        const vec3_t where = large_world::region_offset(k, regions) + place;
        const int32_t node = roads_.nearest_node(where);
        return node >= 0 && (roads_.network().nodes[node].position - where).length() < 10.0f ? node : -1;
    }
};

TEST_P(large_world_test, the_truck_drives_into_the_second_regions_quarry_whose_yard_offers_loads_to_regions_further_on)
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
    // second region's south street over its crossing and north to its quarry's dock.
    const int32_t second_quarry = node_at(1, large_world::quarry_dock);
    ASSERT_GE(second_quarry, 0);
    std::vector<route_point_t> route;
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    ASSERT_TRUE(roads_.route(roads_.nearest_node(behind), second_quarry, 400.0f, route));
    route_driver_t::settings_t fast;
    fast.top_speed = 16.0f;
    drive(route, *tracker, 900.0f, "the first region to the second's quarry", fast);
    if (HasFatalFailure())
        return;
    // The truck stands in the second region, far from the start.
    EXPECT_GT((tracker->pose().position - roads_.network().start_position).length(), 250000.0f);

    // The quarry's yard offers its loads: the waiting trailers' labels, loads of gravel from Ashford to
    // the docks of regions further on.
    ASSERT_TRUE(run_until_drawn("Gravel", 600)) << drawn_text();
    EXPECT_NE(drawn_text().find("GravelAshford"), std::string::npos) << drawn_text();
    int further = 0;
    for (int k = 2; k < regions; ++k)
        for (const char* ending : large_world::city_endings)
            further += drawn_text().find(large_world::region_stem(k) + ending) != std::string::npos;
    EXPECT_GE(further, 1) << drawn_text();
    tap("F10");
    ASSERT_TRUE(frames(10));

    // The second region is a place of its own: the map key's city view names its Brenmoor, Ashford, and
    // shows the board of its quarry, Ashford Quarry, beside the dock the truck stands at.
    ASSERT_TRUE(press("m"));
    ASSERT_TRUE(run_until_picture("/shaders/labels/ashford_quarry.shd", 120)) << pictures_drawn() << drawn_text();
    EXPECT_NE(drawn_text().find("Ashford"), std::string::npos) << drawn_text();
    EXPECT_FALSE(drew_picture("/shaders/labels/tarsk_quarry.shd")) << pictures_drawn();
    tap("F10");
    ASSERT_TRUE(frames(10));
    for (int close = 0; close < 2; ++close)
        ASSERT_TRUE(press("m") && frames(30));

    // The notebook's routes page pins every city of the world, each region's three in its own place.
    ASSERT_TRUE(press("n"));
    ASSERT_TRUE(run_until_drawn("Routes", 300)) << drawn_text();
    ASSERT_TRUE(click_text("Routes", true, 60));
    std::vector<std::string> cities{"Brenmoor", "Halvik", "Ostervale"};
    for (int k = 1; k < regions; ++k)
        for (int c = 0; c < 3; ++c)
            cities.push_back(large_world::region_stem(k) + large_world::city_endings[c]);
    for (const std::string& city : cities)
        EXPECT_NE(drawn_text().find(city), std::string::npos) << city << ": " << drawn_text();
    tap("F10");
    ASSERT_TRUE(frames(30));
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::exists(game_.home() + "/screenshots/aa_00002.png", ignored));
    keep_screenshots("large_world_" + std::to_string(regions));
}

INSTANTIATE_TEST_SUITE_P(worlds, large_world_test, ::testing::Values(10, 100),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_regions";
                         });

}  // namespace
