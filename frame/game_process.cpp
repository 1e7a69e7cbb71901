/*
 * Runs the game as a process: start-up, the console commands that switch between game, preview,
 * editor and menu, each frame's drawing, and the saving of the configuration at shutdown.
 * create_and_start adds the process to the list and calls startup. Startup mounts the home, runs
 * the project and autoexec files, opens the window, registers the commands and variables, sets a
 * video mode and finally executes "map", "edit" or "menu". Every command verb reaches command()
 * through the global pointer set by the constructor. map, edit and menu each drop the current
 * world and make a new locked world_process_t held in world_, which handler then draws under the
 * UI.
 */
#include "frame/game_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/host_file.h"
#include "engine/mem.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "engine/vfs.h"
#include "common/console_window.h"
#include "common/engine_api.h"
#include "frame/environment_commands.h"
#include "common/game_bridge.h"
#include "common/game_context.h"
#include "common/local_def.h"
#include "frame/save_game_bridge.h"
#include "frame/screenshot.h"
#include "common/game_settings.h"
#include "common/loading_screen.h"
#include "frame/traffic_info.h"
#include "common/input_actions.h"
#include "common/sound_tags.h"
#include "common/view_params.h"
#include "frame/world_process.h"

namespace {

// Set by the constructor and cleared by the destructor only while it still names that object; the
// command callbacks do nothing while it is null.
game_process_t* the_game = nullptr;

// The player's truck of a game world.
constexpr const char* car_actor_script = "/scripts/game/car_actor.esc";
// The mouse pointer, pointer 0.
constexpr const char* pointer_script = "/ui/pointers/main.esc";
// The in-game menu, opened over a game by "game_menu".
constexpr const char* game_menu_script = "/ui/mgame.esc";

// Shared by every verb in game_commands; command() reads which verb it was from cmd_argv(0).
void cmd_game()
{
    if (the_game)
        the_game->command();
}

void cmd_cheat()
{
    if (the_game)
        the_game->cheat_command();
}

// Change callbacks; register_variables also calls them once at registration, so the game settings
// follow the loaded value before any change.
void on_details(cvar_t* variable) { set_game_detail_level(v_atoi(variable->value())); }
void on_traffic_density(cvar_t* variable) { set_game_traffic_density(v_atof(variable->value())); }

// One console variable of the game: name, type, default, change callback, and the values it takes.
struct variable_spec_t {
    const char* name;
    int type;
    const char* default_text;
    cvar_t::change_callback_t on_change;
    cvar_range_t range;
};

constexpr int integer = cvar_t::type_integer;
constexpr int real = cvar_t::type_real;
// Switches are 0 off, 1 on; factors, volumes and dead zones run from 0 to 1; a joystick's axes are
// 0 to 15, 16 none.
constexpr cvar_range_t any_value{};
constexpr cvar_range_t switch_values = cvar_range_t::one_of(0, 1);
constexpr cvar_range_t fraction = cvar_range_t::between(0.0, 1.0);
constexpr cvar_range_t axis_number = cvar_range_t::between(0.0, 16.0);

// Each entry becomes a cvar_t owned by variables_; g_details takes only 0, 1 or 2.
const variable_spec_t game_variables[] = {
    {"g_console", integer, "0", nullptr, any_value},
    {"g_minicon", integer, "0", nullptr, any_value},
    {"g_fps", integer, "0", nullptr, any_value},
    {"g_colbox", integer, "0", nullptr, any_value},
    {"g_traffic", integer, "1", nullptr, any_value},
    {"g_flyspeed", real, "5000.0", nullptr, any_value},
    {"g_details", integer, "1", on_details, cvar_range_t::one_of(0, 1, 2)},
    {"g_traffic_density", real, "1.0", on_traffic_density, fraction},
    {"g_view_dist", real, "1.0", nullptr, fraction},
    {"g_trans_auto", integer, "1", nullptr, switch_values},
    {"g_wipers_auto", integer, "1", nullptr, switch_values},
    {"g_blinkers_auto", integer, "1", nullptr, switch_values},
    {"g_joy_axis_steer", integer, "16", nullptr, axis_number},
    {"g_joy_axis_steer_dz", real, "0.0", nullptr, fraction},
    {"g_joy_axis_steer_sens", real, "0.0", nullptr, fraction},
    {"g_joy_axis_combine", integer, "0", nullptr, switch_values},
    {"g_joy_axis_ff", integer, "0", nullptr, switch_values},
    {"g_joy_axis_throttle", integer, "16", nullptr, axis_number},
    {"g_joy_axis_throttle_dz", real, "0.0", nullptr, fraction},
    {"g_joy_ff_gain", real, "1.0", nullptr, fraction},
    {"g_joy_axis_brake", integer, "16", nullptr, axis_number},
    {"g_joy_axis_brake_dz", real, "0.0", nullptr, fraction},
    {"g_mouse_control", integer, "0", nullptr, switch_values},
    {"g_bsizex", integer, "2800000", nullptr, any_value},
    {"g_bsizey", integer, "2800000", nullptr, any_value},
    {"g_boffx", integer, "0", nullptr, any_value},
    {"g_boffy", integer, "0", nullptr, any_value},
};

// The commands the game process answers, in registration order.
const char* const game_commands[] = {"quit", "map", "preview", "exit", "edit", "pause", "menu", "game_menu"};

// Only the first character is checked, so a missing variable, "0" or "05" counts as zero, while
// "1" or "-0" does not.
bool starts_with_zero(const char* name)
{
    const cvar_t* variable = api::cvar_get(name);
    return !variable || variable->value()[0] == '0';
}

}  // namespace

