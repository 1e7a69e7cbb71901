/*
 * Test fixture and helpers that start the game session, feed it keys and pointer moves through the
 * engine's input queue, step it frame by frame and read what it logged and drew, so that tests can
 * click menus by their text and drive the player's truck. Clicks go through `click_text`, which
 * maps a drawn string's markup position to window pixels; driving goes through `drive` and
 * `manoeuvre`, which step a `route_driver_t` each frame from the pose that a `truck_tracker_t`
 * reads off the drawn truck. Routes come from the loaded road network (`roads_`) or from lines and
 * curves built here between poses. `SetUp` must run before any start, as it makes the per-test
 * documents folder the game is started with; `TearDown` stops the game and removes that folder.
 */
#include "drive_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/geometry.h"
#include "engine/host.h"
#include "engine/input_queue.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/pml_draw.h"
#include "engine_testing/engine_test.h"
#include "drawn_world.h"
#include "route_driver.h"

// The data folder is found through the source folder compiled into the tests.
const std::string drive_fixture_t::data_root = std::string(KAVRENTA_SOURCE_DIR) + "/data";

def_file_object_t::def_file_object_t(const std::string& path, const char* name)
{
    // A file that cannot be opened gives empty text; `object` is null when parsing fails or no
    // object has `name`.
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    pool = def_pool_t::parse(text, path);
    object = pool ? pool->find(name) : nullptr;
}

// Distance in the ground plane: height is ignored.
float ground_distance(const vec3_t& a, const vec3_t& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float across_route(const std::vector<route_point_t>& route, const size_t at, const vec3_t& where)
{
    const vec3_t& a = route[at].middle;
    const vec3_t& b = route[at + 1].middle;
    // The cross product of the segment and the point, over the segment's length, gives the point's
    // distance from the line through route points `at` and `at + 1`; `at + 1` must lie within the
    // route.
    return std::fabs((b.x - a.x) * (where.z - a.z) - (b.z - a.z) * (where.x - a.x)) / ground_distance(a, b);
}

size_t nearest_route_point(const std::vector<route_point_t>& route, const size_t first, const vec3_t& where)
{
    size_t best = first;
    // The search starts at `first` and stops before the last point; on equal distances the earlier
    // point stays.
    for (size_t i = first; i + 1 < route.size(); ++i)
        if (ground_distance(route[i].middle, where) < ground_distance(route[best].middle, where))
            best = i;
    return best;
}

std::vector<route_point_t> line_between(const vec3_t& from, const vec3_t& to, const int32_t edge)
{
    std::vector<route_point_t> out;
    // One point about every metre (100 cm), at least one; the start itself is left out and the end
    // put in, so 350 cm gives points at a third, two thirds and the end.
    const int steps = std::max(1, static_cast<int>(ground_distance(from, to) / 100.0f));
    for (int i = 1; i <= steps; ++i) {
        const vec3_t at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        // Each point serves as both lane and middle, with a half width of 30 m.
        out.push_back({at, at, 3000.0f, edge});
    }
    return out;
}

truck_pose_t pose_beside(const truck_pose_t& start, const float right, const float ahead, const float heading)
{
    const vec3_t forward = vec3_t{start.forward.x, 0.0f, start.forward.z}.normalized();
    const vec3_t to_right{-forward.z, 0.0f, forward.x};
    // `right` and `ahead` are in metres and become centimetres; `heading` is in degrees, turning
    // from forward toward `to_right`.
    const float turn = heading * 3.14159265f / 180.0f;
    return {start.position + to_right * (right * 100.0f) + forward * (ahead * 100.0f),
            to_right * std::sin(turn) + forward * std::cos(turn)};
}

std::vector<route_point_t> curve_to(const truck_pose_t& pose, const vec3_t& to, const vec3_t& heading,
                                    const int32_t edge)
{
    const float length = ground_distance(pose.position, to);
    const int steps = std::max(1, static_cast<int>(length / 100.0f));
    std::vector<route_point_t> out;
    for (int i = 1; i <= steps; ++i) {
        vec3_t point;
        // The curve's tangents at both ends are scaled to half the straight distance, and it is
        // sampled at i / steps, leaving out the start as `line_between` does.
        smooth_curve(pose.position, pose.forward * (length / 2.0f), to, heading * (length / 2.0f),
                     static_cast<float>(i) / static_cast<float>(steps), point, nullptr);
        out.push_back({point, point, 3000.0f, edge});
    }
    return out;
}

std::vector<route_point_t> line_through(const truck_pose_t& start, truck_pose_t from,
                                        const std::vector<start_mark_t>& marks, const bool backwards)
{
    std::vector<route_point_t> line;
    // When backing, both ends' directions are reversed so the curve bends as the truck's rear must
    // travel.
    if (backwards)
        from.forward = from.forward * -1.0f;
    for (const start_mark_t& mark : marks) {
        truck_pose_t to = pose_beside(start, mark.right, mark.ahead, mark.heading);
        if (backwards)
            to.forward = to.forward * -1.0f;
        const std::vector<route_point_t> part = curve_to(from, to.position, to.forward, 0);
        line.insert(line.end(), part.begin(), part.end());
        // Each mark's pose starts the next curve, so the pieces join end to start.
        from = to;
    }
    return line;
}

bool queue_input(const std::string& script) { return engine_queue_script(script); }

namespace {

// The items the markup drew in the newest frame that drew any, in drawing order.
std::vector<const pml_drawn_t*> newest_drawn()
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    std::vector<const pml_drawn_t*> items;
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.frame == newest)
            items.push_back(&drawn);
    return items;
}

