// A new career's truck, driven by the closed-loop driver off a city street (open roads are walled) and
// cross-country towards the nearest side of the sample world, over its ground and past its edge, falls;
// the game puts it back on the road and the pager says so. Saved there from the in-game menu, the game
// loads again from the main menu with the truck on the road. A save of a truck deep below the world (as
// an earlier version wrote one of a falling truck), high above its ground or past the ground's edge
// loads with the truck put back once, and it drives on.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine/pml_draw.h"
#include "engine_testing/engine_test.h"
#include "route_driver.h"
#include "saved_game_fields.h"

namespace {

using world_edge_test = drive_fixture_t;

// The lowest point (y up, screen pixels) of the characters of `text` in the newest frame; -1 when it
// drew no such text.
float text_bottom(const std::string& text)
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    std::string characters;
    std::vector<const pml_rect_t*> boxes;
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.frame == newest && drawn.item.id != pml_item_image) {
            characters += static_cast<char>(drawn.item.id);
            boxes.push_back(&drawn.item.box);
        }
    const size_t at = characters.find(text);
    if (at == std::string::npos)
        return -1.0f;
    float bottom = 1e9f;
    for (size_t i = at; i < at + text.size(); ++i)
        bottom = std::min({bottom, boxes[i]->top, boxes[i]->bottom});
    return bottom;
}

// The highest point (y up, screen pixels of 1024 x 768) a needle of the dials along the screen's
// bottom (those wholly in its lower half) reached in the last frame shown.
float needles_top()
{
    float top = -1.0f;
    for (const gfx_recorded_data_t& data : gfx_record_last().data) {
        if (data.shader_path != "/ui/pics/needle.shd")
            continue;
        float highest = -1.0f;
        for (size_t i = 1; i < data.geometry.positions.size(); i += 3)
            highest = std::max(highest, data.geometry.positions[i]);
        if (highest < 384.0f)
            top = std::max(top, highest);
    }
    return top;
}