// Installs this object as the game host and as the target of the command callbacks.
game_process_t::game_process_t()
{
    set_name("game");
    the_game = this;
    game_host_install(this);
}

game_process_t::~game_process_t()
{
    // The world is kept locked by this process: let it go with it, and the windows of start-up too.
    drop_world();
    remove_start_windows();
    // A newer game process that has already replaced the_game keeps its pointer.
    if (the_game == this)
        the_game = nullptr;
    game_host_withdraw(this);
}

game_process_t* game_process_t::instance() { return the_game; }

// Null whenever no world exists, as between drop_world and make_world.
game_bridge_t* game_process_t::current_bridge() const { return world_ ? world_->bridge() : nullptr; }

bool game_process_t::world_paused() const { return world_ && world_->paused(); }

void game_process_t::pause_world(const bool sleep, const bool hide)
{
    if (world_)
        world_->pause(sleep, hide);
}

void game_process_t::allow_world_pause(const bool allow)
{
    if (world_)
        world_->set_pausable(allow);
}

// Startup runs only after the process is added; the pointer is returned even when startup stopped
// early because no mode could be set.
game_process_t* game_process_t::create_and_start()
{
    auto* game = new game_process_t;
    api::process_add(game, nullptr, -1, 0);
    game->startup();
    return game;
}

// The folder is the argument after "-project". With the 64-byte buffer and the 9 characters of
// "/init.cfg", a folder name may be at most 54 characters; a longer one is reported and nothing
// runs.
void game_process_t::read_project_init()
{
    const int project = api::cdl_param("-project");
    const char* folder = project ? api::cdl_argv(project + 1) : nullptr;
    if (!folder)
        return;
    char path[64];
    const int length = snprintf(path, sizeof path, "%s/init.cfg", folder);
    if (length < 0 || length >= static_cast<int>(sizeof path)) {
        verror("project path %s is too long", folder);
        return;
    }
    long size = 0;
    char* text = v_readfile(path, &size);
    if (!text) {
        verror("failed to read %s", path);
        return;
    }
    api::cmd_execute_block(text, size);
    api::mem_sys_free(text);
}