std::string text_of(const std::vector<const pml_drawn_t*>& items)
{
    std::string text;
    for (const pml_drawn_t* drawn : items)
        text += drawn->item.id == pml_item_image ? '#' : static_cast<char>(drawn->item.id);
    return text;
}

}  // namespace

void drive_fixture_t::SetUp()
{
    // The folder is named by the test run's random seed and the process id, so runs side by side
    // use different folders.
    documents_ = std::filesystem::temp_directory_path() /
                 ("kavrenta_drive_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  std::to_string(getpid()));
    std::filesystem::create_directories(documents_);
}

void drive_fixture_t::TearDown()
{
    // The game is stopped before its files are removed, and the drawn-text setting is cleared as
    // it is a host setting that outlives this test.
    game_.stop();
    // A test that wrote down what its frames drew leaves the next one writing nothing.
    host_settings().drawn_text.clear();
    keep_screenshots();
    std::error_code ignored;
    std::filesystem::remove_all(documents_, ignored);
}

void tap_key(const char* key)
{
    std::vector<inp_event_t> events;
    // A press at 0 s and a release a tenth of a second later; a key name the script parser refuses
    // queues nothing.
    if (!inp_script_parse(std::string("0 press ") + key + "\n0.1 release " + key + "\n", "test input", events))
        return;
    // A key an earlier tap still holds is pressed again only after that tap lets it go, a frame later,
    // so that the game sees it up and then down: pressed while down, the press would be lost.
    const double release = inp_queue_release_due(events.front().code);
    // A negative release time means no earlier tap still holds the key, and the events keep their
    // times.
    if (release >= 0.0)
        for (inp_event_t& event : events)
            event.time += release + host_settings().frame_seconds;
    inp_queue_events(events);
}

bool run_frames(game_session_t& game, const int count)
{
    // Stops at the first frame that reports the game ended, and returns false.
    for (int i = 0; i < count; ++i)
        if (!game.frame())
            return false;
    return true;
}

bool run_until_logged(game_session_t& game, const std::string& fragment, const int count)
{
    for (int i = 0; i < count; ++i) {
        // The captured log is checked before each frame, so a fragment it already holds returns
        // true without running one.
        if (!engine_log_matching(fragment).empty())
            return true;
        if (!game.frame()) {
            std::printf("frame %d ended the game (quit %d)\n", i, host_quit_requested());
            return false;
        }
    }
    return !engine_log_matching(fragment).empty();
}

std::string logged_tail()
{
    const std::vector<log_entry_t>& lines = log_captured();
    std::string tail;
    // The last 30 captured lines, or all of them when there are fewer.
    for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
        tail += lines[i].text + "\n";
    return tail;
}

std::unique_ptr<truck_tracker_t> placed_truck_tracker(std::string* make)
{
    const std::vector<std::string> placed = engine_log_matching("placed at");
    char name[64] = "";
    vec3_t start;
    // The newest "placed at" line gives the make (up to 63 characters) and the start position; a
    // line that does not yield all four fields gives null.
    if (placed.empty() || std::sscanf(placed.back().c_str(), "<car_player_e> %63s placed at %f %f %f", name, &start.x,
                                      &start.y, &start.z) != 4)
        return nullptr;
    if (make)
        *make = name;
    return std::make_unique<truck_tracker_t>(name, start);
}

void drive_fixture_t::tap(const char* key) { tap_key(key); }

bool drive_fixture_t::start_career(const char* scenario, const char* city, std::string& error,
                                   const std::string& drawn_file)
{
    if (!game_.start(data_root, documents_.string(), {"-default_controls"}, error))
        return false;
    // The drawn-text file is set only once the game has started.
    if (!drawn_file.empty())
        host_settings().drawn_text = drawn_file;
    // Each stage sets its own error prefix first, so a failure says which stage stopped and what
    // was drawn or logged then.
    error = "the main menu or the new game's form did not show: ";
    // The city is tried first as a whole item and then as any part of the drawn text; a null
    // scenario skips its click.
    if (!run_until_drawn("New game", 600) || !click_text("New game") || !run_until_drawn("Headquarters", 600) ||
        !frames(20) || (scenario && !click_text(scenario)) || !(click_text(city, true) || click_text(city)) ||
        !click_text("Start", true)) {
        error += drawn_text();
        return false;
    }
    error = "the drive did not start: ";
    if (!run_until_logged("<car_player_e> the drive starts", 3000)) {
        error += log_tail();
        return false;
    }
    error.clear();
    return true;
}

void drive_fixture_t::hold_key(const char* key, bool down)
{
    // Queued at time 0 with no matching release: the key stays down until a later call lets it go.
    queue_input(std::string("0 ") + (down ? "press " : "release ") + key + "\n");
}

bool drive_fixture_t::frames(const int count) { return run_frames(game_, count); }

bool drive_fixture_t::press(const char* key)
{
    tap(key);
    // Twelve frames let the game see both the press and the release.
    return frames(12);
}

bool drive_fixture_t::type(const std::string& text)
{
    for (const char c : text) {
        // An underscore is typed as shift held for two frames, then '-', then shift let go.
        if (c == '_') {
            hold_key("lshift", true);
            if (!frames(2))
                return false;
            if (!press("-"))
                return false;
            hold_key("lshift", false);
        } else if (!press(std::string(1, c).c_str())) {
            return false;
        }
    }
    return true;
}

bool drive_fixture_t::click(const int x, const int y, const int after)
{
    // The pointer moves at once, mouse1 goes down at 0.1 s and up at 0.15 s, and then `after`
    // frames run.
    if (!queue_input("0 cursor " + std::to_string(x) + " " + std::to_string(y) +
                     "\n0.1 press mouse1\n0.15 release mouse1\n"))
        return false;
    return frames(after);
}

bool drive_fixture_t::start_editor(std::string& error)
{
    if (!game_.start(data_root, documents_.string(), {"-edit", "-default_controls"}, error))
        return false;
    if (!frames(30)) {
        error = "the editor ended at its start";
        return false;
    }
    return true;
}

bool drive_fixture_t::lay_road(const int x1, const int y1, const int x2, const int y2)
{
    // Each step runs only when the one before succeeded.
    return press("e") && press("1") && click(x1, y1) && click(x2, y2) && press("esc");
}

bool drive_fixture_t::run_until_logged(const std::string& fragment, int count)
{
    return ::run_until_logged(game_, fragment, count);
}

bool drive_fixture_t::run_until_truck_drawn(const truck_tracker_t& tracker, const int count)
{
    // The tracker is checked before each frame, so a truck already drawn needs none.
    for (int i = 0; i < count && !tracker.drawn(); ++i)
        if (!frames(1))
            return false;
    return tracker.drawn();
}

std::string drive_fixture_t::log_tail() { return logged_tail(); }

void drive_fixture_t::add_player_settings(const std::string& lines) const
{
    std::filesystem::create_directories(documents_ / "Kavrenta");
    // Lines are appended, so settings from several calls add up in the same file.
    std::ofstream(documents_ / "Kavrenta" / "config.cfg", std::ios::app) << lines;
}

void drive_fixture_t::keep_screenshots(const std::string& under) const
{
    // Without `KAVRENTA_DRIVE_SHOTS` nothing is kept; errors while copying are ignored.
    const char* const keep = std::getenv("KAVRENTA_DRIVE_SHOTS");
    if (!keep)
        return;
    const std::filesystem::path folder =
        under.empty() ? std::filesystem::path(keep) : std::filesystem::path(keep) / under;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy(game_.home() + "/screenshots", folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ignored);
}

std::string drive_fixture_t::drawn_text() { return text_of(newest_drawn()); }

std::vector<std::string> drive_fixture_t::drawn_pictures()
{
    std::vector<std::string> pictures;
    for (const pml_drawn_t* drawn : newest_drawn())
        if (drawn->item.id == pml_item_image)
            pictures.emplace_back(drawn->item.shader.c_str());
    return pictures;
}

bool drive_fixture_t::drew_picture(const std::string& shader)
{
    const std::vector<std::string> pictures = drawn_pictures();
    return std::find(pictures.begin(), pictures.end(), shader) != pictures.end();
}

std::string drive_fixture_t::pictures_drawn()
{
    std::string out;
    for (const std::string& picture : drawn_pictures())
        out += picture + " ";
    return out;
}

bool drive_fixture_t::run_until_picture(const std::string& shader, const int count)
{
    // `game_.frame()` is called directly, so a game that ended returns false at once.
    for (int i = 0; i < count && !drew_picture(shader); ++i)
        if (!game_.frame())
            return false;
    return drew_picture(shader);
}

bool drive_fixture_t::run_until_drawn(const std::string& text, int count)
{
    // The text is checked before each frame, so text already drawn needs no frame.
    for (int i = 0; i < count; ++i) {
        if (drawn_text().find(text) != std::string::npos)
            return true;
        if (!game_.frame())
            return false;
    }
    return drawn_text().find(text) != std::string::npos;
}

void drive_fixture_t::save_and_quit(const std::string& name)
{
    tap("esc");
    ASSERT_TRUE(run_until_drawn("Save game", 120)) << drawn_text();
    ASSERT_TRUE(click_text("Save game"));
    ASSERT_TRUE(run_until_drawn("Delete", 120)) << drawn_text();
    // The empty name line, under the list (its middle on the 640 x 480 window).
    ASSERT_TRUE(click(320, 350));
    ASSERT_TRUE(type(name));
    ASSERT_TRUE(press("enter"));
    ASSERT_TRUE(run_until_drawn("Quit", 120)) << drawn_text();
    EXPECT_TRUE(std::filesystem::exists(game_.home() + "/saves/" + name + ".sav"));
    ASSERT_TRUE(click_text("Quit", true));
    ASSERT_TRUE(run_until_drawn("Yes", 120)) << drawn_text();
    click_text("Yes", true);
    // The quit must end the game within 300 frames, so `frames` is expected to fail.
    EXPECT_FALSE(frames(300)) << "the game did not quit";
    game_.stop();
}

void drive_fixture_t::queue_load(const std::string& name)
{
    ASSERT_TRUE(run_until_drawn("Load game", 600)) << drawn_text();
    ASSERT_TRUE(click_text("Load game"));
    ASSERT_TRUE(run_until_drawn(name, 600)) << drawn_text();
    ASSERT_TRUE(click_text(name));
    // `after` is 0, so the load is only queued; the caller runs the frames in which it happens.
    ASSERT_TRUE(click_text("Load", true, 0));
}

bool drive_fixture_t::click_text(const std::string& text, const bool whole, const int after)
{
    const std::vector<const pml_drawn_t*> items = newest_drawn();
    const std::string line = text_of(items);
    if (text.empty())
        return false;
    const auto alone = [&](const size_t at) {
        // With `whole`, the match must touch a picture ('#') or the end of the line on both sides,
        // so "Load" inside "Load game" is passed over for a "Load" standing alone.
        return (at == 0 || line[at - 1] == '#') && (at + text.size() == line.size() || line[at + text.size()] == '#');
    };
    size_t at = line.find(text);
    while (whole && at != std::string::npos && !alone(at))
        at = line.find(text, at + 1);
    if (at == std::string::npos)
        return false;
    // The markup lays out on the 1024 x 768 reference screen, y up; the pointer moves in the window's
    // pixels, y down.
    const pml_rect_t& first = items[at]->item.box;
    const pml_rect_t& last = items[at + text.size() - 1]->item.box;
    // The pointer goes to the middle from the first character's left to the last one's right, at
    // the first character's vertical middle.
    const float x = (first.left + last.right) * 0.5f;
    const float y = (first.top + first.bottom) * 0.5f;
    // Reference (1024 x 768, y up) to window (640 x 480, y down): a point at 512, 384 goes to 320,
    // 240.
    return click(static_cast<int>(std::lround(x * 640.0f / 1024.0f)),
                 static_cast<int>(std::lround((768.0f - y) * 480.0f / 768.0f)), after);
}

std::unique_ptr<truck_tracker_t> drive_fixture_t::placed_truck(std::string* make) { return placed_truck_tracker(make); }

int32_t drive_fixture_t::dock_of(const char* trader_file)
{
    const def_file_object_t trader(data_root + "/defs/traders/" + trader_file, "trader");
    // -1 when the trader file or its object is missing.
    return trader.object ? roads_.dock_entry(trader.object->get_int("id", -1)) : -1;
}

void drive_fixture_t::leave_yard_onto(std::vector<route_point_t>& route, truck_tracker_t& tracker, const int32_t entry)
{
    const vec3_t gate = roads_.network().nodes[entry].position;
    size_t join = 0;
    // The route is followed from its start until a point at least 35 m from the gate, the end of
    // the yard; the search keeps at least one point after it so the joining direction can be
    // taken.
    while (join + 2 < route.size() && ground_distance(route[join].lane, gate) < 3500.0f)
        ++join;
    ASSERT_LT(join + 1, route.size()) << "the route ends in the yard";
    const vec3_t join_along = (route[join + 1].lane - route[join].lane).normalized();
    // The truck curves from its pose onto that point, heading along the route, and stops once
    // within 3 m of it.
    manoeuvre(curve_to(tracker.pose(), route[join].lane, join_along, route[join].edge), tracker, false, 90.0f,
              [&](const truck_pose_t& pose) { return ground_distance(pose.position, route[join].lane) < 300.0f; });
    if (HasFatalFailure())
        return;
    // The points up to the joining point are dropped, so `route` goes on from where the truck
    // joined it.
    route.erase(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(join + 1));
}

bool drive_fixture_t::weigh_scales(vec3_t& out)
{
    const def_file_object_t definition(data_root + "/prefabs/station_weigh.def", "station_weigh");
    const char* const point = definition.object ? definition.object->get_value("weigh_station1") : nullptr;
    // The weighing point is stored as "x,y,z"; false when the definition, the value or any of its
    // three numbers is missing.
    return point && std::sscanf(point, "%f,%f,%f", &out.x, &out.y, &out.z) == 3;
}

void drive_fixture_t::start_on_the_way_to(const char* trader_file, std::unique_ptr<truck_tracker_t>& tracker,
                                          std::vector<route_point_t>& route)
{
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    const int32_t dock = dock_of(trader_file);
    ASSERT_GE(dock, 0) << trader_file;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    // The route starts at the network node nearest a point 100 m behind the truck.
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    ASSERT_TRUE(roads_.route(roads_.nearest_node(behind), dock, 400.0f, route));
}

int32_t drive_fixture_t::prefab_edge(const std::string& model) const
{
    const def_file_object_t prefabs(data_root + "/defs/seg_server/prefabs.def", "prefabs");
    if (!prefabs.object)
        return -1;
    int32_t definition = -1;
    // A model listed more than once gives its last index; with none listed the definition stays
    // -1.
    for (int i = 0; i < prefabs.object->get_int("prefab_count"); ++i) {
        const char* const listed = prefabs.object->get_value(("prefab" + std::to_string(i)).c_str());
        if (listed && model == listed)
            definition = i;
    }
    const road_network_t& network = roads_.network();
    for (int32_t e = 0; e < network.edges.count; ++e)
        if (network.edges[e].kind == map_edge_prefab && network.edges[e].definition == definition)
            return e;
    return -1;
}

bool drive_fixture_t::inside(const map_edge_t& edge, const vec3_t& where, const float margin)
{
    // Only x and z are tested: height is ignored, and `margin` widens the bounds on every side.
    return where.x >= edge.bounds.minimum[0] - margin && where.x <= edge.bounds.maximum[0] + margin &&
           where.z >= edge.bounds.minimum[2] - margin && where.z <= edge.bounds.maximum[2] + margin;
}

bool drive_fixture_t::on_junction(const vec3_t& where) const
{
    const road_network_t& network = roads_.network();
    for (int32_t e = 0; e < network.edges.count; ++e)
        if (map_edge_kind_is_prefab(network.edges[e].kind) && inside(network.edges[e], where))
            return true;
    return false;
}

void drive_fixture_t::drive(std::vector<route_point_t> route, truck_tracker_t& tracker, float seconds, const char* leg,
                            const route_driver_t::settings_t& settings)
{
    // The route gets a lead-in from the truck's pose so that the driver joins it smoothly.
    route_driver_t driver(route_driver_t::lead_in(tracker.pose(), route, 1200.0f), settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    const int frames = static_cast<int>(seconds / dt);
    int shots = 0;
    float worst = 0.0f;
    float fastest = 0.0f;
    // Frames in a row the truck has stood still on its way: a stop the driver did not ask for (a
    // police ticket, a snag) shows as a long one.
    int standing = 0;
    float waited = 0.0f;
    for (int i = 0; i < frames && !driver.arrived(); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker.update()) << leg << ": the truck was not drawn at frame " << i;
        // As a careful driver, slowing behind what goes its way on the lane ahead and waiting behind it;
        // after 10 s of waiting it edges on at a walking pace (a knocked car stays where it is).
        const std::vector<drawn_vehicle_t> vehicles = drawn_vehicles();
        // The speed the way ahead allows is taken from every vehicle drawn this frame, then used
        // to cap the driver; 0 or less means waiting.
        float clear_speed = driver.speed_clear_of(tracker.pose(), vehicles);
        driver.keep_right_of(tracker.pose(), vehicles);
        // The wait resets whenever the way clears; after 10 s of waiting the cap is raised to at
        // least 1.5 (m/s, as the printed top speed is converted to km/h by 3.6).
        waited = clear_speed <= 0.0f ? waited + dt : 0.0f;
        if (waited > 10.0f)
            clear_speed = std::max(clear_speed, 1.5f);
        driver.cap_speed(clear_speed);
        driver.step(tracker.pose(), dt);
        fastest = std::max(fastest, driver.speed());
        // Only a stop while the way was clear counts; 3 s of it in a row fails the drive.
        standing = std::fabs(driver.speed()) < 0.3f && !driver.arrived() && clear_speed > 0.0f ? standing + 1 : 0;
        ASSERT_LT(standing * dt, 3.0f) << leg << ": the truck stood still at " << tracker.pose().position.x << " "
                                       << tracker.pose().position.z << "; drawn: " << screen_text();
        const route_point_t& at = driver.nearest();
        const map_edge_t& edge = roads_.network().edges[at.edge];
        const vec3_t where = tracker.pose().position;
        // Past the route's last point the truck rolls onto the junction the route ends at.
        const std::vector<route_point_t>& line = driver.route();
        const size_t last = line.size() - 1;
        // The truck is past the end when its nearest point is the last one and it stands beyond
        // that point along the last segment's direction.
        const bool past_end = driver.nearest_index() == last && last > 0 &&
                              (where - line[last].middle).dot(line[last].middle - line[last - 1].middle) > 0.0f;
        if (map_edge_kind_is_prefab(edge.kind)) {
            // At a junction's arm the truck crosses onto the road while the arm's point is still the
            // nearest: a road's half width past the junction's bounds still counts as on it.
            ASSERT_TRUE(inside(edge, where, at.half_width))
                << leg << ": off junction " << at.edge << " at " << where.x << " " << where.z;
        } else if (past_end) {
            ASSERT_TRUE(on_junction(where))
                << leg << ": past the route's end, off the junctions at " << where.x << " " << where.z;
        } else {
            // On a road, the worst distance from the road's middle is kept for the closing line,
            // and it may not exceed the point's half width.
            worst = std::max(worst, driver.off_middle());
            ASSERT_LE(driver.off_middle(), at.half_width)
                << leg << ": off the road at " << where.x << " " << where.y << " " << where.z << " (edge " << at.edge
                << ", point " << driver.nearest_index() << " of " << driver.route().size() << ")";
        }
        // Within 2.5 m of the road's height at the nearest point.
        ASSERT_LT(std::fabs(where.y - at.middle.y), 250.0f)
            << leg << ": not on the road's surface at " << where.x << " " << where.y << " " << where.z;
        // At most three screenshots, at frames 900, 2700 and 4500.
        if (i % 1800 == 900 && shots < 3) {
            tap("F10");
            ++shots;
        }
    }
    driver.release_keys();
    EXPECT_TRUE(driver.arrived()) << leg << ": not there after " << seconds << " s, at point " << driver.nearest_index()
                                  << " of " << driver.route().size();
    std::printf("%s: the truck kept within %.0f cm of the road's middle, at up to %.0f km/h\n", leg, worst,
                fastest * 3.6f);
}

void drive_fixture_t::manoeuvre(const std::vector<route_point_t>& line, truck_tracker_t& tracker, const bool backwards,
                                const float seconds, const std::function<bool(const truck_pose_t&)>& done,
                                const float top_speed)
{
    route_driver_t::settings_t settings;
    settings.backwards = backwards;
    // Backing is held to a top speed of 1 whatever `top_speed` asks.
    settings.top_speed = backwards ? 1.0f : top_speed;
    route_driver_t driver(line, settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    // With a `done` predicate the manoeuvre ends when it holds, not when the line's end is
    // reached.
    const auto finished = [&] { return done ? done(tracker.pose()) : driver.arrived(); };
    for (int i = 0; i < static_cast<int>(seconds / dt) && !finished(); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker.update());
        driver.step(tracker.pose(), dt);
    }
    driver.release_keys();
    ASSERT_TRUE(finished()) << "the manoeuvre did not end, at " << tracker.pose().position.x << " "
                            << tracker.pose().position.z;
}

void drive_fixture_t::hitch_nearest_waiting_trailer(truck_tracker_t& tracker)
{
    // Up to 150 frames wait for any job label to be drawn before the trailers are read.
    for (int i = 0; i < 150 && drawn_job_labels().empty(); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker.update());
    }
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    const drawn_trailer_t* waiting = nearest_trailer(trailers, tracker.pose().position);
    ASSERT_NE(waiting, nullptr) << "no trailer waits in the yard";
    const int32_t yard = roads_.nearest_node(waiting->kingpin);
    ASSERT_GE(yard, 0);
    // The trailer is backed onto along the first link of the network node nearest its kingpin.
    hitch_waiting_trailer(tracker, waiting->kingpin, waiting->forward, roads_.network().nodes[yard].links[0]);
}

