// kavrenta: the engine host. Loads the game module, hands it the engine, runs frames headless or in a
// window.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/command.h"
#include "engine/command_line.h"
#include "engine/frame.h"
#include "engine/gfx_window.h"
#include "engine/host.h"
#include "engine/input_queue.h"
#include "engine/input_record.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/process.h"
#include "engine/ui.h"
#include "engine/vfs.h"
#include "host_options.h"
#include "sdl_session.h"

namespace {

// Folder of the running executable; the module and the engine library sit beside it.
std::string executable_folder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// The handle of the already loaded engine library, which the module binds its calls from.
void* engine_handle()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&message), &info) || !info.dli_fname)
        return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

using register_fn = bool (*)(void*);
using plain_fn = void (*)();

// The module's four exports.
struct module_exports_t {
    register_fn dll_register = nullptr;
    plain_fn game_init = nullptr;
    plain_fn uiedit_init = nullptr;
    plain_fn shutdown = nullptr;
};

bool bind_exports(void* module, module_exports_t& exports)
{
    const char* names[] = {"DLL_register", "DLL_game_init", "DLL_uiedit_init", "DLL_shutdown"};
    void* found[4];
    for (int i = 0; i < 4; ++i) {
        found[i] = dlsym(module, names[i]);
        if (!found[i]) {
            fprintf(stderr, "kavrenta: the module does not export %s\n", names[i]);
            return false;
        }
    }
    exports.dll_register = reinterpret_cast<register_fn>(found[0]);
    exports.game_init = reinterpret_cast<plain_fn>(found[1]);
    exports.uiedit_init = reinterpret_cast<plain_fn>(found[2]);
    exports.shutdown = reinterpret_cast<plain_fn>(found[3]);
    return true;
}

// The signal that asked the host to stop (SIGTERM, SIGINT), 0 while none has.
volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int number) { stop_signal = number; }

