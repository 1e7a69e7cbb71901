// A map a map maker built and saved in the editor, played: the game started on it draws the truck at
// the map's start (the marker the map maker placed, photographed there), and the closed-loop driver
// takes it along the map's road to the road's far end, every frame on the road's surface.
//
// With "career" the map is reached as a player reaches it from a career: a new game started from the
// main menu with the new-game window's defaults, then the console's "map NAME".
//
//     e2e_edited_map_drive DATA HOME NAME [career]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine_testing/engine_test.h"
#include "game_session.h"
#include "road_route.h"
#include "route_driver.h"
#include "truck_tracker.h"

namespace {

// Seconds the drive may take at most.
constexpr float drive_seconds = 120.0f;
// How far behind and ahead of the truck (cm) the route's ends are looked for.
constexpr float far_away = 1.0e7f;
// How far (cm, across the ground) the drawn truck may stand from the map's start.
constexpr float start_reach = 150.0f;

int fail(const std::string& what)
{
    std::fprintf(stderr, "e2e_edited_map_drive: %s\n%s", what.c_str(), logged_tail().c_str());
    return 1;
}

std::string place(const vec3_t& where)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %.0f %.0f", where.x, where.y, where.z);
    return text;
}

// Frames until the drive has started `count` times in the run; false when the game ends or `frames`
// pass first.
bool run_until_started(game_session_t& game, const size_t count, const int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (engine_log_matching("<car_player_e> the drive starts").size() >= count)
            return true;
        if (!game.frame())
            return false;
    }
    return false;
}

// The main menu's "New game" and the new-game window's "Start" clicked with the window's defaults, the
// career's first drive on the sample map, then "map NAME" typed into the console.
bool play_from_career(game_session_t& game, const std::string& name, std::string& error)
{
    error = "the career did not start on the sample map";
    if (!run_frames(game, 30) ||
        !queue_input("0 cursor 320 142\n0.1 press mouse1\n0.15 release mouse1\n"
                     "1.7 cursor 431 390\n1.8 press mouse1\n1.85 release mouse1\n") ||
        !run_until_started(game, 1, 3000))
        return false;
    error = "the console did not take \"map " + name + "\"";
    tap_key("`");
    if (!run_frames(game, 10))
        return false;
    for (const char c : "map " + name) {
        tap_key(c == ' ' ? "space" : std::string(1, c).c_str());
        if (!run_frames(game, 8))
            return false;
    }
    tap_key("enter");
    error = "the career did not go on on " + name;
    return run_until_started(game, 2, 3000);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool career = argc == 5 && std::string(argv[4]) == "career";
    if (argc != 4 && !career) {
        std::fprintf(stderr, "usage: e2e_edited_map_drive DATA HOME NAME [career]\n");
        return 2;
    }
    const std::string data_root = argv[1];
    const std::string name = argv[3];
    game_session_t game;
    std::string error;
    const std::vector<std::string> arguments = career ? std::vector<std::string>{"-default_controls"}
                                                      : std::vector<std::string>{"-map", name, "-default_controls"};
    if (!game.start(data_root, argv[2], arguments, error))
        return fail(error);
    road_route_t roads;
    if (!roads.load(data_root, game.home() + "/maps/" + name + ".mbd", error))
        return fail(error);
    if (career ? !play_from_career(game, name, error) : !run_until_started(game, 1, 3000))
        return fail(career ? error : "the game on " + name + " did not start");
    const std::unique_ptr<truck_tracker_t> placed = placed_truck_tracker();
    if (!placed)
        return fail("the truck's start was not logged");
    truck_tracker_t& tracker = *placed;
    // The view from behind the truck.
    tap_key("2");
    if (!run_frames(game, 10) || !tracker.update())
        return fail("the truck is not drawn");
    const truck_pose_t start = tracker.pose();
    std::printf("the truck starts at %s\n", place(start.position).c_str());
    const vec3_t marker = roads.network().start_position;
    if (std::hypot(start.position.x - marker.x, start.position.z - marker.z) > start_reach)
        return fail("the truck stands at " + place(start.position) + ", not at the map's start " + place(marker));
    // The truck at the start, photographed.
    tap_key("F10");
    if (!run_frames(game, 5))
        return fail("the game ended at the start");

    // From the road's end behind the truck to its end ahead.
    const int32_t behind = roads.nearest_node(start.position - start.forward * far_away);
    const int32_t ahead = roads.nearest_node(start.position + start.forward * far_away);
    std::vector<route_point_t> route;
    if (behind < 0 || ahead == behind || !roads.route(behind, ahead, 400.0f, route))
        return fail("no road leads on from the truck's start");
    const float dt = static_cast<float>(game.frame_seconds());
    route_driver_t driver(route_driver_t::lead_in(start, route, 1200.0f));
    const road_network_t& network = roads.network();
    float worst = 0.0f;
    for (int i = 0; i < static_cast<int>(drive_seconds / dt) && !driver.arrived(); ++i) {
        if (!game.frame())
            return fail("the game ended on the way");
        if (!tracker.update())
            return fail("the truck was not drawn on the way");
        driver.step(tracker.pose(), dt);
        const vec3_t where = tracker.pose().position;
        const route_point_t& at = driver.nearest();
        // The lead-in crosses from the start onto the lane; the road's middle holds from there on.
        if (at.edge >= 0 && at.edge < network.edges.count && driver.nearest_index() + 1 < driver.route().size()) {
            worst = std::max(worst, driver.off_middle());
            if (driver.off_middle() > at.half_width)
                return fail("off the road at " + place(where));
            if (std::fabs(where.y - at.middle.y) > 250.0f)
                return fail("not on the road's surface at " + place(where));
        }
    }
    driver.release_keys();
    if (!driver.arrived())
        return fail("the truck did not reach the road's end, at " + place(tracker.pose().position));
    const vec3_t end = network.nodes[ahead].position;
    const vec3_t gone = tracker.pose().position - start.position;
    std::printf("the truck drove %.0f m along %s's road to its end at %s, within %.0f cm of its middle\n",
                std::sqrt(gone.x * gone.x + gone.z * gone.z) / 100.0f, name.c_str(), place(end).c_str(), worst);
    tap_key("F10");
    if (!run_frames(game, 30))
        return fail("the game ended at the road's end");
    game.stop();
    return 0;
}
