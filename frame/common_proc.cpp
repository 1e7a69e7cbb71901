/*
 * Sets up the game process's files and graphics: it mounts a home directory and its folders, picks
 * a graphics device or driver and a mode from the "r_device", "r_mode" and "r_fullscreen"
 * variables, and starts that mode. Settings saved per device in "hw_caps.def" are loaded into
 * every listed device before the choice and written back by `write_hw_caps`. A refused mode is
 * retried at the default refresh and then full screen, then the mode that ran before is taken
 * back, and the game is asked to quit only when that fails too. When the start had to fall back,
 * the variables name the mode in use, and the player's own choice is kept aside so
 * `restore_kept_mode_choice` can put it back for the next run.
 */
#include "frame/common_proc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "engine/arg.h"
#include "engine/cache.h"
#include "engine/check.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "engine/host_file.h"
#include "engine/path.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "engine/vfs.h"
#include "engine/win32.h"
#include "common/engine_api.h"
#include "frame/save_game.h"
#include "frame/video_mode_text.h"

namespace {

// Bytes of one log line of the start-up base; longer lines are cut.
constexpr size_t base_line_capacity = 4096;

// "[common_proc] " and the formatted text, handed to `log` (the engine's message, warning or error).
void base_line(void (*log)(const char*, ...), const char* format, va_list args)
{
    char line[base_line_capacity];
    // The prefix is fixed, so its length is the offset at which the formatted text goes.
    const int used = snprintf(line, sizeof line, "[common_proc] ");
    vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
    log("%s", line);
}

}  // namespace

common_proc::common_proc() { set_name("common_proc"); }

void common_proc::base_message(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    base_line(api::message, format, args);
    va_end(args);
}

void common_proc::base_warning(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    base_line(api::warning, format, args);
    va_end(args);
}

void common_proc::base_error(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    base_line(api::error, format, args);
    va_end(args);
}

common_proc::~common_proc() = default;

void common_proc::mount_home(const char* title)
{
    // With "-homeless" nothing is mounted, but the folders below are still made on whatever "/"
    // already is.
    if (!api::cdl_param("-homeless")) {
        char documents[1024] = "";
        char home[1200] = "";
        const int project = api::cdl_param("-project");
        // The documents folder comes first, turned into forward slashes, with the title as a
        // folder under it; a "-project" path followed by "usr/" is used only when there is no
        // documents folder.
        if (SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, 1)) {
            v_dos2unix_path(documents);
            snprintf(home, sizeof home, "%s/%s/", documents, title);
        } else if (project && api::cdl_argv(project + 1)) {
            snprintf(home, sizeof home, "%s/usr/", api::cdl_argv(project + 1));
        }
        if (!home[0])
            base_warning("no documents folder: settings, saves and screenshots are not kept");
        if (home[0]) {
            base_message("home directory @ \"%s\"", home);
            v_mkdir(home);
            // A failed mount returns before the folders are made and before saved leftovers are
            // removed.
            if (api::vfs_mount_device("/", home, 9999, 2) < 0) {
                base_error("home dir mount failed!!!");
                base_error("cannot use %s (%s): settings, saves and screenshots are not kept", home,
                           api::v_strerror(*api::v_errno_addr()));
                return;
            }
            if (api::vfs_set_fallback_device(home) < 0) {
                base_error("fallback device mount failed: %s", api::v_strerror(*api::v_errno_addr()));
                return;
            }
        }
    }
    // Made before the leftover removal, which reads "/saves".
    for (const char* folder : {"/missions", "/saves", "/tournaments", "/screenshots"})
        api::vfs_mkdir(folder, 0777);
    save_game_remove_leftovers("/saves");
}

bool common_proc::find_mode(gfx_device_t* device, const gfx_mode_t& wanted, gfx_mode_t& out)
{
    // The first mode that matches width, height and bits wins; the refresh is not compared, and
    // `out` gets the device's own record. Modes that cannot be read are skipped.
    const int count = api::gfx_mode_count(device);
    base_message("gfx device modecount: %d", count);
    for (int i = 0; i < count; ++i) {
        gfx_mode_t mode;
        if (!api::gfx_mode_get(device, i, &mode))
            continue;
        base_message("trying mode #%d - %dx%d/%dbpp", i, mode.width, mode.height, mode.bits);
        if (mode.width == wanted.width && mode.height == wanted.height && mode.bits == wanted.bits) {
            out = mode;
            return true;
        }
    }
    return false;
}