// A terminal's Ctrl-C and a service manager's SIGTERM end the game as "quit" does, so the run's
// settings are kept.
void catch_stop_signals()
{
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// True when `path` is a folder.
bool is_folder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True when the data root holds something of a game: its start-up script or its definitions or UI folder.
bool holds_game_data(const std::string& root)
{
    struct stat info {};
    return stat((root + "/autoexec.cfg").c_str(), &info) == 0 || is_folder(root + "/defs") || is_folder(root + "/ui");
}

// How a run of frames ended.
enum class run_end_t { frame_budget, quit, no_process, signal, window_closed, window_lost, display_lost, script_ended };

const char* run_end_name(run_end_t end)
{
    switch (end) {
    case run_end_t::frame_budget:
        return "the frame budget was spent";
    case run_end_t::quit:
        return "the game quit";
    case run_end_t::no_process:
        return "the game ended (no process was left)";
    case run_end_t::signal:
        return stop_signal == SIGINT ? "SIGINT" : "SIGTERM";
    case run_end_t::window_closed:
        return "the window was closed";
    case run_end_t::window_lost:
        return "the window was lost";
    case run_end_t::display_lost:
        return "the display was lost";
    case run_end_t::script_ended:
        return "the input script ended";
    }
    return "";
}

// The window and the recorder of a run, either absent.
struct run_devices_t {
    sdl_session_t* window = nullptr;
    inp_recorder_t* recorder = nullptr;
    // A headless replay without a frame budget: it ends when its script has nothing more to give.
    bool ends_with_script = false;
    // How the window ended while a modal dialog box took its input (open while it has not): the frame
    // loop ends the game when the dialog has let go of the frame.
    sdl_session_t::state_t ended_in_dialog = sdl_session_t::state_t::open;
    std::chrono::steady_clock::time_point dialog_step_due;
};

// Hands what the player did in the window to the input queue (and the recorder); how the window stands.
sdl_session_t::state_t take_window_input(run_devices_t& devices)
{
    if (!devices.window)
        return sdl_session_t::state_t::open;
    if (devices.ended_in_dialog != sdl_session_t::state_t::open)
        return devices.ended_in_dialog;
    std::vector<inp_event_t> events;
    const sdl_session_t::state_t state = devices.window->poll(events);
    if (devices.recorder)
        devices.recorder->events(events, inp_queue_present());
    inp_queue_events(events);
    return state;
}

// A modal dialog box (the editor's file and property dialogs) runs inside a frame on its own steps:
// the player answers it in the window, which is read here a sixtieth of a second apart. A stop signal
// cancels the dialog, so that the frame lets go and the game ends.
bool take_window_input_for_dialog(void* user)
{
    if (stop_signal)
        return false;
    run_devices_t& devices = *static_cast<run_devices_t*>(user);
    using clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto now = clock::now();
    devices.dialog_step_due = std::max(devices.dialog_step_due + step, now);
    std::this_thread::sleep_until(devices.dialog_step_due);
    devices.ended_in_dialog = take_window_input(devices);
    return devices.ended_in_dialog == sdl_session_t::state_t::open;
}

// Writes a mark that a modal loop takes from the player into the session's record, when one is kept.
void note_window_event(void* user, const inp_event_t& event)
{
    const run_devices_t& devices = *static_cast<const run_devices_t*>(user);
    if (devices.recorder)
        devices.recorder->events({event}, inp_queue_present());
}

// Runs frames until the frame budget is spent, "quit" is asked for, no process is left, the window is
// closed or a stop signal came. A run with a budget and the fixed frame time, or a headless replay that
// ends with its script, goes as fast as the machine allows (no one watches it, and its frames last what
// the script or the fixed frame time says); a run with --realtime, in a window or otherwise without a
// budget waits for the wall clock between frames, never spinning a core. A frame lasts the fixed frame
// time (or the wall clock's with --realtime) unless the input script gives the frame times it was
// recorded with.
run_end_t run_frames(const host_options_t& options, run_devices_t& devices, long& frames_run)
{
    using clock = std::chrono::steady_clock;
    const double period = host_settings().frame_seconds;
    const bool paced = host_settings().realtime || devices.window || (options.frames < 0 && !devices.ends_with_script);
    // A zero frame time (--dt 0) still waits a default frame between frames rather than spin.
    const double wait = period > 0.0 ? period : 1.0 / 60.0;
    const auto step = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(wait));
    auto last = clock::now();
    auto due = last;
    for (frames_run = 0; options.frames < 0 || frames_run < options.frames;) {
        if (stop_signal) {
            // "quit" drops the world and ends the processes; the frame after it finds none left.
            cmd_execute("quit");
            return run_end_t::signal;
        }
        if (paced) {
            due += step;
            const auto now = clock::now();
            if (due > now)
                std::this_thread::sleep_until(due);
            else if (now - due > step)
                due = now;  // far behind (a slow frame, a debugger): start afresh instead of racing to catch up
        }
        if (devices.ends_with_script && inp_queue_pending() == 0) {
            // The session ended here (its window closed, which ends the game as "quit" does).
            cmd_execute("quit");
            return run_end_t::script_ended;
        }
        const sdl_session_t::state_t window = take_window_input(devices);
        if (window == sdl_session_t::state_t::closed) {
            // Closing the window ends the game as "quit" does: the settings are kept.
            cmd_execute("quit");
            return run_end_t::window_closed;
        }
        if (window == sdl_session_t::state_t::window_lost || window == sdl_session_t::state_t::display_lost) {
            // Nothing can be shown any more, but nothing is lost either: the game ends as on "quit".
            const bool display = window == sdl_session_t::state_t::display_lost;
            fprintf(stderr, "kavrenta: %s: the game ends as on quit\n",
                    display ? "the connection to the display broke" : "the window was destroyed from outside the game");
            cmd_execute("quit");
            return display ? run_end_t::display_lost : run_end_t::window_lost;
        }
        double seconds = period;
        if (host_settings().realtime) {
            const auto now = clock::now();
            seconds = std::min(std::chrono::duration<double>(now - last).count(), inp_max_frame_seconds);
            last = now;
        }
        seconds = inp_queue_frame_seconds(seconds);
        if (devices.recorder)
            devices.recorder->frame(inp_queue_present(), seconds);
        const int processes = engine_run_frame(seconds);
        ++frames_run;
        if (host_quit_requested())
            return run_end_t::quit;
        if (processes == 0)
            return stop_signal ? run_end_t::signal : run_end_t::no_process;
    }
    return run_end_t::frame_budget;
}

// Opens the window when the run asks for one or a display is there for it (a run with a frame budget
// stays headless unless --video sdl asks). False when the window was asked for and cannot be had.
bool open_window(const host_options_t& options, std::unique_ptr<sdl_session_t>& session)
{
    const bool forced = options.video == "sdl";
    const bool wanted = forced || (options.video.empty() && options.frames < 0 && sdl_display_named());
    if (!wanted)
        return true;
    std::string problem;
    session = sdl_session_t::start(forced, problem);
    if (session)
        return true;
    if (forced) {
        fprintf(stderr, "kavrenta: --video sdl: %s\n", problem.c_str());
        return false;
    }
    fprintf(stderr, "kavrenta: no window (%s): running headless\n", problem.c_str());
    return true;
}

