// A drive over worlds of 1, 4, 10 and 100 copies of the sample region (tools/make_large_world.cpp, homes made
// at build time under the build tree): the module run in this process as the host runs it, unpainted,
// the truck driven along the world's longest route (from the start to the last region's Halvik dock) by
// the e2e tests' closed-loop driver on the default keys. The time is that of a game frame; the counters
// say how long the map took to load (the game started until the truck stands placed on it), the
// process's peak resident memory over the row (the peak is reset when the row starts), the regions, the
// traffic's cars a frame and those in sight, and how far from where the timing started the truck ended.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "../tests/e2e/driver/drive_fixture.h"
#include "../tests/e2e/driver/route_driver.h"
#include "../tools/large_world_layout.h"
#include "car_count.h"

namespace {

// Frames the world may take to load and show its intro before the drive starts.
constexpr int start_frames = 3000;
// How far (cm) the driver's route goes on beyond what a row can drive at top speed: more than the 256 m
// over which it brakes for the route's end at 16 m/s, so the drive is the same as along the whole
// route. The whole route of a hundred regions (1 100 km of route points) would make the driver's own
// memory most of the row's peak.
constexpr float route_beyond_reach = 100000.0f;
// The driver keeps behind a traffic car in its lane: it stands 10 m short of one and allows 0.5 m/s more
// for every metre beyond (cm, m/s per cm); a car lies in the lane within 2.5 m of the truck's heading.
constexpr float standing_gap = 1000.0f;
constexpr float speed_per_gap = 0.005f;
constexpr float lane_half_width = 250.0f;

// The speed (m/s) at which a driver closes on the nearest traffic car in its lane ahead, as a player
// slows behind one waiting at a light instead of driving into it; `top` when none is near.
float speed_behind_traffic(const truck_pose_t& pose, const float top)
{
    const held_part_t<traffic_e> held(get_game_bridge() ? get_game_bridge()->traffic() : entity_handle_t{});
    const traffic_e* const traffic = held.get();
    float speed = top;
    if (!traffic)
        return speed;
    const vec3_t forward = vec3_t{pose.forward.x, 0.0f, pose.forward.z}.normalized();
    for (const int32_t car : traffic->slots().spawned()) {
        const vec3_t to_car = traffic->slots().car(car).route.position - pose.position;
        const float ahead = to_car.x * forward.x + to_car.z * forward.z;
        const float across = to_car.x * forward.z - to_car.z * forward.x;
        if (ahead > 0.0f && std::fabs(across) < lane_half_width)
            speed = std::min(speed, std::max(0.0f, (ahead - standing_gap) * speed_per_gap));
    }
    return speed;
}

// The kernel's peak resident set of this process (kB), and a new start for it.
long peak_resident_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void reset_peak_resident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// A copy of the large world's home of `regions` in a documents folder of this run's own.
class documents_t {
public:
    explicit documents_t(const int regions)
        : path_(std::filesystem::temp_directory_path() / ("kavrenta-bench-large-" + std::to_string(getpid())))
    {
        const std::filesystem::path home =
            std::filesystem::path(KAVRENTA_LARGE_WORLDS) / ("scale" + std::to_string(regions)) / "Kavrenta";
        std::error_code failed;
        std::filesystem::remove_all(path_, failed);
        std::filesystem::create_directories(path_, failed);
        std::filesystem::copy(home, path_ / "Kavrenta", std::filesystem::copy_options::recursive, failed);
        ready_ = !failed;
    }
    ~documents_t()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    documents_t(const documents_t&) = delete;
    documents_t& operator=(const documents_t&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool ready_ = false;
};

void BM_large_world(benchmark::State& state)
{
    const int regions = static_cast<int>(state.range(0));
    const documents_t documents(regions);
    if (!documents.ready()) {
        state.SkipWithError("the large world's home is missing: build the large_worlds target");
        return;
    }
    const std::string data_root = std::string(KAVRENTA_SOURCE_DIR) + "/data";
    reset_peak_resident();
    game_session_t game;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    if (!game.start(data_root, documents.path().string(), {"-map", large_world::map_name, "-default_controls"},
                    error) ||
        !run_until_logged(game, "placed at", start_frames)) {
        state.SkipWithError(("the game did not start: " + error).c_str());
        return;
    }
    const double load_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    road_route_t roads;
    if (!run_until_logged(game, "<car_player_e> the drive starts", start_frames) ||
        !roads.load(data_root, (documents.path() / "Kavrenta" / "maps" / "large.mbd").string(), error)) {
        state.SkipWithError(("the drive did not start: " + error).c_str());
        return;
    }
    const std::unique_ptr<truck_tracker_t> tracker = placed_truck_tracker();
    route_driver_t::settings_t settings;
    settings.top_speed = 16.0f;
    const auto dt = static_cast<float>(game.frame_seconds());
    const float reach = settings.top_speed * 100.0f * dt * static_cast<float>(state.max_iterations);
    std::vector<route_point_t> route;
    const int32_t dock =
        roads.nearest_node(large_world::region_offset(regions - 1, regions) + large_world::halvik_dock);
    if (!tracker || !run_frames(game, 10) || !tracker->update() ||
        !roads.route(roads.nearest_node(tracker->pose().position - tracker->pose().forward * 10000.0f), dock, 400.0f,
                     route, reach + route_beyond_reach)) {
        state.SkipWithError("no route from the truck to the last region's dock");
        return;
    }
    route_driver_t driver(route_driver_t::lead_in(tracker->pose(), route, 1200.0f), settings);
    const vec3_t start = tracker->pose().position;
    car_tally_t tally;
    const bool ran = time_frames(state, game, tally, [&] {
        if (tracker->update()) {
            driver.cap_speed(speed_behind_traffic(tracker->pose(), settings.top_speed));
            driver.step(tracker->pose(), dt);
        }
    });
    if (!ran)
        return;
    tally.report(state);
    driver.release_keys();
    state.counters["regions"] = regions;
    state.counters["load_ms"] = load_ms;
    state.counters["peak_MB"] = static_cast<double>(peak_resident_kb()) / 1024.0;
    state.counters["truck_km"] = (tracker->pose().position - start).length() / 100000.0f;
}

}  // namespace

// The first minute of the drive runs the same way in every world (from the start over Brenmoor's
// crossing and out along the east road), so its frames differ only by the world's size; the long drive
// goes on for ten minutes, in the larger worlds along the first joining road into the second region.
BENCHMARK(BM_large_world)
    ->Name("BM_large_world_first_minute")
    ->Arg(1)
    ->Arg(4)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_large_world)
    ->Name("BM_large_world_ten_minutes")
    ->Arg(1)
    ->Arg(4)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(30000)
    ->Unit(benchmark::kMicrosecond);