bool common_proc::choose_mode(const adapter_list_t& list, gfx_device_t*& chosen, gfx_mode_t& mode, bool& fell_back)
{
    // Registered before their values are read, so a fresh configuration reads each variable's
    // default.
    api::cvar_register_variable(&r_device_, 0);
    api::cvar_register_variable(&r_mode_, 0);
    api::cvar_register_variable(&r_fullscreen_, 0);
    device_ = nullptr;

    // The capabilities file is written by the options the first time they are applied: before that a
    // player has none, and its absence is no fault to report.
    vfs_stat_t stat{};
    // The file is checked for first, so a player without one never goes through the map.
    c_item_t* caps = api::vfs_stat("hw_caps.def", &stat) == 0 ? api::mm_map("hw_caps.def") : nullptr;
    const def_pool_t* caps_pool = nullptr;
    if (caps && caps->loader && caps->loader->make_resident(caps))
        caps_pool = static_cast<const def_pool_t*>(caps->object);
    chosen = nullptr;
    for (int i = 0; i < list.count(); ++i) {
        gfx_device_t* device = list.get(i);
        // The first device whose name matches "r_device", ignoring case, is chosen, but the loop
        // goes on so that every device gets its saved settings.
        if (!chosen && device && strcasecmp(device->name(), r_device_.value()) == 0)
            chosen = device;
        if (device && caps_pool)
            apply_hw_caps(device, caps_pool);
    }
    // The pool is used only inside the loop, so the item's reference can be dropped here.
    if (caps)
        api::ci_dec_refs(caps);
    // No matching name takes the first device; an empty list leaves none, which is an error.
    if (!chosen)
        chosen = list.get(0);
    if (!chosen) {
        base_error("invalid gfx device");
        return false;
    }

    // A mode no display can have would be asked for again at every start: refused as a setting out of
    // its range is, it gives way to the default, which the configuration then keeps.
    if (!video_mode_text_possible(r_mode_.value())) {
        base_warning("\"r_mode\" = \"%.40s\" is no mode a display can have (WIDTHxHEIGHTxBITSxRATE: sizes 1 to "
                     "16384, bits 8 to 32, a rate 0 to 1000); it is not taken",
                     r_mode_.value());
        r_mode_.set(r_mode_.default_text());
    }
    gfx_mode_t wanted;
    wanted.width = 640;
    wanted.height = 480;
    wanted.bits = 16;
    wanted.refresh = 60;
    arg_t fields;
    // Fields split on 'x' fill width, height, bits and refresh in order; missing ones keep the
    // defaults, so "800x600" asks for 800x600 at 16 bits and 60 Hz, and fields past the fourth are
    // ignored.
    fields.separate(r_mode_.value(), "x");
    int32_t* const slots[] = {&wanted.width, &wanted.height, &wanted.bits, &wanted.refresh};
    for (int i = 0; i < fields.count() && i < 4; ++i)
        *slots[i] = v_atoi(fields[i]);
    const bool fullscreen = r_fullscreen_.value()[0] != '0';

    fell_back = false;
    // When the wanted size is not offered, 640x480 at 16 bits is tried, then the device's first
    // mode. The refresh is cleared so the found mode keeps the device's own rate.
    if (!find_mode(chosen, wanted, mode)) {
        fell_back = true;
        base_warning("gfx mode enumeration failed for [%dx%d %d bpp]", wanted.width, wanted.height, wanted.bits);
        gfx_mode_t fallback;
        fallback.width = 640;
        fallback.height = 480;
        fallback.bits = 16;
        // Neither offered: take the first mode rather than search again forever.
        if (!find_mode(chosen, fallback, mode) && !api::gfx_mode_get(chosen, 0, &mode)) {
            base_error("no gfx mode offered");
            return false;
        }
        wanted.refresh = 0;
    }
    // Otherwise the asked rate replaces the device's: "1024x768x32x75" found on a 60 Hz record
    // runs at 75.
    if (wanted.refresh > 0)
        mode.refresh = wanted.refresh;
    mode.fullscreen_request = fullscreen ? 1 : 0;
    return true;
}

