#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "game_session.h"
#include "road_route.h"
#include "route_driver.h"
#include "truck_tracker.h"

// The first object named `object` of the definition file at the host path `path`, kept with its pool.
struct def_file_object_t {
    std::unique_ptr<def_pool_t> pool;
    const def_obj_t* object = nullptr;

    def_file_object_t(const std::string& path, const char* name);
};

// Queues the input script `script` (the host's input script lines) for the game to read; false when it
// does not parse.
bool queue_input(const std::string& script);

// What the fixture below does for a game, for the programs that play one without a test fixture:
// a player's tap of `key` (after the release of an earlier tap of it still to come); `count` frames of
// `game` (false when the game ended); frames until a log line holds `fragment` (false when `count`
// frames pass first or the game ends); the last lines the game logged; a tracker of the truck where
// the game last placed it (null before it did).
void tap_key(const char* key);
bool run_frames(game_session_t& game, int count);
bool run_until_logged(game_session_t& game, const std::string& fragment, int count);
std::string logged_tail();
std::unique_ptr<truck_tracker_t> placed_truck_tracker(std::string* make = nullptr);

// The distance of `a` from `b` in the ground plane.
float ground_distance(const vec3_t& a, const vec3_t& b);
// How far `where` lies across the middle line of `route` between its points `at` and `at` + 1 (cm, in
// the ground plane).
float across_route(const std::vector<route_point_t>& route, size_t at, const vec3_t& where);
// The point of `route` nearest `where` in the ground plane, from `first` on (short of the last point).
size_t nearest_route_point(const std::vector<route_point_t>& route, size_t first, const vec3_t& where);
// A straight line of route points from `from` to `to`, about a metre apart, on edge `edge`.
std::vector<route_point_t> line_between(const vec3_t& from, const vec3_t& to, int32_t edge);
// The pose `right` metres to the right of and `ahead` metres ahead of the truck at `start`, in the ground
// plane, heading `heading` degrees to the right of its straight ahead.
truck_pose_t pose_beside(const truck_pose_t& start, float right, float ahead, float heading);
// A place seen from a truck at its start: metres to its right and ahead, and a heading in degrees to the
// right of its straight ahead.
struct start_mark_t {
    float right;
    float ahead;
    float heading;
};
// A smooth line from the truck at `from` through `marks`, seen from `start`; with `backwards` for a truck
// backing along it (its nose the other way).
std::vector<route_point_t> line_through(const truck_pose_t& start, truck_pose_t from,
                                        const std::vector<start_mark_t>& marks, bool backwards = false);
// A smooth line of points about a metre apart from the truck at `pose` to `to`, arriving along `heading`.
std::vector<route_point_t> curve_to(const truck_pose_t& pose, const vec3_t& to, const vec3_t& heading, int32_t edge);

// A game run in the test's process on the sample data, played with a player's hands: keys, the pointer
// and a closed-loop driver on the arrow keys. The game's documents folder is the test's own.
class drive_fixture_t : public ::testing::Test {
protected:
    static const std::string data_root;

    void SetUp() override;
    void TearDown() override;

    // Presses and releases a key, as a player's tap (a key an earlier tap still holds is let go first);
    // presses or lets go of a key.
    static void tap(const char* key);
    static void hold_key(const char* key, bool down);
    // Runs `count` frames; false when the game ended.
    bool frames(int count);
    // Taps `key` and lets the game see it.
    bool press(const char* key);
    // Types `text` (lower-case letters, digits and "_") as a player would.
    bool type(const std::string& text);
    // Moves the pointer to pixel (x, y) of the 640 x 480 window and clicks the main button there, then
    // runs `after` frames (with none the click is only queued, for a test that looks at each frame).
    bool click(int x, int y, int after = 20);
    // Starts a free game on the sample map ("-map mainland") with the default controls and reads the
    // map's roads; fails the test when either fails.
    void start_sample_game();
    // Runs the game until the drive starts and tracks the truck from where the game placed it, seen
    // from behind (the camera key "2"); fails the test when the truck is not placed.
    void follow_placed_truck(std::unique_ptr<truck_tracker_t>& out_tracker);
    // Starts the map editor with the default controls and lets it settle; false with `error` set when
    // it cannot start.
    bool start_editor(std::string& error);
    // In the editor, lays a Road from pixel (x1, y1) to pixel (x2, y2) with the pointer ("e", "1", a
    // click at either end, "esc").
    bool lay_road(int x1, int y1, int x2, int y2);
    // Runs frames until a log line holds `fragment`; false when `count` frames pass first.
    bool run_until_logged(const std::string& fragment, int count);
    // Runs frames until the last one drew `tracker`'s truck (the loading screen draws frames of its own
    // while a game loads); false when `count` frames pass first.
    bool run_until_truck_drawn(const truck_tracker_t& tracker, int count);
    // The last lines the game logged.
    static std::string log_tail();
    // Copies the game's screenshots, when KAVRENTA_DRIVE_SHOTS names a folder, into that folder (into
    // its subfolder `under` when given) for a look.
    void keep_screenshots(const std::string& under = "") const;
    // Adds `lines` to the player's settings file (config.cfg in the documents' game folder), as a player
    // who changed them on the options pages before this run.
    void add_player_settings(const std::string& lines) const;