// Runs autoexec.cfg from the mounted file system. The block is executed with the byte count
// actually read, so a failed or empty read executes nothing.
void game_process_t::read_autoexec()
{
    const int file = api::vfs_open("autoexec.cfg", 0, 0);
    if (file < 0) {
        verror("failed to open autoexec.cfg (%s)", api::v_strerror(*api::v_errno_addr()));
        return;
    }
    vfs_stat_t stat{};
    if (api::vfs_fstat(file, &stat) < 0) {
        verror("failed to stat autoexec.cfg (%s)", api::v_strerror(*api::v_errno_addr()));
        api::vfs_close(file);
        return;
    }
    const long size = static_cast<long>(stat.size);
    char* text = static_cast<char*>(api::mem_sys_alloc(static_cast<size_t>(size) + 1));
    if (!text) {
        verror("failed to alloc buffer for autoexec.cfg");
        api::vfs_close(file);
        return;
    }
    const long read = api::vfs_read(file, text, size);
    api::vfs_close(file);
    if (read > 0)
        api::cmd_execute_block(text, read);
    api::mem_sys_free(text);
}

// The unique_ptrs in variables_ keep each registered cvar_t alive for the life of the process.
void game_process_t::register_variables()
{
    for (const variable_spec_t& spec : game_variables) {
        auto variable =
            std::make_unique<cvar_t>(spec.name, spec.default_text, spec.type, spec.on_change, 1u, spec.range);
        api::cvar_register_variable(variable.get(), 0);
        // A variable with a callback runs it once with the value already in force.
        cvar_t* registered = api::cvar_get(spec.name);
        if (spec.on_change && registered) {
            // The value is copied first, so set() is not handed a pointer into the text it
            // replaces.
            const std::string current = registered->value();
            registered->set(current.c_str());
        }
        variables_.push_back(std::move(variable));
    }
    // The physics diagnostics switch lives as long as the game, so a value set once holds in every
    // world; each world's physics process only reads it.
    auto verbose = std::make_unique<cvar_t>("p_verbose", "", cvar_t::type_text, nullptr, 0u);
    // Kept only when registration succeeds; otherwise the unique_ptr frees it at the end of the
    // function.
    if (api::cvar_register_variable(verbose.get(), 0))
        variables_.push_back(std::move(verbose));
}

// The home is mounted first because the project and autoexec files are read through the file
// system. Devices are initialised before choose_device_mode, and the game context is created only
// after a mode is set.
void game_process_t::startup()
{
    mount_home("Kavrenta");
    read_project_init();
    read_autoexec();

    api::wnd_init_gui_connection();
    api::wnd_register_window_class(nullptr);
    api::wnd_create_window("Kavrenta");
    api::wnd_show_window();

    for (const char* name : game_commands)
        api::cmd_register_command(name, cmd_game);
    api::cmd_register_command("cheat", cmd_cheat);
    api::cmd_register_command("g_set_time", g_set_time);
    api::cmd_register_command("g_set_fov", g_set_fov);
    api::cmd_register_command("screenshot", screenshot);
    api::cmd_register_command("g_traffic_info", g_traffic_info);
    register_variables();
    load_local_def();

    api::snd_init_devices();
    api::gfx_init_devices();
    api::inp_init_devices();
    ui_init();
    choose_device_mode();
    // Returning here leaves holds_context_ false, so write_config has no context to give back.
    if (quit_asked()) {
        // The device refused every way of setting the mode: nothing is built for a game that ends.
        verror("no video mode could be set: the game ends");
        return;
    }
    api::inp_device_get(0);
    if (gfx_path_t* path = api::gfx_path_get("vert"))
        api::gfx_path_select(path);
    api::snd_distance_factor(100.0f);
    api::snd_def_mm_distances(6000.0f, 35000.0f);
    game_context_create();
    holds_context_ = true;

    // The console window and its backquote binding exist only when g_console is non-zero.
    if (!starts_with_zero("g_console")) {
        console_ = ui_winsert(console_window_group, console_window_name, 9, console_window_script, true);
        api::bind_add_cmd("`", console_window_toggle, 1, 0);
    }
    if (ui_pinsert(0, pointer_script))
        ui_pshow(0);
    api::bind_add_cmd("pause", "pause", 1, 0);

    if (api::cdl_param("-default_controls"))
        apply_default_bindings();
    // "-map" takes precedence over "-edit", and either one over the menu. With "map " taking 4 of
    // the 256 bytes plus the terminator, a map name may be up to 251 characters.
    const int map = api::cdl_param("-map");
    if (map && api::cdl_argv(map + 1)) {
        char text[256];
        const int length = snprintf(text, sizeof text, "map %s", api::cdl_argv(map + 1));
        if (length < 0 || length >= static_cast<int>(sizeof text))
            verror("map name %s is too long", api::cdl_argv(map + 1));
        else
            api::cmd_execute(text);
    } else if (api::cdl_param("-edit")) {
        api::cmd_execute("edit");
    } else {
        api::cmd_execute("menu");
    }
}

