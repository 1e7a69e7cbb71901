#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/cvar.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/reset.h"
#include "engine/snd.h"
#include "engine/snd_record.h"
#include "sound_output.h"
#include "sound_state.h"

namespace {

// Device strings of "s_device": OpenAL's default or named device.
constexpr const char* openal_device = "openal";
constexpr const char* openal_named_prefix = "openal:";

// A listed device with the texts its record points at.
struct listed_device_t {
    listed_device_t(std::string shown, std::string chosen_by)
        : name(std::move(shown)), device_string(std::move(chosen_by))
    {}
    listed_device_t(const listed_device_t&) = delete;
    listed_device_t& operator=(const listed_device_t&) = delete;

    const std::string name;
    const std::string device_string;
    snd_device_t device{name.c_str(), device_string.c_str()};
};

// Devices, listener and tags of the sound family.
struct device_state_t {
    std::list<listed_device_t> devices;
    std::unique_ptr<sound_output_t> output;
    std::set<std::string> reported_files;
    int room_type = 0;
    float priority_factor = 1.0f;
    snd_listener_t listener;
    std::set<int> disabled_tags;
    int current_tag = 10;
    float distance_factor = 1.0f;
    float default_near = 0.0f;
    float default_far = 1.0f;
    int restarts = 0;
    int applies = 0;
};

device_state_t device_state;

void reset_sound_devices() { device_state = device_state_t{}; }

engine_reset_registrar_t sound_device_reset_registrar(reset_order_devices, reset_sound_devices);

// The sound settings of the host, kept in the configuration like every console variable. "s_device" is
// the player's choice of output, OpenAL's default device unless the player chose another; a run the host
// keeps silent (no --sound) reads it and leaves it as it is.
cvar_t device_variable{"s_device", openal_device, cvar_t::type_text, nullptr, 0};
// The rates are the sound page's; the volumes run from silent to full; the switches are 0 off, 1 on.
constexpr cvar_range_t sound_switch = cvar_range_t::one_of(0, 1);
constexpr cvar_range_t sound_volume = cvar_range_t::between(0.0, 1.0);
cvar_t sound_variables[] = {
    {"s_mix_rate", "44100", cvar_t::type_integer, nullptr, 0, cvar_range_t::one_of(44100, 22050, 11025)},
    {"s_music_volume", "0.8", cvar_t::type_real, nullptr, 0, sound_volume},
    {"s_sfx_volume", "1.0", cvar_t::type_real, nullptr, 0, sound_volume},
    {"s_reverse_stereo", "0", cvar_t::type_integer, nullptr, 0, sound_switch},
    {"s_music_enabled", "1", cvar_t::type_integer, nullptr, 0, sound_switch},
    {"s_sfx_enabled", "1", cvar_t::type_integer, nullptr, 0, sound_switch},
    {"s_3d_emulated", "0", cvar_t::type_integer, nullptr, 0, sound_switch},
};

bool plays_openal() { return host_settings().sound_driver == openal_device; }

// The value text of a sound variable, or "" when it is not registered.
std::string sound_setting(const char* name)
{
    const cvar_t* variable = cvar_get(name);
    return variable ? variable->value() : "";
}

float sound_setting_real(const char* name, float low, float high)
{
    const float value = std::strtof(sound_setting(name).c_str(), nullptr);
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

bool sound_setting_on(const char* name) { return std::atoi(sound_setting(name).c_str()) != 0; }

sound_mix_t mix_from_settings()
{
    sound_mix_t mix;
    mix.music_volume = sound_setting_real("s_music_volume", 0.0f, 1.0f);
    mix.sfx_volume = sound_setting_real("s_sfx_volume", 0.0f, 1.0f);
    mix.reverse_stereo = sound_setting_on("s_reverse_stereo");
    mix.music_enabled = sound_setting_on("s_music_enabled");
    mix.sfx_enabled = sound_setting_on("s_sfx_enabled");
    return mix;
}

void list_device(const std::string& name, const std::string& device_string)
{
    device_state.devices.emplace_back(name, device_string);
}

// Opens OpenAL's `device` (empty: the default) with the page's settings; null with `problem` set.
std::unique_ptr<sound_output_t> open_output(const std::string& device, std::string& problem)
{
    sound_output_request_t request;
    request.device = device;
    request.mix_rate = static_cast<int>(sound_setting_real("s_mix_rate", 8000.0f, 192000.0f));
    request.emulate_3d = sound_setting_on("s_3d_emulated");
    std::unique_ptr<sound_output_t> output = sound_open_openal(request, problem);
    if (output)
        message("sound: playing through %s at %d Hz", device.empty() ? "the default device" : device.c_str(),
                request.mix_rate);
    return output;
}

// Opens the output "s_device" names with the page's settings. The empty string is the player's "no
// sound": the recorder goes on alone. A device this machine does not have (unplugged, or a home written
// by a silent run of an older host) gives way to the default device, so the game is heard in any home.
void start_output()
{
    device_state.output.reset();
    if (!plays_openal())
        return;
    const std::string device = sound_setting("s_device");
    if (device.empty()) {
        message("sound: no sound was chosen (\"s_device\" is empty): sounds are recorded, not heard");
        return;
    }
    std::string problem;
    if (device.starts_with(openal_named_prefix)) {
        device_state.output = open_output(device.substr(std::strlen(openal_named_prefix)), problem);
        if (!device_state.output)
            warning("sound: %s: playing through the default device", problem.c_str());
    } else if (device != openal_device) {
        message("sound: this host has no device \"%s\": playing through the default device", device.c_str());
    }
    if (!device_state.output)
        device_state.output = open_output("", problem);
    if (!device_state.output) {
        warning("sound: %s: the game goes on without sound", problem.c_str());
        return;
    }
    device_state.output->apply(mix_from_settings());
}

}  // namespace

sound_output_t* sound_output() { return device_state.output.get(); }

void sound_report_bad_file(const std::string& path, const std::string& problem)
{
    if (device_state.reported_files.insert(path).second)
        warning("sound: %s; it stays silent", problem.c_str());
}

ENGINE_API void snd_init_devices()
{
    // Registered once the configuration has been read, so they take its values.
    cvar_register_variable(&device_variable, 0);
    for (cvar_t& variable : sound_variables)
        cvar_register_variable(&variable, 0);
    if (device_state.devices.empty()) {
        if (plays_openal()) {
            list_device("Default output (OpenAL)", openal_device);
            for (const std::string& name : sound_openal_devices())
                list_device(name + " (OpenAL)", openal_named_prefix + name);
        } else {
            // Silent by the host's option: the one row stands for the player's kept choice, so the
            // sound page never writes another over it.
            list_device("Headless output", sound_setting("s_device"));
        }
    }
    start_output();
}

ENGINE_API void snd_device_shutdown()
{
    device_state.output.reset();
    device_state.devices.clear();
}

ENGINE_API int snd_device_count() { return static_cast<int>(device_state.devices.size()); }

ENGINE_API snd_device_t* snd_device_get(int index)
{
    if (index < 0 || index >= snd_device_count())
        return nullptr;
    return &std::next(device_state.devices.begin(), index)->device;
}

ENGINE_API void snd_restart()
{
    ++device_state.restarts;
    start_output();
}

ENGINE_API void snd_apply()
{
    ++device_state.applies;
    if (device_state.output)
        device_state.output->apply(mix_from_settings());
}

ENGINE_API void snd_room_type(int type) { device_state.room_type = type; }

ENGINE_API void snd_priofactor(float factor)
{
    if (std::isfinite(factor))
        device_state.priority_factor = factor;
}

ENGINE_API void snd_distance_factor(float factor)
{
    if (factor > 0.0f)
        device_state.distance_factor = factor;
    else
        error("snd_distance_factor: %g is not a positive scale", factor);
}

ENGINE_API void snd_def_mm_distances(float near_distance, float far_distance)
{
    if (near_distance < 0.0f || far_distance < near_distance) {
        error("snd_def_mm_distances: bad range %g .. %g", near_distance, far_distance);
        return;
    }
    device_state.default_near = near_distance;
    device_state.default_far = far_distance;
}

ENGINE_API void snd_listener(const float* position, const float* orientation, const float* velocity)
{
    if (position)
        std::memcpy(device_state.listener.position, position, sizeof device_state.listener.position);
    if (orientation)
        std::memcpy(device_state.listener.orientation, orientation, sizeof device_state.listener.orientation);
    if (velocity)
        std::memcpy(device_state.listener.velocity, velocity, sizeof device_state.listener.velocity);
}

ENGINE_API void snd_disable_tag(int tag) { device_state.disabled_tags.insert(tag); }
ENGINE_API void snd_enable_tag(int tag, int) { device_state.disabled_tags.erase(tag); }
ENGINE_API void snd_set_current_tag(int tag) { device_state.current_tag = tag; }

bool sound_tag_enabled(int tag) { return device_state.disabled_tags.count(tag) == 0; }

void sound_default_distances(float& near_distance, float& far_distance)
{
    near_distance = device_state.default_near;
    far_distance = device_state.default_far;
}

const snd_listener_t& snd_record_listener() { return device_state.listener; }
int snd_record_current_tag() { return device_state.current_tag; }
bool snd_record_tag_enabled(int tag) { return sound_tag_enabled(tag); }
float snd_record_distance_factor() { return device_state.distance_factor; }
int snd_record_restarts() { return device_state.restarts; }
int snd_record_applies() { return device_state.applies; }
int snd_record_room_type() { return device_state.room_type; }
float snd_record_priority_factor() { return device_state.priority_factor; }
