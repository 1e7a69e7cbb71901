// What a player sees of the world around the truck: a traffic car near the road shows the paint the
// traffic drew for it in the screenshot, not a black shape; the side camera looks ahead past the cab's
// side rather than from where the cab's own view looks; the HUD's clock runs 80 game minutes a minute
// whatever the frame rate, so a minute of driving moves it from 08:56 to past 10:10 with no jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine/host.h"
#include "engine_testing/png_decode.h"

namespace {

// A point moved by a recorded matrix (rows of four, the point a column, as the painter reads them).
vec3_t moved(const float m[16], const vec3_t& p)
{
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// The point a rigid recorded matrix moves onto `p`: its turn undone after its shift.
vec3_t moved_back(const float m[16], const vec3_t& p)
{
    const vec3_t d(p.x - m[3], p.y - m[7], p.z - m[11]);
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

// The box of the vertices `geometry` holds, in its model's own frame.
drawn_box_t model_box(const gfx_recorded_geometry_t& geometry)
{
    drawn_box_t box;
    const float* const p = geometry.positions.data();
    for (size_t i = 0; i + 2 < geometry.positions.size(); i += 3)
        box.add(vec3_t(p[i], p[i + 1], p[i + 2]));
    return box;
}

// Where a world point lies in camera space (the camera looks down -z) for the view `place` was drawn in.
vec3_t in_camera(const gfx_recorded_place_t& place, const vec3_t& world) { return moved(place.camera, world); }

// The pixel of the 640 x 480 screenshot a camera-space point ahead of the camera is drawn at, by the
// view's vertical field of view.
std::array<float, 2> pixel_of(const gfx_recorded_place_t& place, const vec3_t& camera_point)
{
    const gfx_view_t& view = place.view;
    const float width = view.rect[2] - view.rect[0];
    const float height = view.rect[3] - view.rect[1];
    const float focal = height * 0.5f / std::tan(view.fov * 0.5f * 3.14159265f / 180.0f);
    return {view.rect[0] + width * 0.5f + camera_point.x / -camera_point.z * focal,
            view.rect[1] + height * 0.5f - camera_point.y / -camera_point.z * focal};
}

// A traffic car drawn in the main view with one of its near parts (not the far one): which catalogue
// car, its paint, and the pixel of the middle of its lower body as the camera saw it.
struct seen_car_t {
    std::string model;
    uint32_t paint = 0;
    std::array<float, 2> pixel{};
    float distance = 0.0f;
};

// The traffic cars the last frame drew within 80 m of the camera, well inside the picture, their paint
// not black and their look their own (the police car keeps its livery).
std::vector<seen_car_t> painted_cars_in_view()
{
    std::vector<seen_car_t> seen;
    for (const gfx_recorded_model_t& model : gfx_record_last().models) {
        const std::string_view path = model.call.model_path;
        if (!in_main_view(model.place) || !path.starts_with("/models/ai/") || !path.ends_with("/car.psm") ||
            model.call.part_name == "lod2" || path.find("/patrol/") != std::string_view::npos ||
            (model.call.colour & 0xFFFFFFu) < 0x303030u)
            continue;
        const drawn_box_t box = model_box(model.geometry);
        // A third of the way up the car: the lower body, below its windows.
        const vec3_t local((box.low.x + box.high.x) * 0.5f, box.low.y + (box.high.y - box.low.y) * 0.3f,
                           (box.low.z + box.high.z) * 0.5f);
        const vec3_t camera_point = in_camera(model.place, moved(model.world, local));
        if (camera_point.z > -300.0f || camera_point.z < -8000.0f)
            continue;
        const std::array<float, 2> pixel = pixel_of(model.place, camera_point);
        if (pixel[0] < 80.0f || pixel[0] > 560.0f || pixel[1] < 150.0f || pixel[1] > 380.0f)
            continue;
        seen.push_back({std::string(path), model.call.colour, pixel, -camera_point.z});
    }
    return seen;
}

// The mean colour of the 3 x 3 pixels round `pixel` of an RGB picture `width` wide.
std::array<float, 3> mean_colour(const std::vector<uint8_t>& rgb, int width, const std::array<float, 2>& pixel)
{
    std::array<float, 3> sum{};
    const int cx = static_cast<int>(pixel[0]);
    const int cy = static_cast<int>(pixel[1]);
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int c = 0; c < 3; ++c)
                sum[static_cast<size_t>(c)] +=
                    rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3 +
                        static_cast<size_t>(c)];
    for (float& channel : sum)
        channel /= 9.0f;
    return sum;
}

// The newest screenshot in the game's home, or "" when there is none.
std::string newest_screenshot(const std::string& home)
{
    std::string newest;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/screenshots", ignored))
        if (entry.path().extension() == ".png" && entry.path().string() > newest)
            newest = entry.path().string();
    return newest;
}

// The minutes of the day the HUD's clock shows in `text` ("Mon   08 : 56 AM"), -1 when it shows none.
int shown_minutes(const std::string& text)
{
    const auto digits = [&text](size_t at) {
        return std::isdigit(static_cast<unsigned char>(text[at])) &&
               std::isdigit(static_cast<unsigned char>(text[at + 1]));
    };
    for (size_t at = 0; at + 10 <= text.size(); ++at) {
        const std::string half = text.substr(at + 8, 2);
        if (digits(at) && text.compare(at + 2, 3, " : ") == 0 && digits(at + 5) && text[at + 7] == ' ' &&
            (half == "AM" || half == "PM"))
            return (std::stoi(text.substr(at, 2)) % 12 + (half == "PM" ? 12 : 0)) * 60 +
                   std::stoi(text.substr(at + 5, 2));
    }
    return -1;
}

class world_look_test : public drive_fixture_t {
protected:
    // The last frame's main view was drawn from the side camera: from outside the player's cab (the
    // cabin drawn nearest the camera), beside it, with some of the cab's side ahead within the picture.
    static void expect_side_view()
    {
        const gfx_recorded_model_t* cab = nullptr;
        float nearest = 1e30f;
        for (const gfx_recorded_model_t& model : gfx_record_last().models) {
            if (!in_main_view(model.place) || !model.call.model_path.ends_with("/acc/cabin/cabin.psm"))
                continue;
            const drawn_box_t box = model_box(model.geometry);
            const float distance = in_camera(model.place, moved(model.world, (box.low + box.high) * 0.5f)).length();
            if (distance < nearest) {
                nearest = distance;
                cab = &model;
            }
        }
        ASSERT_NE(cab, nullptr) << "the side view draws no cab";
        const vec3_t camera_in_cab = moved_back(cab->world, moved_back(cab->place.camera, vec3_t(0.0f, 0.0f, 0.0f)));
        const drawn_box_t box = model_box(cab->geometry);
        EXPECT_FALSE(box.holds(camera_in_cab)) << "the side camera stands inside the cab";
        EXPECT_TRUE(camera_in_cab.x > box.high.x || camera_in_cab.x < box.low.x)
            << "the side camera stands beside the cab, not over or before it";
        int seen_corners = 0;
        for (const float x : {box.low.x, box.high.x})
            for (const float y : {box.low.y, box.high.y})
                for (const float z : {box.low.z, box.high.z}) {
                    const vec3_t point = in_camera(cab->place, moved(cab->world, vec3_t(x, y, z)));
                    if (point.z > -50.0f)
                        continue;
                    const std::array<float, 2> pixel = pixel_of(cab->place, point);
                    seen_corners += pixel[0] >= 0.0f && pixel[0] < 640.0f && pixel[1] >= 0.0f && pixel[1] < 480.0f;
                }
        EXPECT_GE(seen_corners, 2) << "the cab's side is not in the side camera's view";
    }