void common_proc::choose_device_mode()
{
    gfx_device_t* device = nullptr;
    gfx_mode_t mode;
    bool fell_back = false;
    // `set_mode` runs first: its `init_mode` clears any kept choice and records the device that
    // `name_mode_in_use` needs, so only after it can the fallback save the player's variables.
    if (choose_mode({api::gfx_device_count, api::gfx_device_get}, device, mode, fell_back) && set_mode(device, &mode) &&
        fell_back)
        name_fallback_mode();
}

void common_proc::choose_driver_mode()
{
    gfx_device_t* driver = nullptr;
    gfx_mode_t mode;
    bool fell_back = false;
    if (choose_mode({api::gfx_driver_count, api::gfx_driver_get}, driver, mode, fell_back) &&
        set_driver_mode(driver, &mode) && fell_back)
        name_fallback_mode();
}

bool common_proc::try_mode_init(gfx_device_t* device, gfx_mode_t* mode)
{
    // Each retry changes `mode` in place, so the caller keeps the mode that was in the end
    // started.
    if (api::gfx_mode_init(device, mode))
        return true;
    base_error("cannot initialize gfx mode. trying default refresh...");
    mode->refresh = 0;
    if (api::gfx_mode_init(device, mode))
        return true;
    // A mode already full screen has no further retry.
    if (mode->fullscreen)
        return false;
    base_error("cannot initialize gfx mode. trying fullscreen...");
    mode->fullscreen = 1;
    if (api::gfx_mode_init(device, mode))
        return true;
    base_error("cannot initialize gfx mode.");
    return false;
}

bool common_proc::return_to_running_mode(gfx_device_t*& device, gfx_mode_t* mode)
{
    if (!running_device_)
        return false;
    // A copy, so `mode_` still holds the old mode if starting it again fails.
    gfx_mode_t running = mode_;
    if (!api::gfx_mode_init(running_device_, &running)) {
        base_error("cannot initialize gfx mode %dx%d/%dbpp that ran before either", running.width, running.height,
                   running.bits);
        return false;
    }
    base_error("the device refused %dx%d/%dbpp: staying at %dx%d/%dbpp", mode->width, mode->height, mode->bits,
               running.width, running.height, running.bits);
    // The caller's device and mode are rewritten, so `init_mode` records the mode really running.
    device = running_device_;
    *mode = running;
    return true;
}

bool common_proc::init_mode(gfx_device_t* device, gfx_mode_t* mode)
{
    // At the start there is nothing to go back to; during play a refused switch keeps the game in the
    // mode it ran in rather than ending it.
    const bool set = try_mode_init(device, mode);
    // A mode set after the start's fallback is the player's own choice from here on.
    kept_choice_.reset();
    if (!set && !return_to_running_mode(device, mode)) {
        ask_quit();
        return false;
    }
    // What lives in the old device goes; what the game holds in memory stays for its holders, which
    // read their items' objects as they draw (a truck's lamp glows, the world's ground): freed, they
    // were drawn as plain white squares or not at all until the game was loaded again.
    api::mm_hw_free_all(-1);
    api::mm_mem_free_unreferenced(-1);
    api::mm_remove_unreferenced(-1);
    device_ = device;
    running_device_ = device;
    mode_ = *mode;
    // After falling back to the running mode, the variables name that mode instead of the one
    // refused.
    if (!set)
        name_mode_in_use();
    ui_recache();
    return set;
}

void common_proc::ask_quit()
{
    // Only the first request queues "quit"; later calls do nothing.
    if (quit_asked_)
        return;
    quit_asked_ = true;
    api::cmd_add("quit");
}

