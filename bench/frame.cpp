// Microseconds of a whole game frame: the module run in this process as the host runs it (the engine
// reset, DLL_register, DLL_game_init, then one engine frame of 0.02 s at a time), with the headless
// graphics recorder, unpainted and painted (off-screen, where EGL is), and painted into the host's
// window (where a display is) at 1024 x 768 and at the size it opens at without a kept mode, by day
// and by night; in the window also the frames from a key to its effect. Two worlds: a generated grid
// of lit crossings large enough for the full traffic, on a static world made for it (127 cars kept
// spawned around the player's truck, which drives north along a road with its throttle held, streaming
// and the mirrors on), and the sample map as "kavrenta -map mainland" starts it. Before the timing a
// world runs its frames of loading and settling; the cars the traffic removes are put back between
// frames, outside the timing.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sched.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "engine/command.h"
#include "editor/ai_data_writer.h"
#include "engine/command_line.h"
#include "engine/frame.h"
#include "engine/gfx_view.h"
#include "engine/gfx_record.h"
#include "engine/host.h"
#include "engine/input_queue.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/pml_draw.h"
#include "engine/process.h"
#include "engine/ui.h"
#include "engine/vfs.h"
#include "engine/reset.h"
#include "game/economy/ai_data_file.h"
#include "road/network/map_file.h"
#include "road/network/road_network.h"
#include "../tools/sample_map_builder.h"
#include "car_count.h"
#include "sdl_session.h"
#include "traffic_fill.h"
#include "vehicles/body/car_phys.h"

extern "C" bool DLL_register(void* host_module);
extern "C" void DLL_game_init();
extern "C" void DLL_shutdown();

namespace {

// The grid: crossings this many to a side (even, so the free arms outside pair up), this far apart (cm);
// a crossing's arms reach this far from its centre (the sample's crossing prefab).
constexpr int grid_side = 10;
constexpr float crossing_spacing = 15000.0f;
constexpr float arm_length = 2000.0f;
// The truck starts on the northbound lane of the road between the last two rows of this column.
constexpr int start_column = grid_side / 2;
constexpr float start_lane = 175.0f;

// The four arms of a crossing in the order of its edge's nodes: west, east, south, north.
enum arm_t { arm_west, arm_east, arm_south, arm_north };
const vec3_t arm_directions[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

// A square grid of lit crossings joined by roads, the free arms outside joined in pairs, so no road ends.
class grid_map_t {
public:
    grid_map_t()
    {
        std::vector<std::array<int32_t, 4>> arms;
        for (int j = 0; j < grid_side; ++j)
            for (int i = 0; i < grid_side; ++i) {
                const vec3_t centre{i * crossing_spacing, 0.0f, j * crossing_spacing};
                std::array<int32_t, 4> ends{};
                for (int a = 0; a < 4; ++a) {
                    // Each arm faces the way a road leaves it east- or southwards (the outer arms are
                    // turned below, where the roads round the outside need it).
                    const vec3_t facing = a == arm_west || a == arm_east ? vec3_t{1, 0, 0} : vec3_t{0, 0, 1};
                    ends[static_cast<size_t>(a)] = map_.node(centre + arm_directions[a] * arm_length, facing);
                }
                arms.push_back(ends);
                const int32_t cross = map_.edge(map_edge_cross, {ends[0], ends[1], ends[2], ends[3]});
                // Traffic lights on every arm.
                map_edge_side_t& side = network.edges[cross].sides[0];
                side.strip_width = 1;
                side.railing = side.railing_shader = side.profile = side.terrain = 0;
            }
        const auto arm = [&arms](int i, int j, int a) {
            return arms[static_cast<size_t>(j * grid_side + i)][static_cast<size_t>(a)];
        };
        for (int j = 0; j < grid_side; ++j)
            for (int i = 0; i + 1 < grid_side; ++i) {
                map_.edge(map_edge_road, {arm(i, j, arm_east), arm(i + 1, j, arm_west)});
                map_.edge(map_edge_road, {arm(j, i, arm_south), arm(j, i + 1, arm_north)});
            }
        const int last = grid_side - 1;
        for (int k = 0; k + 1 < grid_side; k += 2) {
            u_turn(arm(last, k, arm_east), arm(last, k + 1, arm_east), {1, 0, 0});
            u_turn(arm(0, k, arm_west), arm(0, k + 1, arm_west), {-1, 0, 0});
            u_turn(arm(k, 0, arm_north), arm(k + 1, 0, arm_north), {0, 0, -1});
            u_turn(arm(k, last, arm_south), arm(k + 1, last, arm_south), {0, 0, 1});
        }
        network.start_position = {start_column * crossing_spacing + start_lane, 0.0f,
                                  (grid_side - 1.5f) * crossing_spacing};
    }

    // Writes the map and the economy's files beside it (a map without docks) into `folder`.
    bool write(const std::filesystem::path& folder, const char* name) const
    {
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (std::string(name) + ".mbd")).string();
        std::vector<uint8_t> bytes(map_file_size(network));
        map_file_write(network, bytes.data());
        if (!write_bytes(path, bytes))
            return false;
        const dock_prefab_lookup_t no_docks = [](const map_edge_t&) -> const dock_prefab_t* { return nullptr; };
        std::vector<uint8_t> aid, rte;
        std::string error;
        return ai_data_build(network, no_docks, aid, error) && route_table_build(network, no_docks, rte, error) &&
               write_bytes(map_side_path(path.c_str(), "aid"), aid) &&
               write_bytes(map_side_path(path.c_str(), "rte"), rte);
    }

    road_network_t network;

private:
    // A road from free arm `from` out along `out` and back into the free arm `to` beside it.
    void u_turn(const int32_t from, const int32_t to, const vec3_t& out)
    {
        network.nodes[from].direction = out;
        network.nodes[to].direction = out * -1.0f;
        map_.edge(map_edge_road, {from, to});
    }

    map_builder_t map_{network};
};

// The static world of the map `name` written in the home `home`: its ground under the grid's roads
// (make_world_map), and the game block moved to it. Without it the game would lay the sample's ground,
// whose hills hide the grid's roads, under them.
bool write_own_world(const std::filesystem::path& home, const std::string& name)
{
    const std::string block_path = std::string(KAVRENTA_SOURCE_DIR) + "/data/scripts/game/game.esc";
    std::ifstream block_file(block_path, std::ios::binary);
    std::string block((std::istreambuf_iterator<char>(block_file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!block_file || !moved_game_block(block, block_path, name, error)) {
        std::fprintf(stderr, "bench_frame: %s\n", error.empty() ? "the game block cannot be read" : error.c_str());
        return false;
    }
    std::error_code made;
    std::filesystem::create_directories(home / "scripts" / "game", made);
    const std::filesystem::path world = home / "maps" / name;
    std::filesystem::create_directories(world, made);
    const std::string command = std::string("'") + KAVRENTA_WORLD_MAKER + "' '" +
                                (home / "maps" / (name + ".mbd")).string() + "' '" + world.string() + "' >/dev/null";
    return write_bytes((home / "scripts" / "game" / "game.esc").string(),
                       std::vector<uint8_t>(block.begin(), block.end())) &&
           std::system(command.c_str()) == 0;
}

// The engine library's handle, as the host hands it to DLL_register.
void* engine_library()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&::message), &info) || !info.dli_fname)
        return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