// The view is reset after every call, whether or not it succeeded. It always covers the whole of
// `mode`, which holds the mode that ran before when the base went back to it. A 640x480 mode gives
// rect and clip 0, 0, 640, 480.
int game_process_t::set_mode(gfx_device_t* device, gfx_mode_t* mode)
{
    const int set = common_proc::set_mode(device, mode);
    view_.near_plane = 64.0f;
    view_.far_plane = far_view_distance();
    view_.fov = 70.0f;
    const float width = static_cast<float>(mode->width);
    const float height = static_cast<float>(mode->height);
    view_.rect[0] = 0.0f;
    view_.rect[1] = 0.0f;
    view_.rect[2] = width;
    view_.rect[3] = height;
    view_.clip[0] = 0.0f;
    view_.clip[1] = 0.0f;
    view_.clip[2] = width;
    view_.clip[3] = height;
    view_.flags[0] = 0;
    return set;
}

// Draws the frame: the world (as its last step left it, see world_process_t::handler for the order of a
// world's frame), then the UI.
void game_process_t::handler()
{
    // Nothing is drawn while the graphics device is inactive.
    if (!api::gfx_is_active())
        return;
    if (!starts_with_zero("g_fps") && world_) {
        const float delta = api::sys_get_lastdelta();
        // The last delta is in seconds: 0.02 prints "20.0 ms / 50.0 fps", and a zero delta prints
        // 0 fps rather than dividing by zero.
        verbose("%-5.1f ms / %-5.1f fps", delta * 1000.0f, delta > 0.0f ? 1.0f / delta : 0.0f);
    }
    api::gfx_begin_frame();
    // The view is pushed before the clear and popped only after the buffers are swapped, so the
    // world, the UI and the capture all use it.
    api::gfx_view_push(&view_);
    game_bridge_t* bridge = world_ ? world_->bridge() : nullptr;
    api::gfx_clear1(0xffffffffu, bridge ? bridge->clear_colour : 0u);
    if (world_)
        world_->draw();
    ui_process();
    api::gfx_end_frame();
    api::gfx_try_capture();
    api::gfx_swapbuffers();
    api::gfx_view_pop();
}

void game_process_t::system(int code)
{
    // The configuration is written before the base process handles the shutdown.
    if (code == system_shutdown)
        write_config();
    vprocess_t::system(code);
}

void game_process_t::write_config()
{
    // The mode is shut down before the devices that own it.
    gfx_mode_shutdown();
    api::gfx_shutdown_devices();
    api::snd_device_shutdown();
    // The shutdown notice and the module's shutdown both come here: give the context back once.
    if (holds_context_)
        game_context_release();
    holds_context_ = false;
    api::wnd_destroy_window();
    // Without a home (-homeless, or one that could not be mounted) nothing of the run is kept.
    if (api::vfs_get_fallback_device() && !config_stored_) {
        // config_stored_ makes a second shutdown store nothing more.
        config_stored_ = true;
        // Done before the store, so config.cfg holds the player's mode choice rather than this
        // run's fallback.
        restore_kept_mode_choice();
        api::process_store_cfg("/config.cfg");
    }
}

