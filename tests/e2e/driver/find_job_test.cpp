// A new player looks for work with the keys and the pointer: a new career from the main menu with its
// headquarters in Halvik, then the map key's close city view, where the trader whose dock lies in the
// city shows its board beside the dock's road, and the notebook's road map, where the gas, service and
// weigh stations of the roads show their icons beside the city names; and in Brenmoor the truck driven
// up to a waiting trailer, whose label keeps its whole 11.5 by 10 m quad however near. What is checked
// is what the engine drew: the markup's pictures by shader and its characters, and the labels' quads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn_world.h"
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

    // The map key's first press: the city view around the truck, Halvik's name and Lumen Harbour's board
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
    // Each once beside its toggle and again on the map.
    const std::vector<std::string> pictures = drawn_pictures();
    for (const char* icon : {"/shaders/ui/map/gas_ico.shd", "/shaders/ui/map/service_ico.shd",
                             "/shaders/ui/map/weigh_ico.shd", "/shaders/ui/map/city_pin.shd"})
        EXPECT_GE(std::count(pictures.begin(), pictures.end(), icon), 2)
            << icon << " is not drawn on the map: " << pictures_drawn();
    for (const char* city : {"Brenmoor", "Halvik", "Ostervale"})
        EXPECT_NE(drawn_text().find(city), std::string::npos) << city << ": " << drawn_text();
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots("find_job");
}

TEST_F(find_job_test, a_waiting_trailers_label_seen_from_near_keeps_its_whole_quad)
{
    std::string error;
    ASSERT_TRUE(start_career(nullptr, "Brenmoor", error)) << error;
    std::unique_ptr<truck_tracker_t> tracker = placed_truck();
    ASSERT_TRUE(tracker) << log_tail();
    // The yard's trailers come with the scenario's instructions, a second after the intro, and show
    // their labels once faded in.
    for (int i = 0; i < 150 && drawn_job_labels().empty(); ++i) {
        ASSERT_TRUE(frames(1));
        tracker->update();
    }
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    ASSERT_FALSE(trailers.empty()) << "no trailer waits in the yard";
    const vec3_t start = tracker->pose().position;
    const drawn_trailer_t* waiting = &trailers.front();
    for (const drawn_trailer_t& trailer : trailers)
        if (ground_distance(trailer.kingpin, start) < ground_distance(waiting->kingpin, start))
            waiting = &trailer;

    // The label over it, ahead of its nose.
    const std::vector<drawn_job_label_t> labels = drawn_job_labels();
    ASSERT_FALSE(labels.empty()) << "no label shows over the yard";
    vec3_t anchor = labels.front().anchor;
    for (const drawn_job_label_t& label : labels)
        if (ground_distance(label.anchor, waiting->kingpin) < ground_distance(anchor, waiting->kingpin))
            anchor = label.anchor;

    // The truck drives on past the trailer's side and 20 m beyond the ground under the label, at a
    // walking pace, so that the camera behind it comes close under the label; every frame, each label
    // spans its whole 10 m height, near or far.
    const vec3_t side = waiting->forward.cross(vec3_t(0.0f, 1.0f, 0.0f)).normalized() * 400.0f;
    const vec3_t under(anchor.x, start.y, anchor.z);
    const vec3_t beside =
        ground_distance(start, under + side) < ground_distance(start, under - side) ? under + side : under - side;
    const vec3_t target = beside + (beside - start).normalized() * 2000.0f;
    // The label is photographed (F10) as the camera first comes within 15 m of it.
    float nearest = 1e9f;
    float lowest_quad = 1e9f;
    float highest_quad = 0.0f;
    manoeuvre(line_between(start, target, 0), *tracker, false, 60.0f, [&](const truck_pose_t& pose) {
        for (const drawn_job_label_t& sight : drawn_job_labels()) {
            if (nearest >= 1500.0f && sight.distance < 1500.0f)
                tap("F10");
            nearest = std::min(nearest, sight.distance);
            lowest_quad = std::min(lowest_quad, sight.height * sight.distance);
            highest_quad = std::max(highest_quad, sight.height * sight.distance);
        }
        return ground_distance(pose.position, target) < 300.0f;
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(nearest, 1500.0f) << "the camera came no nearer than " << nearest / 100.0f << " m to a label";
    EXPECT_NEAR(lowest_quad, 1000.0f, 1.0f) << "a label's quad shrank";
    EXPECT_NEAR(highest_quad, 1000.0f, 1.0f);
    keep_screenshots("label_near");
}

}  // namespace
