// A new player's first minutes in Brenmoor, played with the keys: the truck driven straight ahead from
// where a new career starts, backed into the town houses of the west street, which stop it at their
// fronts while the camera behind it stays out of their walls, and driven to the truck dealer, whom the
// notebook's road map shows from then on. Every check reads what the game drew.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine/host.h"
#include "engine_testing/engine_test.h"
#include "route_driver.h"

namespace {

// Where the camera of the world's view stood in the last frame shown: the eye of the camera matrix
// (world to camera, column vectors stored row by row) of the first model drawn outside the UI.
bool camera_eye(vec3_t& out)
{
    for (const gfx_recorded_model_t& model : gfx_record_last().models) {
        if (model.place.in_ui)
            continue;
        const float* m = model.place.camera;
        // eye = -Rᵀ t
        out = {-(m[0] * m[3] + m[4] * m[7] + m[8] * m[11]), -(m[1] * m[3] + m[5] * m[7] + m[9] * m[11]),
               -(m[2] * m[3] + m[6] * m[7] + m[10] * m[11])};
        return true;
    }
    return false;
}

// The houses of the city blocks the last frame shown drew (their models are upright boxes turned by
// quarter turns), as boxes in the world.
std::vector<drawn_box_t> drawn_houses() { return drawn_boxes("/models/scenery/house"); }

// The block of town houses south of Brenmoor's west street: the block's collision box stands behind its
// outline at z = 15 m, from x = -180 m to -40 m, 20 m back and 20 m up.
const drawn_box_t town_block{{-18000.0f, -100.0f, 1500.0f}, {-4000.0f, 2000.0f, 3500.0f}};

class first_hour_test : public drive_fixture_t {
protected:
    // How many times the newest frame drew the picture of `shader`.
    static long drawn_count(const std::string& shader)
    {
        const std::vector<std::string> pictures = drawn_pictures();
        return std::count(pictures.begin(), pictures.end(), shader);
    }

    // A game on the sample map in Brenmoor, on the south street facing north, its truck drawn where the
    // game placed it.
    void start_in_town()
    {
        ASSERT_NO_FATAL_FAILURE(start_sample_game());
        ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
        ASSERT_TRUE(tracker->update());
        start = tracker->pose();
    }

    // A new career of "The first million" in Brenmoor, its truck drawn where the game placed it, at
    // Tarsk Quarry's back gate.
    void start_career_in_brenmoor()
    {
        std::string error;
        ASSERT_TRUE(start_career("The first million", "Brenmoor", error)) << error;
        tracker = placed_truck();
        ASSERT_TRUE(tracker);
        ASSERT_TRUE(run_until_truck_drawn(*tracker, 60));
        ASSERT_TRUE(tracker->update());
        start = tracker->pose();
    }

    std::unique_ptr<truck_tracker_t> tracker;
    truck_pose_t start;
};

TEST_F(first_hour_test, holding_up_drives_straight_through_brenmoor_for_20_seconds)
{
    ASSERT_NO_FATAL_FAILURE(start_in_town());
    const vec3_t left{start.forward.z, 0.0f, -start.forward.x};

    hold_key("up", true);
    const int per_second = static_cast<int>(std::lround(1.0 / game_.frame_seconds()));
    std::string gears;
    vec3_t last_second = start.position;
    for (int second = 1; second <= 20; ++second) {
        for (int i = 0; i < per_second; ++i) {
            ASSERT_TRUE(game_.frame());
            ASSERT_TRUE(tracker->update()) << "the truck is not drawn";
            const char gear = gear_shown();
            if (gear && (gears.empty() || gears.back() != gear))
                gears += gear;
        }
        const vec3_t at = tracker->pose().position;
        // Once the engine has started, every second takes it on; no wall, pole or kerb stops it.
        if (second > 2) {
            EXPECT_GT(ground_distance(at, last_second), 200.0f) << "second " << second << " at " << at.x << " " << at.z;
        }
        // Straight ahead: the wheel is never turned, and the truck keeps its lane.
        EXPECT_LT(std::fabs((at - start.position).dot(left)), 150.0f) << "second " << second;
        last_second = at;
    }
    tap("F10");
    ASSERT_TRUE(frames(30));
    hold_key("up", false);
    EXPECT_GT((tracker->pose().position - start.position).dot(start.forward), 20000.0f);
    // The gearbox shifts up through its gears one by one: no reverse, no jumps.
    ASSERT_FALSE(gears.empty());
    EXPECT_EQ(gears.find('R'), std::string::npos) << gears;
    for (size_t i = 1; i < gears.size(); ++i)
        if (gears[i] != 'N' && gears[i - 1] != 'N') {
            EXPECT_EQ(gears[i], gears[i - 1] + 1) << gears;
        }
}

// What Up held for 12 s of game time from the start in town gives at one frame rate: the game second in
// which the drawn gear first showed 2, and how far the truck came.
struct held_up_t {
    float second_gear_at = -1.0f;
    float distance = 0.0f;
};

TEST_F(first_hour_test, at_10_frames_a_second_holding_up_shifts_and_drives_as_at_60)
{
    // 60 frames a second, and the 10 that a software-painted window gets on a slow machine.
    held_up_t at_rate[2];
    const double frame_times[2] = {1.0 / 60.0, 0.1};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(frame_times[run]);
        ASSERT_NO_FATAL_FAILURE(start_in_town());
        host_settings().frame_seconds = frame_times[run];
        hold_key("up", true);
        const int count = static_cast<int>(std::lround(12.0 / frame_times[run]));
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(game_.frame());
            ASSERT_TRUE(tracker->update()) << "the truck is not drawn";
            if (at_rate[run].second_gear_at < 0.0f && gear_shown() == '2')
                at_rate[run].second_gear_at = static_cast<float>((i + 1) * frame_times[run]);
        }
        hold_key("up", false);
        at_rate[run].distance = ground_distance(tracker->pose().position, start.position);
    }
    ASSERT_GT(at_rate[0].second_gear_at, 0.0f) << "the gearbox shifts up at 60 frames a second";
    ASSERT_GT(at_rate[1].second_gear_at, 0.0f) << "the gearbox shifts up at 10 frames a second";
    // The engine pushes for the whole of a long frame: the shift comes as soon and the truck goes as far.
    // (A key and each shift wait for the next frame, which costs a long frame a little.)
    EXPECT_NEAR(at_rate[1].second_gear_at, at_rate[0].second_gear_at, 1.0f);
    EXPECT_NEAR(at_rate[1].distance, at_rate[0].distance, at_rate[0].distance * 0.1f);
}