// world_ is cleared before teardown, so anything reached during teardown finds no world
// (current_bridge returns null). unlock then releases the lock taken by make_world.
void game_process_t::drop_world()
{
    if (!world_)
        return;
    world_process_t* world = world_;
    world_ = nullptr;
    world->teardown();
    world->unlock();
}

// Overwrites world_ without dropping it, so every caller calls drop_world first.
world_process_t* game_process_t::make_world()
{
    world_ = new world_process_t;
    api::process_add(world_, nullptr, -1, 0);
    world_->lock();
    return world_;
}

// Verbs are compared case-insensitively; a null or unknown verb does nothing.
void game_process_t::command()
{
    const int words = api::cmd_argc();
    const char* verb = api::cmd_argv(0);
    if (!verb)
        return;
    if (!strcasecmp(verb, "quit"))
        command_quit();
    else if (!strcasecmp(verb, "map"))
        command_map(words, false);
    else if (!strcasecmp(verb, "preview"))
        command_map(words, true);
    else if (!strcasecmp(verb, "exit"))
        command_exit();
    else if (!strcasecmp(verb, "edit"))
        command_edit(words);
    else if (!strcasecmp(verb, "pause"))
        command_pause();
    else if (!strcasecmp(verb, "menu"))
        command_menu();
    else if (!strcasecmp(verb, "game_menu"))
        command_game_menu();
}

void game_process_t::remove_start_windows()
{
    // Pointer 0 and the console are the windows that startup creates.
    ui_premove(0);
    if (console_)
        ui_wremove(console_);
    console_ = nullptr;
}

void game_process_t::hide_console()
{
    if (console_)
        ui_whide(console_);
}

// The world is dropped and the commands unregistered before every process is terminated.
void game_process_t::command_quit()
{
    api::bind_del_command("game_menu");
    remove_start_windows();
    drop_world();
    for (const char* name : {"quit", "map", "preview", "edit", "exit", "g_set_time", "g_set_fov"})
        api::cmd_unregister_command(name);
    api::process_terminate_all();
}

void game_process_t::command_map(int words, bool preview)
{
    // Without a map name the command is ignored.
    if (words < 2)
        return;
    const std::string name = api::cmd_argv(1);
    api::bind_add_cmd("esc", "game_menu", 1, 0);
    api::bind_add_cmd("pause", "pause", 1, 0);
    api::inp_set_active(0);
    if (!preview)
        loading_screen_open(15);
    drop_world();
    if (preview)
        if (def_obj_t* context = game_context_get())
            context->set_value("headq_name", "Unknown");
    world_process_t* world = make_world();
    world->set_pausable(false);
    // On failure the world is dropped but the "esc" binding stays; command_game_menu handles that
    // case by finding no bridge.
    if (!world->spawn_game(name.c_str(), preview ? game_mode_preview : game_mode_game)) {
        drop_world();
        return;
    }
    // Any words after the map name skip the truck and, in a preview, the HUD.
    if (words == 2)
        world->spawn_avatar(car_actor_script);
    if (preview) {
        if (words == 2)
            open_main_hud();
        return;
    }
    const def_obj_t* context = game_context_get();
    const char* save = context ? context->get_value("load_game_name") : nullptr;
    // A non-empty load_game_name from the game context loads that save instead of opening the HUD.
    if (save && save[0]) {
        if (!save_game_read(world->bridge(), save)) {
            // The load menu checked the save whole; one that changed since is not played half-read.
            api::error("[game_process] %s could not be loaded; back to the menu", save);
            if (def_obj_t* loading = game_context_get())
                loading->set_value("load_game_name", "");
            command_menu();
            return;
        }
        save_game_after_load(*world->bridge());
    } else {
        open_main_hud();
    }
    hide_console();
    loading_screen_refresh("@@ui_precaching_world@@");
}