// Where a frame goes: recorded only, painted off-screen, or painted and shown in the host's window.
enum class shown_t { recorded, painted, window };

// The game started on `map` with a documents folder of its own, shut down as the host does. In the
// window the mode is `window_mode` ("1024x768"), or the one the game opens at without a kept mode
// when it is empty.
class game_run_t {
public:
    game_run_t(const char* map, const shown_t shown, const std::string& window_mode = "1024x768")
        : documents_(std::filesystem::temp_directory_path() / ("kavrenta-bench-frame-" + std::to_string(getpid())))
    {
        std::string problem;
        if (shown == shown_t::window && !(window_ = sdl_session_t::start(true, problem))) {
            problem_ = "no window: " + problem;
            return;
        }
        engine_reset_families();
        log_set_capture(false);
        log_set_echo(std::getenv("KAVRENTA_BENCH_LOG") != nullptr);
        host_settings().data_root = std::string(KAVRENTA_SOURCE_DIR) + "/data";
        host_settings().documents = documents_.string();
        host_settings().home.clear();
        host_settings().draw = shown == shown_t::painted;
        cdl_set({"kavrenta", "-map", map, "-default_controls"});
        if (window_ && !window_mode.empty()) {
            std::filesystem::create_directories(documents_ / "Kavrenta");
            std::ofstream(documents_ / "Kavrenta" / "config.cfg") << "set r_mode \"" << window_mode << "x32x0\"\n";
        }
        void* const engine = engine_library();
        problem_ = "the game did not start";
        if (!engine || !vfs_init_from_host() || !DLL_register(engine))
            return;
        // The map is made with the engine bound, where the game's home will read it.
        if (std::string(map) == "grid" && !(grid_map_t().write(documents_ / "Kavrenta" / "maps", map) &&
                                            write_own_world(documents_ / "Kavrenta", map)))
            return;
        DLL_game_init();
        running_ = true;
        problem_.clear();
    }
    ~game_run_t()
    {
        if (running_) {
            DLL_shutdown();
            process_terminate_all();
            ui_shutdown();
        }
        std::error_code ignored;
        std::filesystem::remove_all(documents_, ignored);
    }
    game_run_t(const game_run_t&) = delete;
    game_run_t& operator=(const game_run_t&) = delete;

