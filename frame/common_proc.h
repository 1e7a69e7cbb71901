#pragma once
#include <optional>
#include <string>

#include "engine/cvar.h"
#include "engine/gfx_device.h"
#include "engine/process.h"

class def_pool_t;

// Start-up base of the game process: mounts the user's home directory and chooses and sets the
// graphics device and video mode from "r_device", "r_mode", "r_fullscreen" and "hw_caps.def".
class common_proc : public vprocess_t {
public:
    common_proc();
    ~common_proc() override;

    // Mounts "<documents>/<title>/" (or "<project>/usr/") at "/" as the fallback device and creates
    // the game's folders; with "-homeless" only the folders are created.
    virtual void mount_home(const char* title);
    // Registers the graphics variables, picks the device and mode they ask for, and sets it.
    virtual void choose_device_mode();
    // Leaves the current mode.
    virtual void gfx_mode_shutdown();
    // Sets a mode, falling back to the default refresh and then to full screen; 1 when one of them is
    // set. When all fail, a game that ran a mode before goes back to it (0, `mode` filled with it and the
    // mode variables naming it); when none ran, or the device refuses that one too, it asks for "quit" (0).
    virtual int set_mode(gfx_device_t* device, gfx_mode_t* mode);
    // The same choice as choose_device_mode over the graphics drivers, ending in set_driver_mode.
    virtual void choose_driver_mode();
    // Sets a mode on a driver, with the fallbacks and the answer of set_mode.
    virtual int set_driver_mode(gfx_device_t* driver, gfx_mode_t* mode);
    // Applies the device's section of a capability file; false when it has none.
    virtual bool apply_hw_caps(gfx_device_t* device, const def_pool_t* caps);
    // Stores the device's available settings as its section of "hw_caps.def", keeping the others.
    virtual void write_hw_caps(gfx_device_t* device);

    // Puts back the mode variables the player kept when the start could not run that mode and named its
    // fallback instead, unless a mode was set since: the stored configuration keeps the player's choice,
    // not a fallback of this run (a display that is not there, a window the host could not open).
    void restore_kept_mode_choice();

    // Whether no mode could be set and "quit" waits for the next frame.
    bool quit_asked() const { return quit_asked_; }
    gfx_device_t* current_device() const { return device_; }
    const gfx_mode_t& current_mode() const { return mode_; }

private:
    // The start-up base's log lines carry its own name, "[common_proc] ", whatever the process is called.
    void base_message(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void base_warning(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void base_error(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Which list of graphics adapters a choice walks.
    struct adapter_list_t {
        int (*count)();
        gfx_device_t* (*get)(int index);
    };
    // Registers the variables, picks the adapter and the mode of `list` they ask for; false when
    // there is no adapter or it offers no mode. `fell_back` tells that the mode asked for was not offered.
    bool choose_mode(const adapter_list_t& list, gfx_device_t*& chosen, gfx_mode_t& mode, bool& fell_back);
    // Initialises the mode or, when the device refuses it, the mode that ran before (asking for "quit" when
    // there is none); then frees the cached resources and makes the mode current. True when `mode` was set.
    bool init_mode(gfx_device_t* device, gfx_mode_t* mode);
    // gfx_mode_init, retrying at the default refresh and then full screen; false when all fail.
    bool try_mode_init(gfx_device_t* device, gfx_mode_t* mode);
    // Initialises the mode that ran before, into `device` and `mode`; false when none ran or it fails.
    bool return_to_running_mode(gfx_device_t*& device, gfx_mode_t* mode);
    // Writes the current mode into "r_mode", "r_fullscreen" and "r_device", so that the options and
    // the next run see the mode in use.
    void name_mode_in_use();
    // After the start fell back from the mode asked for: keeps the texts of the mode variables for
    // restore_kept_mode_choice, then names the mode in use.
    void name_fallback_mode();
    // The mode of `device` equal in size and depth to `wanted`, into `out`; false when none is.
    bool find_mode(gfx_device_t* device, const gfx_mode_t& wanted, gfx_mode_t& out);

    // Queues "quit" once. It runs at the start of the next frame: run now, it would end and free this
    // process, the world and its windows under the start-up or the options page still running the switch.
    void ask_quit();

    gfx_device_t* device_ = nullptr;
    bool quit_asked_ = false;
    // The device of the last mode set; kept through a shutdown so that a refused switch can go back.
    gfx_device_t* running_device_ = nullptr;
    gfx_mode_t mode_;
    // The player's "r_mode", "r_fullscreen" and "r_device" while the start's fallback mode runs.
    struct mode_choice_t {
        std::string mode;
        std::string fullscreen;
        std::string device;
    };
    std::optional<mode_choice_t> kept_choice_;
    cvar_t r_device_{"r_device", "gl", cvar_t::type_text, nullptr, 1};
    cvar_t r_mode_{"r_mode", "640x480x16x0", cvar_t::type_text, nullptr, 1};
    cvar_t r_fullscreen_{"r_fullscreen", "0", cvar_t::type_integer, nullptr, 1, cvar_range_t::one_of(0, 1)};
};