void drive_fixture_t::hitch_waiting_trailer(truck_tracker_t& tracker, const vec3_t& kingpin, const vec3_t& along,
                                            const int32_t edge)
{
    const truck_pose_t start = tracker.pose();
    // A truck that already stands on the trailer's line ahead of its nose, facing its way, only backs.
    const float before_kingpin = (start.position - kingpin).dot(along);
    // Lined up means ahead of the kingpin along its line, facing within about 8 degrees of it (a
    // cosine over 0.99), and within 50 cm of that line.
    const bool lined_up = before_kingpin > 0.0f && start.forward.dot(along) > 0.99f &&
                          ground_distance(start.position, kingpin + along * before_kingpin) < 50.0f;
    if (!lined_up)
        pull_up_ahead(tracker, kingpin, along, edge);
    if (HasFatalFailure())
        return;
    // Backing starts from the truck's position projected onto the trailer's line and ends 3 m
    // behind the kingpin.
    const vec3_t back_from = kingpin + along * (tracker.pose().position - kingpin).dot(along);
    manoeuvre(line_between(back_from, kingpin - along * 300.0f, edge), tracker, true, 120.0f,
              [&](const truck_pose_t& pose) {
                  // Within 1.5 m of the kingpin "t" is tapped each frame until the log reports the
                  // trailer hitched.
                  if (ground_distance(pose.position, kingpin) < 150.0f)
                      tap("t");
                  return !engine_log_matching("hitched the trailer of job").empty();
              });
}