    bool running() const { return running_; }
    // Why the game is not running.
    const std::string& problem() const { return problem_; }
    // One frame, after the window's input reached the input queue as the host hands it on.
    bool frame()
    {
        if (window_) {
            std::vector<inp_event_t> events;
            window_->poll(events);
            inp_queue_events(events);
        }
        return running_ && engine_run_frame(host_settings().frame_seconds) > 0 && !host_quit_requested();
    }

    // Presses a key and keeps it held.
    static void press(const char* key)
    {
        std::vector<inp_event_t> events;
        if (inp_script_parse(std::string("0 press ") + key + "\n", "bench", events))
            inp_queue_events(events);
    }

private:
    std::unique_ptr<sdl_session_t> window_;
    std::filesystem::path documents_;
    bool running_ = false;
    std::string problem_;
};

// Frames the world may take to load and show its intro before the drive starts, and frames of driving
// before the timing (the traffic's start burst is over and the truck is under way).
constexpr int start_frames = 3000;
constexpr int settle_frames = 200;
// Cars are kept within this distance of the truck (cm), inside the traffic's removal distance.
constexpr float fill_radius = 40000.0f;

// The traffic's cars topped up to every slot: roads near the truck take the cars it removed.
class traffic_top_up_t {
public:
    void run(const vec3_t& viewer)
    {
        const held_part_t<traffic_e> held(get_game_bridge() ? get_game_bridge()->traffic() : entity_handle_t{});
        traffic_e* const traffic = held.get();
        if (!traffic)
            return;
        const held_part_t<game_ctrl_e> controller(traffic->controller());
        if (!controller.get())
            return;
        game_ctrl_e& ctrl = *controller.get();
        roads_.clear();
        for (size_t r = 0; r < traffic->lanes().roads().size(); ++r)
            for (const int32_t edge : traffic->lanes().roads()[r].edges)
                if (!traffic->lanes().roads()[r].pending_removal && ctrl.edges.valid(edge) &&
                    ctrl.edges[edge].kind == map_edge_road)
                    roads_.push_back({static_cast<int32_t>(r), edge});
        traffic_fill(*traffic, ctrl, roads_, random_, traffic->frame().clock(),
                     [&viewer](const vec3_t& p) { return (p - viewer).length_sq() < fill_radius * fill_radius; });
    }

private:
    std::vector<traffic_fill_road_t> roads_;
    std::mt19937 random_{7};
};

vec3_t truck_position()
{
    const held_part_t<car_phys_e> truck(get_game_bridge() ? get_game_bridge()->avatar() : entity_handle_t{});
    return truck.get() ? truck.get()->get_position() : vec3_t{};
}

// Starts the game's drive: frames until the intro is over, the throttle held, frames of driving.
// False when the drive did not start.
bool start_driving(game_run_t& game, const bool full_traffic, traffic_top_up_t& top_up)
{
    // The throttle is held once the drive starts: the intro ignores the keys.
    log_set_capture(true);
    bool started = false;
    for (int frame = 0; frame < start_frames + settle_frames && game.frame(); ++frame) {
        if (!started) {
            for (const log_entry_t& entry : log_captured())
                started = started || entry.text.find("<car_player_e> the drive starts") != std::string::npos;
            log_clear_capture();
            if (started) {
                log_set_capture(false);
                game_run_t::press("up");
                frame = start_frames;
            }
        }
        if (full_traffic)
            top_up.run(truck_position());
    }
    log_set_capture(false);
    log_clear_capture();
    return started;
}

// The hours of the clock the window rows are painted at; `map_clock` keeps the map's own.
constexpr int map_clock = -1;
constexpr int day = 12;
constexpr int night = 23;