TEST_F(first_hour_test, the_gear_shows_beside_the_engine_speed_outside_and_on_its_titled_plate_in_the_cabin)
{
    ASSERT_NO_FATAL_FAILURE(start_in_town());
    ASSERT_TRUE(frames(5));
    EXPECT_EQ(gear_shown(dial_gear_box), '1');
    EXPECT_EQ(gear_shown(cabin_gear_box), 0);
    EXPECT_EQ(drawn_text().find("Gear"), std::string::npos) << drawn_text();

    ASSERT_TRUE(press("1"));
    EXPECT_EQ(gear_shown(dial_gear_box), 0) << "the dials are hidden in the cabin";
    EXPECT_EQ(gear_shown(cabin_gear_box), '1');
    EXPECT_NE(drawn_text().find("Gear1"), std::string::npos) << "the plate's title, then its gear: " << drawn_text();
    tap("F10");
    ASSERT_TRUE(frames(5));
}

TEST_F(first_hour_test, backed_into_the_town_houses_the_truck_stops_at_their_fronts_and_the_camera_stays_out)
{
    ASSERT_NO_FATAL_FAILURE(start_in_town());
    // Over the crossing and left onto the west street, along it past the houses' east end.
    std::string error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    std::vector<route_point_t> way;
    const int32_t behind = roads_.nearest_node(start.position - start.forward * 4000.0f);
    ASSERT_TRUE(roads_.route(behind, roads_.nearest_node({-20000.0f, 0.0f, 0.0f}), 400.0f, way));
    const auto past = std::find_if(way.begin(), way.end(), [](const route_point_t& p) { return p.lane.x < -11000.0f; });
    ASSERT_NE(past, way.end());
    way.erase(past + 1, way.end());
    drive(way, *tracker, 120.0f, "onto the west street");
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 180; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
    }
    // Backwards along the west street, then the rear swung south onto the houses' fronts.
    const vec3_t stopped = tracker->pose().position;
    std::vector<route_point_t> line;
    for (int i = 1; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        const vec3_t at = stopped + vec3_t(2000.0f * t, 0.0f, 1400.0f * t * t);
        line.push_back({at, at, 3000.0f, -1});
    }
    route_driver_t::settings_t settings;
    settings.backwards = true;
    route_driver_t driver(line, settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    for (int i = 0; i < 5400 && !driver.arrived() && tracker->pose().position.z < 1000.0f; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
    }
    driver.release_keys();
    ASSERT_GT(tracker->pose().position.z, 800.0f) << "the truck did not back towards the houses, at "
                                                  << tracker->pose().position.x << " " << tracker->pose().position.z;

    // The player keeps backing: the truck's rear meets the wall and stops there, and the chase camera,
    // which would stand in the houses behind it, drops and goes into the cab instead.
    hold_key("down", true);
    vec3_t last = tracker->pose().position;
    int standing = 0;
    for (int i = 0; i < 900; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        const truck_pose_t& pose = tracker->pose();
        // The truck's origin is its fifth wheel, 3 m ahead of its rear; its rear end stands a metre up.
        const vec3_t rear = pose.position - pose.forward * 300.0f + vec3_t(0.0f, 100.0f, 0.0f);
        standing = ground_distance(pose.position, last) < 0.5f ? standing + 1 : 0;
        last = pose.position;
        const std::vector<drawn_box_t> houses = drawn_houses();
        ASSERT_FALSE(houses.empty()) << "frame " << i << " draws no house";
        vec3_t eye;
        ASSERT_TRUE(camera_eye(eye));
        for (const drawn_box_t& house : houses) {
            EXPECT_FALSE(house.holds(rear))
                << "frame " << i << ": the truck's rear is in a house at " << rear.x << " " << rear.z;
            EXPECT_FALSE(house.holds(eye)) << "frame " << i << ": the camera stands in a house";
        }
        EXPECT_FALSE(town_block.holds(eye))
            << "frame " << i << ": the camera stands in the block at " << eye.x << " " << eye.y << " " << eye.z;
        if (HasFailure())
            break;
    }
    // A picture of the view while the truck stands against the wall, for a look (KAVRENTA_DRIVE_SHOTS).
    tap("F10");
    ASSERT_TRUE(frames(30));
    hold_key("down", false);
    EXPECT_GT(standing, 300) << "the truck does not stand against the wall";
    EXPECT_GT(last.z, 1000.0f) << "the truck stopped short of the houses";
}