    // The characters the markup drew in the newest frame, in drawing order (each picture as '#').
    static std::string drawn_text();
    // The pictures the markup drew in the newest frame, by their shader paths, in drawing order.
    static std::vector<std::string> drawn_pictures();
    // True when the newest frame drew the picture of `shader`.
    static bool drew_picture(const std::string& shader);
    // Every picture the newest frame drew, for a failure's message.
    static std::string pictures_drawn();
    // Runs frames until the newest frame drew `text`; false when `count` frames pass first.
    bool run_until_drawn(const std::string& text, int count);
    // Runs frames until the newest frame drew the picture of `shader`; false when `count` frames pass first.
    bool run_until_picture(const std::string& shader, int count);
    // Clicks the middle of the first place the newest frame drew `text`; false when it drew none. A
    // `whole` label stands alone between pictures or the frame's ends (a button's "Load", not "Load game").
    // `after` as for click.
    bool click_text(const std::string& text, bool whole = false, int after = 20);

    // Saves the game from the in-game menu under `name`, typed into the save menu's name line, and quits
    // it; every step must come (fatal failures otherwise).
    void save_and_quit(const std::string& name);
    // In a new run's main menu, picks the save `name` on the load page and clicks Load; the click is
    // only queued, so a test can look at every frame from the one that loads the game on.
    void queue_load(const std::string& name);
    // Starts the game with the default controls and sets up a new career from the main menu with the
    // pointer: `scenario` (the form's own when null) and the headquarters `city` picked by their names
    // (the city's name where it stands alone, not inside a scenario's, when it does), Start clicked;
    // true once the truck's intro has played. With `drawn_file`, each screenshot's frame writes down what it drew
    // there.
    bool start_career(const char* scenario, const char* city, std::string& error, const std::string& drawn_file = "");
    // A new career from the menu's defaults with `city` its headquarters, its truck tracked where the game
    // put it and seen from behind (the camera key "2"); fails the test when either fails.
    void start_career_behind_truck(const char* city, std::unique_ptr<truck_tracker_t>& out_tracker);
    // A new career from the menu's defaults with `city` its headquarters, the map's roads read, its truck
    // tracked where the game put it and the trailer waiting nearest it hitched; fails the test when any
    // step fails.
    void start_career_towing(const char* city, std::unique_ptr<truck_tracker_t>& out_tracker);

    // A tracker of the player's truck from where the game last said it placed it ("<car_player_e> MAKE
    // placed at X Y Z"), its make in `make` when asked; null before the game placed it.
    static std::unique_ptr<truck_tracker_t> placed_truck(std::string* make = nullptr);
    // The trader's dock entry node on the sample map, by the trader's definition file name.
    int32_t dock_of(const char* trader_file);
    // Drives the truck out of a yard by its entry node `entry` onto `route`, the way over the roads from
    // that entry: at a walking pace onto the route's lane 35 m out, whose points up to there are then
    // dropped from `route`; fails the test when the truck does not get there.
    void leave_yard_onto(std::vector<route_point_t>& route, truck_tracker_t& tracker, int32_t entry);
    // The weigh station's scales in its prefab's frame (x across its lane, to the lane's left; z along
    // it from its middle), as its definition's "weigh_station1" gives them; false when it does not.
    static bool weigh_scales(vec3_t& out);
    // Starts the sample game, follows the placed truck and lays `route`, the way over the roads from
    // behind the truck to the dock of the trader of `trader_file`; fails the test when any step fails.
    void start_on_the_way_to(const char* trader_file, std::unique_ptr<truck_tracker_t>& tracker,
                             std::vector<route_point_t>& route);
    // The Prefab edge of the map laid with the prefab whose model prefabs.def lists as `model`; -1 when
    // there is none.
    int32_t prefab_edge(const std::string& model) const;
    // True when `where` lies within edge `edge`'s bounds in the ground plane, widened by `margin`.
    static bool inside(const map_edge_t& edge, const vec3_t& where, float margin = 0.0f);
    // True when `where` lies on one of the map's junctions (within its bounds).
    bool on_junction(const vec3_t& where) const;
    // Drives `route` to its end; every frame the truck must be on the road's surface. At most `seconds`.
    void drive(std::vector<route_point_t> route, truck_tracker_t& tracker, float seconds, const char* leg,
               const route_driver_t::settings_t& settings = {});
    // Follows `line` at a walking pace (at most `top_speed` m/s forwards), forwards or backing, until
    // `done` holds for the truck (or, without one, until the truck stands at the line's end); at most
    // `seconds`. The keys are let go then.
    void manoeuvre(const std::vector<route_point_t>& line, truck_tracker_t& tracker, bool backwards, float seconds,
                   const std::function<bool(const truck_pose_t&)>& done, float top_speed = 3.0f);

    // Hitches the trailer waiting with its kingpin at `kingpin`, facing `along`: a truck not yet lined up
    // ahead of its nose pulls up there first (`pull_up_ahead`); then it backs under the trailer at a
    // walking pace, a player's hand on the hitch key (T) as the kingpin comes, until the game says it
    // hitched. The lines belong to edge `edge`.
    void hitch_waiting_trailer(truck_tracker_t& tracker, const vec3_t& kingpin, const vec3_t& along, int32_t edge);
    // In a new career's yard: once the yard's job labels show, hitches the trailer waiting nearest the
    // truck, as above; fails the test when none waits.
    void hitch_nearest_waiting_trailer(truck_tracker_t& tracker);
    // From beside the trailer's way, ahead of the truck: on past the trailer's side and round ahead of
    // its nose, lined up with it.
    void pull_up_ahead(truck_tracker_t& tracker, const vec3_t& kingpin, const vec3_t& along, int32_t edge);

    std::filesystem::path documents_;
    game_session_t game_;
    road_route_t roads_;
};
