// A new player looks for work with the keys and the pointer: a new career from the main menu with its
// headquarters in Halvik, then the map key's close city view, where the trader whose dock lies in the
// city shows its board beside the dock's road, and the notebook's road map, where the gas, service and
// weigh stations of the roads show their icons beside the city names. What is checked is what the
// engine drew: the markup's pictures by shader and its characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drive_fixture.h"

namespace {

class find_job_test : public drive_fixture_t {};

TEST_F(find_job_test, the_city_view_shows_the_traders_board_and_the_road_map_the_stations)
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;

    ASSERT_TRUE(run_until_drawn("New game", 600)) << drawn_text();
    ASSERT_TRUE(click_text("New game"));
    ASSERT_TRUE(run_until_drawn("Headquarters", 600)) << drawn_text();
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(click_text("The first million"));
    ASSERT_TRUE(click_text("Halvik", true));
    ASSERT_TRUE(click_text("Start", true));
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    ASSERT_TRUE(frames(60));

    // The map key's first press: the city view around the truck, Halvik's name and Lumen Foods' board
    // beside its dock.
    ASSERT_TRUE(press("m"));
    ASSERT_TRUE(run_until_picture("/shaders/labels/lumen_foods.shd", 120)) << pictures_drawn() << drawn_text();
    EXPECT_NE(drawn_text().find("Halvik"), std::string::npos) << drawn_text();
    tap("F10");
    ASSERT_TRUE(frames(10));
    // The second press shows the country, the third hides the map.
    ASSERT_TRUE(press("m"));
    ASSERT_TRUE(frames(30));
    ASSERT_TRUE(press("m"));
    ASSERT_TRUE(frames(30));
    EXPECT_FALSE(drew_picture("/shaders/labels/lumen_foods.shd")) << pictures_drawn();

    // The notebook's road map: the whole network, each city named, and the stations' icons.
    ASSERT_TRUE(press("n"));
    ASSERT_TRUE(run_until_drawn("Road map", 300)) << drawn_text();
    ASSERT_TRUE(click_text("Road map", true));
    ASSERT_TRUE(run_until_picture("/shaders/ui/map/weigh_ico.shd", 120)) << pictures_drawn();
    for (const char* icon : {"/shaders/ui/map/gas_ico.shd", "/shaders/ui/map/service_ico.shd",
                             "/shaders/ui/map/weigh_ico.shd", "/shaders/ui/map/city_pin.shd"})
        EXPECT_TRUE(drew_picture(icon)) << icon << " is not drawn: " << pictures_drawn();
    for (const char* city : {"Brenmoor", "Halvik", "Ostervale"})
        EXPECT_NE(drawn_text().find(city), std::string::npos) << city << ": " << drawn_text();
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots("find_job");
}

}  // namespace