    // Taps F10 and runs frames until its screenshot is written; the picture's path, "" when none came.
    std::string screenshot()
    {
        const std::string before = newest_screenshot(game_.home());
        tap("F10");
        for (int frame = 0; frame < 30; ++frame) {
            if (!frames(1))
                return "";
            const std::string newest = newest_screenshot(game_.home());
            if (newest != before)
                return newest;
        }
        return "";
    }
};

TEST_F(world_look_test, a_traffic_car_passing_the_truck_shows_its_paint_in_the_screenshot)
{
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    // The truck stands at its start as the traffic starts round it: cars cross the crossing ahead.
    std::vector<seen_car_t> cars;
    for (int frame = 0; frame < 60 * 60 && cars.empty(); ++frame) {
        ASSERT_TRUE(frames(1));
        cars = painted_cars_in_view();
    }
    ASSERT_FALSE(cars.empty()) << "no traffic car came by in a minute";
    const std::string picture = screenshot();
    ASSERT_FALSE(picture.empty());
    cars = painted_cars_in_view();
    ASSERT_FALSE(cars.empty()) << "the car left the view";
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(png_decode_rgb_file(picture, width, height, rgb)) << picture;
    ASSERT_EQ(width, 640);
    for (const seen_car_t& car : cars) {
        const std::array<float, 3> shown = mean_colour(rgb, width, car.pixel);
        const std::array<float, 3> paint = {static_cast<float>(car.paint >> 16 & 0xFFu),
                                            static_cast<float>(car.paint >> 8 & 0xFFu),
                                            static_cast<float>(car.paint & 0xFFu)};
        const auto brightest = [](const std::array<float, 3>& c) {
            return static_cast<int>(std::max_element(c.begin(), c.end()) - c.begin());
        };
        const float paint_top = paint[static_cast<size_t>(brightest(paint))];
        const float shown_top = shown[static_cast<size_t>(brightest(shown))];
        const float paint_low = *std::min_element(paint.begin(), paint.end());
        const float shown_low = *std::min_element(shown.begin(), shown.end());
        const std::string what = car.model + " painted " + std::to_string(car.paint) + " at " +
                                 std::to_string(car.pixel[0]) + "," + std::to_string(car.pixel[1]) + " shows " +
                                 std::to_string(shown[0]) + "," + std::to_string(shown[1]) + "," +
                                 std::to_string(shown[2]) + " in " + picture;
        // Lit by the morning sun, the paint shows a good part of its brightness.
        EXPECT_GT(shown_top, paint_top * 0.35f) << what;
        if (paint_top - paint_low > 60.0f)
            EXPECT_EQ(brightest(shown), brightest(paint)) << "the paint's own hue: " << what;
        else
            EXPECT_LT(shown_top - shown_low, shown_top * 0.3f) << "a grey paint shows grey: " << what;
    }
    keep_screenshots("world_look/traffic");
}

TEST_F(world_look_test, the_side_camera_looks_ahead_past_the_cabs_side_from_outside_the_cab)
{
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    ASSERT_TRUE(press("4"));
    ASSERT_TRUE(frames(5));
    ASSERT_FALSE(screenshot().empty());
    expect_side_view();
    keep_screenshots("world_look/side_camera");
}

// With a trailer hitched, the side camera stands clear of the trailer's nose: the view test finds it
// unblocked and keeps it, rather than lowering it and giving the cab's view after nine seconds.
TEST_F(world_look_test, with_a_trailer_hitched_the_side_camera_stays_beside_the_cab)
{
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_career_towing("Brenmoor", tracker));
    ASSERT_TRUE(press("4"));
    ASSERT_TRUE(frames(60 * 12));
    ASSERT_FALSE(screenshot().empty());
    expect_side_view();
    keep_screenshots("world_look/side_camera_hitched");
}