// Without a world, exit only opens the menu.
void game_process_t::command_exit()
{
    if (!world_) {
        api::cmd_execute("menu");
        return;
    }
    game_bridge_t* bridge = world_->bridge();
    char short_name[game_bridge_t::map_path_capacity] = "";
    const bool preview = bridge && bridge->mode() == game_mode_preview;
    // The short name is taken before drop_world, because the bridge goes with the world.
    // "/maps/town.map" becomes "town", and the editor reopens with "edit town".
    if (preview) {
        const char* path = bridge->get_map_name();
        const char* slash = strrchr(path, '/');
        snprintf(short_name, sizeof short_name, "%s", slash ? slash + 1 : path);
        if (char* dot = strrchr(short_name, '.'))
            *dot = '\0';
    }
    hide_console();
    drop_world();
    if (preview) {
        hide_console();
        // The 16 extra bytes hold "edit " and the terminator around a name of up to
        // map_path_capacity bytes.
        char text[16 + game_bridge_t::map_path_capacity];
        snprintf(text, sizeof text, "edit %s", short_name);
        api::cmd_execute(text);
        return;
    }
    api::cmd_execute("menu");
}

void game_process_t::command_edit(int words)
{
    // The editor gets a map name only when exactly one argument follows the verb; otherwise it
    // gets an empty name.
    const std::string name = words == 2 ? api::cmd_argv(1) : "";
    drop_world();
    api::inp_set_active(1);
    make_world()->spawn_editor(name.c_str());
    hide_console();
}

void game_process_t::command_pause()
{
    if (!world_)
        return;
    // Pausing mutes the game's sound tag before the world stops. Unpausing restarts the world
    // before the sound returns.
    if (!world_->paused()) {
        api::snd_disable_tag(game_sound_tag);
        world_->pause(true, false);
        pager_message("@@ui_game_paused@@");
    } else {
        pager_message("@@ui_game_unpaused@@");
        world_->pause(false, false);
        api::snd_enable_tag(game_sound_tag, 0);
    }
}

void game_process_t::command_menu()
{
    drop_world();
    // The menu is itself a world, built like a game world after the old world is dropped.
    sound_to_menus();
    make_world()->spawn_menu();
    // The menu covers the whole screen: a console left open under it would show only as a faint log
    // through the menu's panels, and the console key's first press would seem to do nothing.
    hide_console();
}

void game_process_t::command_game_menu()
{
    // With no world (a map that failed to spawn while "esc" is still bound) there is nothing to cover.
    game_bridge_t* bridge = world_ ? world_->bridge() : nullptr;
    if (!bridge)
        return;
    c_item_t* menu = bridge->find_window("menu", "game");
    if (!menu) {
        // A new window comes shown; hide it so that this first command opens the menu, not closes it.
        menu = bridge->insert_window("menu", "game", 0, game_menu_script);
        if (menu)
            ui_whide(menu);
    }
    // The item's object is read as a window only when its class flags carry that bit; otherwise
    // the command ends.
    const auto* window = menu && (menu->class_flags & 0x400) ? static_cast<const ui_window_t*>(menu->object) : nullptr;
    if (!window)
        return;
    // Opening the menu records whether the world was already paused. Closing it restores that
    // state, so a game paused before the menu stays paused after it.
    if (!window->is_visible()) {
        bridge->hide_windows();
        saved_pause_ = world_->paused();
        world_->pause(true, true);
        ui_wshow(menu, 0);
        ui_pshow(0);
    } else {
        bridge->show_windows();
        ui_whide(menu);
        ui_pshow(-1);
        world_->pause(saved_pause_, false);
    }
}