void common_proc::name_mode_in_use()
{
    kv_assert(device_);
    char text[64];
    // Written as WIDTHxHEIGHTxBITSxRATE, the form `choose_mode` reads back, for example
    // "800x600x32x60".
    snprintf(text, sizeof text, "%dx%dx%dx%d", mode_.width, mode_.height, mode_.bits, mode_.refresh);
    r_mode_.set(text);
    r_fullscreen_.set(mode_.fullscreen_request ? "1" : "0");
    r_device_.set(device_->name());
    base_message("r_mode is now \"%s\", the mode in use", text);
}

void common_proc::name_fallback_mode()
{
    // The player's values are saved before `name_mode_in_use` overwrites them.
    kept_choice_ = mode_choice_t{r_mode_.value(), r_fullscreen_.value(), r_device_.value()};
    name_mode_in_use();
}

void common_proc::restore_kept_mode_choice()
{
    if (!kept_choice_)
        return;
    r_mode_.set(kept_choice_->mode.c_str());
    r_fullscreen_.set(kept_choice_->fullscreen.c_str());
    r_device_.set(kept_choice_->device.c_str());
    base_message("r_mode \"%s\" is kept for the next run", kept_choice_->mode.c_str());
    // Cleared, so a second call leaves the variables as they are.
    kept_choice_.reset();
}

int common_proc::set_mode(gfx_device_t* device, gfx_mode_t* mode)
{
    if (!device || !mode) {
        base_error("invalid gfx device");
        return 0;
    }
    // The old mode is shut down before the new one starts, even if that then fails;
    // `return_to_running_mode` starts the running device again.
    gfx_mode_shutdown();
    return init_mode(device, mode) ? 1 : 0;
}

int common_proc::set_driver_mode(gfx_device_t* driver, gfx_mode_t* mode)
{
    if (!driver || !mode) {
        base_error("invalid gfx driver");
        return 0;
    }
    gfx_mode_shutdown();
    return init_mode(driver, mode) ? 1 : 0;
}

void common_proc::gfx_mode_shutdown()
{
    if (device_)
        api::gfx_mode_shutdown(device_);
    // Cleared so a second shutdown does nothing.
    device_ = nullptr;
}

bool common_proc::apply_hw_caps(gfx_device_t* device, const def_pool_t* caps)
{
    // With no pool or no section for this device, its settings stay as they are; otherwise only
    // settings named in the section are loaded.
    const def_obj_t* section = caps ? caps->find(device->name()) : nullptr;
    if (!section)
        return false;
    for (int i = 0; i < device->setting_count(); ++i) {
        gfx_device_setting* setting = device->setting(i);
        if (const char* value = section->get_value(setting->name()))
            setting->load_value(value);
    }
    return true;
}

void common_proc::write_hw_caps(gfx_device_t* device)
{
    if (!device)
        return;
    vfs_stat_t stat{};
    std::unique_ptr<def_pool_t> pool;
    // An existing file is read first so the other devices' sections survive; if it cannot be
    // loaded, an empty pool is written instead.
    if (api::vfs_stat("hw_caps.def", &stat) == 0)
        pool = def_pool_t::load("hw_caps.def");
    if (!pool)
        pool = std::make_unique<def_pool_t>("hw_caps.def");
    def_obj_t* section = pool->find(device->name());
    if (!section) {
        section = pool->new_object(device->name());
        pool->add_object(section);
    }
    // Emptied first, so settings the device no longer reports, or that are unavailable, are
    // dropped.
    section->clear();
    for (int i = 0; i < device->setting_count(); ++i) {
        const gfx_device_setting* setting = device->setting(i);
        if (setting->unavailable)
            continue;
        char value[64];
        setting->get_value(value, sizeof value, 0);
        section->set_value(setting->name(), value);
    }
    const int file = api::vfs_open("hw_caps.def", 0x301, 0666);
    if (file < 0) {
        base_error("cannot open %s [%s]", "hw_caps.def", api::v_strerror(*api::v_errno_addr()));
        return;
    }
    // The whole pool is written, every device's section included.
    pool->write_to(file);
    api::vfs_close(file);
}