// A minute of play at a software-painted window's 15 frames a second and at 60: the clock shown
// moves 80 minutes either way, as the game clock runs 80 game seconds to a second of play; and it runs
// on under the map.
TEST_F(world_look_test, the_clock_shown_runs_eighty_minutes_a_minute_at_fifteen_frames_a_second_and_under_the_map)
{
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    // The frame time goes back to the host's own however the test ends.
    struct frame_time_kept_t {
        double seconds = host_settings().frame_seconds;
        ~frame_time_kept_t() { host_settings().frame_seconds = seconds; }
    } kept;
    for (const double rate : {15.0, 60.0}) {
        host_settings().frame_seconds = 1.0 / rate;
        const int before = shown_minutes(drawn_text());
        ASSERT_GE(before, 0) << drawn_text();
        ASSERT_TRUE(frames(static_cast<int>(60.0 * rate)));
        const int after = shown_minutes(drawn_text());
        // The HUD writes the clock anew each 61 game seconds: the shown minutes trail by at most one.
        EXPECT_NEAR(after - before, 80, 2) << rate << " frames a second: " << before << " to " << after;
    }
    // The map (M) is the HUD's map, not a pause: the game's keys show it and the world runs on under it.
    ASSERT_TRUE(press("m"));
    ASSERT_TRUE(run_until_drawn("Map", 60));
    const int before = shown_minutes(drawn_text());
    ASSERT_TRUE(frames(60 * 30));
    EXPECT_NE(drawn_text().find("Map"), std::string::npos) << "the map closed";
    EXPECT_NEAR(shown_minutes(drawn_text()) - before, 40, 2) << "half a minute under the map";
}

}  // namespace