TEST_F(world_edge_test, a_truck_driven_off_the_worlds_edge_is_put_back_on_the_road_and_its_save_loads)
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    ASSERT_TRUE(run_until_drawn("New game", 600)) << drawn_text();
    ASSERT_TRUE(click_text("New game"));
    ASSERT_TRUE(run_until_drawn("Headquarters", 600)) << drawn_text();
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(click_text("Start", true));
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    const std::unique_ptr<truck_tracker_t> placed = placed_truck();
    ASSERT_TRUE(placed);
    truck_tracker_t& tracker = *placed;
    ASSERT_TRUE(frames(2));
    ASSERT_TRUE(tracker.update());

    // The map's nodes' bounds; the world's ground ends a little past them.
    const road_network_t& network = roads_.network();
    vec3_t low = network.nodes.data[0].position, high = low;
    for (int32_t i = 0; i < network.nodes.count; ++i) {
        const vec3_t& node = network.nodes.data[i].position;
        low = {std::min(low.x, node.x), std::min(low.y, node.y), std::min(low.z, node.z)};
        high = {std::max(high.x, node.x), std::max(high.y, node.y), std::max(high.z, node.z)};
    }
    // Open roads keep a truck on them with the wall on their skirts; a dock's yard has none. So the way
    // out of the world is from Tarsk Quarry's yard, where a new career starts: into the yard, round to
    // the left out of its east side onto the grass, clear of the roads' walls, and on northwards
    // cross-country, away from the open roads, to a kilometre past the map's northernmost node, the
    // nearest side of its ground.
    const vec3_t start = tracker.pose().position;
    const vec3_t north{0.0f, 0.0f, -1.0f};
    // From before the noses of the trailers waiting there, 2 m south, left round a 15 m bend to the
    // east, 10 m on out of the yard and left round another onto the grass heading north.
    constexpr float bend = 1500.0f;
    std::vector<route_point_t> line = line_between(start, start + vec3_t(0.0f, 0.0f, 200.0f), -1);
    const auto arc = [&](const vec3_t& centre, const float from, const float to) {
        for (int i = 1; i <= 24; ++i) {
            const float angle = (from + (to - from) * static_cast<float>(i) / 24.0f) * 3.14159265f / 180.0f;
            const vec3_t at = centre + vec3_t(std::cos(angle), 0.0f, std::sin(angle)) * bend;
            line.push_back({at, at, 3000.0f, -1});
        }
    };
    arc(line.back().lane + vec3_t(bend, 0.0f, 0.0f), 180.0f, 90.0f);
    const std::vector<route_point_t> across =
        line_between(line.back().lane, line.back().lane + vec3_t(1000.0f, 0.0f, 0.0f), -1);
    line.insert(line.end(), across.begin(), across.end());
    arc(line.back().lane - vec3_t(0.0f, 0.0f, bend), 90.0f, 0.0f);
    const vec3_t leave = line.back().lane;
    for (float run = 400.0f; leave.z - run > low.z - 100000.0f; run += 400.0f) {
        const vec3_t at = leave + north * run;
        line.push_back({at, at, 3000.0f, -1});
    }
    route_driver_t::settings_t settings;
    settings.top_speed = 20.0f;
    route_driver_t driver(route_driver_t::lead_in(tracker.pose(), line, 1200.0f), settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    float deepest = start.y;
    bool put_back = false;
    // A look at the truck on the grass and once it falls past the ground's edge.
    bool seen_on_grass = false, seen_falling = false;
    for (int i = 0; i < static_cast<int>(300.0f / dt) && !put_back; ++i) {
        ASSERT_TRUE(game_.frame());
        if (tracker.update()) {
            driver.step(tracker.pose(), dt);
            const vec3_t where = tracker.pose().position;
            deepest = std::min(deepest, where.y);
            if (!seen_on_grass && where.x > leave.x - 500.0f) {
                tap("F10");
                seen_on_grass = true;
            }
            if (!seen_falling && where.y < low.y - 1000.0f) {
                tap("F10");
                seen_falling = true;
            }
        }
        put_back = !engine_log_matching("<car_player_e> the truck left the world").empty();
    }
    driver.release_keys();
    ASSERT_TRUE(put_back) << "the truck was never put back; it was drawn last at " << tracker.pose().position.x << " "
                          << tracker.pose().position.y << " " << tracker.pose().position.z;
    EXPECT_LT(deepest, low.y - 10000.0f) << "it did not fall past the world's ground";
    // The pager tells the player; a look at the truck back on the road.
    EXPECT_TRUE(run_until_drawn("Your truck left the map and was put back on the road.", 120)) << drawn_text();
    // Its line stands clear above the dials and their needles.
    const float line_bottom = text_bottom("Your truck left the map");
    const float needle_top = needles_top();
    EXPECT_GT(needle_top, 0.0f) << "no needle drawn";
    EXPECT_GT(line_bottom, needle_top) << "the pager's line runs behind the dials' needles";
    tap("F10");
    ASSERT_TRUE(frames(120));
    ASSERT_TRUE(tracker.update());
    const vec3_t on_road = tracker.pose().position;
    EXPECT_GT(on_road.y, low.y - 1000.0f);
    EXPECT_LT(on_road.x, high.x + 20000.0f);
    EXPECT_GT(on_road.x, low.x - 20000.0f);
    EXPECT_LT(on_road.z, high.z + 20000.0f);
    EXPECT_GT(on_road.z, low.z - 20000.0f);

    // Saved there and loaded in a new run: the truck stands where it was put back.
    save_and_quit("edge");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    queue_load("edge");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run_until_logged("placed at", 3000)) << log_tail();
    const std::unique_ptr<truck_tracker_t> loaded = placed_truck();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(frames(60));
    ASSERT_TRUE(run_until_truck_drawn(*loaded, 600));
    ASSERT_TRUE(loaded->update());
    EXPECT_LT(std::hypot(loaded->pose().position.x - on_road.x, loaded->pose().position.z - on_road.z), 500.0f);
    EXPECT_TRUE(engine_log_matching("save section refused").empty()) << log_tail();
}

