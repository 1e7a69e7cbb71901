#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct snd_sound_t;

// The settings of the sound page that an output follows.
struct sound_mix_t {
    float music_volume = 0.8f;
    float sfx_volume = 1.0f;
    bool reverse_stereo = false;
    bool music_enabled = true;
    bool sfx_enabled = true;
};

// A device that plays what the recorder keeps: each frame it brings what is heard in line with the
// live sound handles, their tags and the listener. The recorder stays the answer to every query.
class sound_output_t {
public:
    virtual ~sound_output_t() = default;
    // Follows the page's volumes, switches and reversed stereo from now on.
    virtual void apply(const sound_mix_t& mix) = 0;
    // A handle is being deleted: its voice goes with it.
    virtual void forget(const snd_sound_t* sound) = 0;
    // A stream was moved to `position_ms`.
    virtual void seek(const snd_sound_t* sound, uint32_t position_ms) = 0;
    // Plays, pauses, places and pitches every voice as the recorder says now.
    virtual void update() = 0;
};

// How an output device is asked for.
struct sound_output_request_t {
    std::string device;  // the device's own name; empty for the system's default
    int mix_rate = 44100;
    bool emulate_3d = false;
};

// Opens an OpenAL output; null with `problem` set when no audio device answers.
std::unique_ptr<sound_output_t> sound_open_openal(const sound_output_request_t& request, std::string& problem);
// Names of the OpenAL devices this machine offers.
std::vector<std::string> sound_openal_devices();

// Reports a sound file that cannot be played, once per file for the life of the engine.
void sound_report_bad_file(const std::string& path, const std::string& problem);