TEST_F(first_hour_test, the_road_map_shows_the_truck_dealer_once_the_truck_has_called_there)
{
    ASSERT_NO_FATAL_FAILURE(start_career_in_brenmoor());
    constexpr const char* dealer_icon = "/shaders/ui/map/dealer_ico.shd";
    constexpr const char* weigh_icon = "/shaders/ui/map/weigh_ico.shd";
    std::string error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    vec3_t dealer_at;
    const int32_t dealer = roads_.truck_dealer(dealer_at);
    ASSERT_GE(dealer, 0) << "the sample map has no truck dealer";

    // A new career's road map: the stations, but no dealer the player has not met.
    ASSERT_TRUE(press("n"));
    ASSERT_TRUE(run_until_drawn("Road map", 300)) << drawn_text();
    ASSERT_TRUE(click_text("Road map", true));
    ASSERT_TRUE(run_until_picture(weigh_icon, 120)) << pictures_drawn();
    // The dealers' toggle shows its icon beside it; the map itself shows none yet.
    EXPECT_EQ(drawn_count(dealer_icon), 1) << pictures_drawn();
    ASSERT_TRUE(click_text("Close", true));
    ASSERT_TRUE(frames(30));
    ASSERT_EQ(drawn_text().find("Road map"), std::string::npos) << "the notebook stays open";

    // To Brenmoor's crossing and down the south street to the dealer's stretch at its end, until the
    // dealer opens the notebook on its trucks page.
    tap("2");
    ASSERT_TRUE(frames(10));
    ASSERT_TRUE(tracker->update());
    std::vector<route_point_t> route;
    // From the quarry's back gate ahead of the truck, through the yard and round by the crossing east of
    // Brenmoor.
    const int32_t gate = roads_.nearest_node(tracker->pose().position + tracker->pose().forward * 1000.0f);
    ASSERT_TRUE(roads_.route(gate, roads_.network().edges[dealer].nodes[1], 400.0f, route));
    route_driver_t driver(route_driver_t::lead_in(tracker->pose(), route, 800.0f));
    const float dt = static_cast<float>(game_.frame_seconds());
    bool opened = false;
    for (int i = 0; i < static_cast<int>(300.0f / dt) && !opened && !driver.arrived(); ++i) {
        ASSERT_TRUE(game_.frame());
        opened = drawn_text().find("Truck value") != std::string::npos;
        if (!opened && tracker->update())
            driver.step(tracker->pose(), dt);
    }
    driver.release_keys();
    ASSERT_TRUE(opened) << "the dealer did not open the trucks page; the truck was last seen at "
                        << tracker->pose().position.x << " " << tracker->pose().position.z;
    EXPECT_LT(ground_distance(tracker->pose().position, dealer_at), 1200.0f) << "the page opened away from the dealer";

    // From now on the road map marks the dealer.
    ASSERT_TRUE(click_text("Road map", true));
    ASSERT_TRUE(run_until_picture(weigh_icon, 120)) << pictures_drawn();
    EXPECT_GE(drawn_count(dealer_icon), 2) << "the map marks no dealer: " << pictures_drawn();
    tap("F10");
    ASSERT_TRUE(frames(30));
    keep_screenshots("first_hour_dealer");
}

}  // namespace