void BM_frame(benchmark::State& state, const char* map, const bool full_traffic, const shown_t shown,
              const std::string& window_mode = "1024x768", const int hour = map_clock)
{
    game_run_t game(map, shown, window_mode);
    if (!game.running()) {
        state.SkipWithError(game.problem().c_str());
        return;
    }
    if (shown != shown_t::recorded && !gfx_record_can_paint()) {
        state.SkipWithError("no frame can be painted here (no EGL)");
        return;
    }
    traffic_top_up_t top_up;
    if (!start_driving(game, full_traffic, top_up)) {
        state.SkipWithError("the drive did not start");
        return;
    }
    if (hour != map_clock && !cmd_execute(("g_set_time " + std::to_string(hour)).c_str())) {
        state.SkipWithError("the clock cannot be set");
        return;
    }
    gfx_params_t screen{};
    gfx_get_params(&screen);
    if (shown == shown_t::window && !window_mode.empty() &&
        window_mode != std::to_string(screen.width) + "x" + std::to_string(screen.height)) {
        state.SkipWithError(("the display offers no mode of " + window_mode).c_str());
        return;
    }
    const vec3_t start = truck_position();
    const int paints_before = gfx_record_paints();
    car_tally_t tally;
    const bool ran = time_frames(state, game, tally, [&] {
        if (full_traffic)
            top_up.run(truck_position());
    });
    if (!ran)
        return;
    const vec3_t end = truck_position();
    // A painted row whose frames were not all painted timed something else.
    if (shown != shown_t::recorded && gfx_record_paints() - paints_before < state.iterations()) {
        state.SkipWithError("not every timed frame was painted");
        return;
    }
    // The counters say the world was the one asked for: the cars spawned each frame, those within the
    // distance a car is drawn at, and how far the truck drove (m) while it was timed.
    tally.report(state);
    state.counters["truck_m"] = (end - start).length() / 100.0f;
    // The size of the painted frame (the window's mode).
    state.counters["width"] = screen.width;
    state.counters["height"] = screen.height;
    // The cores the process may run on: the painted rows' CPU time is spread over them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    state.counters["cores"] = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

// True when the newest frame's markup drew `text`.
bool newest_frame_drew(const std::string& text)
{
    const int newest = gfx_record_frames() - 1;
    std::string drawn;
    for (const pml_drawn_t& item : pml_drawn())
        if (item.frame == newest && item.item.id != pml_item_image)
            drawn += static_cast<char>(item.item.id);
    return drawn.find(text) != std::string::npos;
}

// A key as SDL reports it from the window.
void push_key(const SDL_Scancode key, const bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

// Frames from a key that SDL reports in the window to the first frame that shows its effect: Escape
// on the sample map, the game's menu ("Back to the road") drawn, then Escape again, the menu gone. One iteration
// is one such key; the counter `frames` is their mean.
void BM_key_to_effect(benchmark::State& state)
{
    game_run_t game("mainland", shown_t::window);
    if (!game.running()) {
        state.SkipWithError(game.problem().c_str());
        return;
    }
    traffic_top_up_t top_up;
    if (!start_driving(game, false, top_up)) {
        state.SkipWithError("the drive did not start");
        return;
    }
    double frames = 0.0;
    bool open = false;
    for (auto _ : state) {
        push_key(SDL_SCANCODE_ESCAPE, true);
        push_key(SDL_SCANCODE_ESCAPE, false);
        open = !open;
        int count = 0;
        do {
            if (!game.frame() || ++count > 120) {
                state.SkipWithError("the key showed no effect in 120 frames");
                return;
            }
        } while (newest_frame_drew("Back to the road") != open);
        frames += count;
    }
    state.counters["frames"] = state.iterations() > 0 ? frames / static_cast<double>(state.iterations()) : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_frame, grid_full_traffic, "grid", true, shown_t::recorded)
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_frame, sample_map, "mainland", false, shown_t::recorded)
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);
// Software painting runs on threads of its own: the painted rows time the wall clock (the Time column)
// and the whole process's CPU (the CPU column), not the main thread alone.
BENCHMARK_CAPTURE(BM_frame, grid_full_traffic_painted, "grid", true, shown_t::painted)
    ->Iterations(300)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_frame, sample_map_painted, "mainland", false, shown_t::painted)
    ->Iterations(300)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
// The window rows: the sample map with its traffic topped up and the grid, each at 1024 x 768 and at the
// size the window opens at without a kept mode (the display's own where it lacks the game's default
// 640 x 480), by day and by night. The number of cores the software painter uses is its own setting
// (LP_NUM_THREADS), the same for every row of a run.
#define KAVRENTA_WINDOW_ROWS(world, map, mode_name, mode)                                                              \
    BENCHMARK_CAPTURE(BM_frame, world##_window_##mode_name##_day, map, true, shown_t::window, mode, day)               \
        ->Iterations(300)                                                                                              \
        ->UseRealTime()                                                                                                \
        ->MeasureProcessCPUTime()                                                                                      \
        ->Unit(benchmark::kMicrosecond);                                                                               \
    BENCHMARK_CAPTURE(BM_frame, world##_window_##mode_name##_night, map, true, shown_t::window, mode, night)           \
        ->Iterations(300)                                                                                              \
        ->UseRealTime()                                                                                                \
        ->MeasureProcessCPUTime()                                                                                      \
        ->Unit(benchmark::kMicrosecond)
KAVRENTA_WINDOW_ROWS(sample_map_full_traffic, "mainland", 1024x768, "1024x768");
KAVRENTA_WINDOW_ROWS(sample_map_full_traffic, "mainland", default_size, "");
KAVRENTA_WINDOW_ROWS(grid, "grid", 1024x768, "1024x768");
KAVRENTA_WINDOW_ROWS(grid, "grid", default_size, "");
BENCHMARK(BM_key_to_effect)->Iterations(10);