void drive_fixture_t::pull_up_ahead(truck_tracker_t& tracker, const vec3_t& kingpin, const vec3_t& along,
                                    const int32_t edge)
{
    const truck_pose_t start = tracker.pose();
    const vec3_t pull_up = kingpin + along * 2400.0f;
    // The truck first drives straight along the trailer's direction to 2 m past the kingpin,
    // alongside it.
    std::vector<route_point_t> ahead =
        line_between(start.position, start.position + along * ((kingpin - start.position).dot(along) + 200.0f), edge);
    const truck_pose_t beside{ahead.back().lane, along};
    // Then it curves to a point 24 m ahead of the kingpin, and drives 3 m more along the line so
    // it stands straight for backing.
    const std::vector<route_point_t> round = curve_to(beside, pull_up, along, edge);
    ahead.insert(ahead.end(), round.begin(), round.end());
    const std::vector<route_point_t> on_line = line_between(pull_up, pull_up + along * 300.0f, edge);
    ahead.insert(ahead.end(), on_line.begin(), on_line.end());
    manoeuvre(ahead, tracker, false, 120.0f, nullptr);
    if (HasFatalFailure())
        return;
    // Thirty frames let the truck come to rest before backing.
    ASSERT_TRUE(frames(30));
}

void drive_fixture_t::start_career_behind_truck(const char* city, std::unique_ptr<truck_tracker_t>& out_tracker)
{
    std::string error;
    // A null scenario means the default one is kept.
    ASSERT_TRUE(start_career(nullptr, city, error)) << error;
    out_tracker = placed_truck();
    ASSERT_TRUE(out_tracker) << log_tail();
    tap("2");
    ASSERT_TRUE(frames(10));
    ASSERT_TRUE(out_tracker->update());
}

void drive_fixture_t::start_career_towing(const char* city, std::unique_ptr<truck_tracker_t>& out_tracker)
{
    std::string error;
    ASSERT_TRUE(start_career(nullptr, city, error)) << error;
    // The road network is loaded after the career starts, as hitching needs the node nearest the
    // trailer.
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    out_tracker = placed_truck();
    ASSERT_TRUE(out_tracker) << log_tail();
    hitch_nearest_waiting_trailer(*out_tracker);
}

void drive_fixture_t::start_sample_game()
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-map", "mainland", "-default_controls"}, error)) << error;
    // The game starts straight on the map "mainland", and the same map's road network is loaded
    // for routes.
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
}

void drive_fixture_t::follow_placed_truck(std::unique_ptr<truck_tracker_t>& out_tracker)
{
    // The drive must start within 3000 frames before the placed truck is looked up.
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    out_tracker = placed_truck();
    ASSERT_TRUE(out_tracker) << log_tail();
    tap("2");
    ASSERT_TRUE(frames(10));
}