// A replayed session's display modes become the off-screen devices' modes, so the game chooses the mode
// it played at.
void offer_recorded_modes()
{
    std::vector<gfx_mode_t> modes;
    for (const inp_event_t& event : inp_queue_take_display_modes()) {
        gfx_mode_t mode;
        mode.width = event.x;
        mode.height = event.y;
        mode.bits = event.bits;
        mode.refresh = event.refresh;
        modes.push_back(mode);
    }
    gfx_offer_recorded_modes(modes);
}

// The display's modes head the record, so a replay offers what the session was offered.
void record_display_modes(const sdl_session_t& window, inp_recorder_t& recorder)
{
    std::vector<inp_event_t> events;
    for (const gfx_mode_t& mode : window.display_modes()) {
        inp_event_t event;
        event.kind = inp_event_kind_t::display_mode;
        event.x = mode.width;
        event.y = mode.height;
        event.bits = mode.bits;
        event.refresh = mode.refresh;
        events.push_back(event);
    }
    recorder.events(events, 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    host_options_t options;
    std::string problem;
    if (!parse_host_options(argc, argv, options, problem)) {
        fprintf(stderr, "kavrenta: %s\n%s", problem.c_str(), host_usage());
        return 2;
    }
    if (options.help) {
        fputs(host_usage(), stdout);
        return 0;
    }
    if (options.version) {
        fputs(host_version(), stdout);
        return 0;
    }
    const std::string& data_root = host_settings().data_root;
    if (!is_folder(data_root)) {
        fprintf(stderr, "kavrenta: the data root %s is not a folder\n", data_root.c_str());
        return 1;
    }
    if (!holds_game_data(data_root)) {
        fprintf(stderr, "kavrenta: the data root %s holds no game (no autoexec.cfg, defs/ or ui/)\n",
                data_root.c_str());
        return 1;
    }
    // Caught from the start: a signal that comes while the game still loads ends the run at its first
    // frame, as "quit" does, rather than killing it with its settings unwritten.
    catch_stop_signals();
    log_set_echo(true);
    // The host reads its log on stderr; the capture that tests read would only grow here.
    log_set_capture(false);
    cdl_set(options.module_arguments);
    if (!host_settings().input_script.empty() && !inp_script_load(host_settings().input_script))
        return 1;
    offer_recorded_modes();

    const std::string module_path = executable_folder() + "/libgame.so";
    void* module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "kavrenta: cannot load the game module %s: %s\n", module_path.c_str(), dlerror());
        return 1;
    }
    module_exports_t exports;
    if (!bind_exports(module, exports))
        return 1;
    void* engine = engine_handle();
    if (!engine) {
        fprintf(stderr, "kavrenta: cannot find the engine library's handle\n");
        return 1;
    }

    std::unique_ptr<sdl_session_t> window;
    if (!open_window(options, window))
        return 1;
    // A player's frames last what the wall clock says, so the game's seconds are the player's even when
    // the machine cannot keep up; --record writes them down, so the session still replays exactly.
    if (window)
        host_settings().realtime = true;
    inp_recorder_t recorder;
    if (!options.record.empty() && !recorder.open(options.record))
        return 1;
    if (window && !options.record.empty())
        record_display_modes(*window, recorder);

    if (!vfs_init_from_host())
        return 1;
    run_devices_t devices;
    devices.window = window.get();
    devices.recorder = options.record.empty() ? nullptr : &recorder;
    devices.ends_with_script = !window && options.frames < 0 && !host_settings().input_script.empty();
    if (window)
        inp_set_live_source(take_window_input_for_dialog, note_window_event, &devices);
    if (!exports.dll_register(engine)) {
        fprintf(stderr, "kavrenta: the game module refused to start (see the log above)\n");
        return 1;
    }
    exports.game_init();
    long frames_run = 0;
    const run_end_t end = run_frames(options, devices, frames_run);
    inp_set_live_source(nullptr, nullptr, nullptr);
    exports.shutdown();
    const bool recorded = recorder.close();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    fprintf(stderr, "kavrenta: %ld frames; peak memory %ld KB; the run ended: %s\n", frames_run, usage.ru_maxrss,
            run_end_name(end));
    process_terminate_all();
    // Windows the game left open (the mini console, say) go with the engine.
    ui_shutdown();
    window.reset();
    return recorded ? 0 : 1;
}