// Moves the player's truck of the save at `path` to `depth` below the origin, where it stood in x and z.
// The saved truck's place in the save at `path`: read, or with `place` written over it.
vec3_t saved_truck_place(const std::filesystem::path& path, const vec3_t* place = nullptr)
{
    std::string bytes = file_bytes(path);
    std::vector<saved_field_t> fields;
    std::string error;
    EXPECT_TRUE(saved_game_fields(bytes, fields, error)) << error;
    vec3_t saved{};
    for (int axis = 0; axis < 3; ++axis) {
        const std::string name = std::string("truck.position.") + "xyz"[axis];
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&](const saved_field_t& f) { return f.name == name; });
        EXPECT_NE(field, fields.end()) << name;
        if (field == fields.end())
            return saved;
        std::memcpy(&saved[axis], &bytes[field->offset], sizeof(float));
        if (place)
            std::memcpy(&bytes[field->offset], &(*place)[axis], sizeof(float));
    }
    if (place)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return saved;
}

// A save of a truck out of the world's ground loads with the truck put back once, and it drives on:
// deep below the world (as an earlier version wrote one of a falling truck), higher above the ground
// than the truck looks down for it, and past the ground's eastern edge where the map's nodes still
// lie near (a truck saved two seconds into its fall off that edge).
TEST_F(world_edge_test, a_save_of_a_truck_off_the_worlds_ground_loads_with_the_truck_put_back_once_and_it_drives_on)
{
    std::string error;
    ASSERT_TRUE(start_career("The first million", "Brenmoor", error)) << error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    float east = -1e30f;
    const road_network_t& network = roads_.network();
    for (int32_t i = 0; i < network.nodes.count; ++i)
        east = std::max(east, network.nodes.data[i].position.x);
    save_and_quit("career");
    ASSERT_FALSE(HasFatalFailure());
    const std::filesystem::path saves = std::filesystem::path(game_.home()) / "saves";
    const vec3_t saved = saved_truck_place(saves / "career.sav");
    const struct {
        const char* name;
        vec3_t place;
    } cases[] = {
        {"fallen", {saved.x, -245167.0f, saved.z}},
        {"above", {saved.x, saved.y + 5000.0f, saved.z}},
        {"beside", {east + 60000.0f, saved.y - 2000.0f, saved.z}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(saves / "career.sav", saves / (std::string(c.name) + ".sav"),
                                   std::filesystem::copy_options::overwrite_existing);
        saved_truck_place(saves / (std::string(c.name) + ".sav"), &c.place);
        ASSERT_FALSE(HasFatalFailure());

        ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
        const size_t put_backs_before = engine_log_matching("<car_player_e> the truck left the world").size();
        const auto put_backs = [&] {
            return engine_log_matching("<car_player_e> the truck left the world").size() - put_backs_before;
        };
        queue_load(c.name);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run_until_logged("<car_player_e> the truck left the world", 3000)) << log_tail();
        EXPECT_TRUE(run_until_drawn("Your truck left the map and was put back on the road.", 120)) << drawn_text();
        ASSERT_TRUE(frames(300));
        const std::unique_ptr<truck_tracker_t> tracker = placed_truck();
        ASSERT_TRUE(tracker);
        ASSERT_TRUE(tracker->update());
        const vec3_t put_back = tracker->pose().position;
        EXPECT_GT(put_back.y, -20000.0f) << "the truck stands in the world";
        EXPECT_GT((put_back - c.place).length(), 1000.0f) << "the truck stays where it was saved";

        // Ten seconds of the throttle held: it drives away from where it was put, and stays in the world.
        hold_key("up", true);
        ASSERT_TRUE(frames(600));
        hold_key("up", false);
        ASSERT_TRUE(tracker->update());
        EXPECT_GT(ground_distance(tracker->pose().position, put_back), 2000.0f) << "the truck did not drive on";
        EXPECT_EQ(put_backs(), 1u) << log_tail();
        tap("F10");
        ASSERT_TRUE(frames(2));
        keep_screenshots(c.name);
    }
}

}  // namespace
