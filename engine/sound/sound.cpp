/*
 * Keeps the table of sound handles the game creates and tracks each handle's play state by time
 * alone, with no device needed. snd_play raises a play counter, and snd_record_advance moves
 * elapsed time forward at the handle's rate, ends or loops it, and then asks the output, if there
 * is one, to follow. Each public call first checks that the handle is in the table. The output is
 * told directly about deletions and seeks, which cannot be seen from the state alone.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/reset.h"
#include "engine/snd.h"
#include "engine/snd_record.h"
#include "sound_output.h"
#include "sound_state.h"

namespace {

// A file that is not Ogg Vorbis plays for its size at this rate (128 kbit/s).
constexpr long long bytes_per_second = 16000;

// Owns every handle; a returned pointer stays valid until snd_delete or a reset clears the table.
std::vector<std::unique_ptr<snd_sound_t>> sounds;

void reset_sounds() { sounds.clear(); }

engine_reset_registrar_t sound_reset_registrar(reset_order_devices, reset_sounds);

// The live sound behind a handle, or null with a message naming the call.
snd_sound_t* live(snd_sound_t* sound, const char* call)
{
    // A null handle is ignored quietly; only an unknown non-null pointer is reported.
    if (!sound)
        return nullptr;
    for (const auto& s : sounds)
        if (s.get() == sound)
            return sound;
    error("%s: %p is not a live sound", call, static_cast<void*>(sound));
    return nullptr;
}

bool is_stream(const snd_sound_t* sound) { return (sound->state.flags & snd_streamed) != 0; }

// Keeps the exact double for advancing and a truncated millisecond copy in the state the output
// reads.
void set_elapsed(snd_sound_t* sound, double ms)
{
    sound->elapsed_ms = ms;
    sound->state.position_ms = static_cast<uint32_t>(ms);
}

// A level of 0 to 1; anything else is clamped, and not a number counts as clear.
float unit_level(float level) { return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f; }

}  // namespace

ENGINE_API snd_sound_t* snd_new(const char* path, uint32_t flags, int tag)
{
    long long size = 0;
    if (!path || !sound_file_size(path, size)) {
        warning("snd_new: cannot open sound \"%s\"", path ? path : "");
        return nullptr;
    }
    auto sound = std::make_unique<snd_sound_t>();
    snd_state_t& s = sound->state;
    s.path = path;
    s.flags = flags;
    s.tag = tag;
    sound_default_distances(s.near_distance, s.far_distance);
    // When the file gives no length, it is estimated from the size: 320000 bytes last 320000 *
    // 1000 / 16000 = 20000 ms, clamped to fit 32 bits.
    if (!sound_file_length_ms(path, s.length_ms)) {
        const long long length = size * 1000 / bytes_per_second;
        s.length_ms = static_cast<uint32_t>(std::min<long long>(length, UINT32_MAX));
    }
    sounds.push_back(std::move(sound));
    return sounds.back().get();
}

ENGINE_API void snd_delete(snd_sound_t* sound)
{
    if (!live(sound, "snd_delete"))
        return;
    // The output drops its voice before the handle is freed, so its map never keeps a dangling
    // key.
    if (sound_output_t* output = sound_output())
        output->forget(sound);
    sounds.erase(std::find_if(sounds.begin(), sounds.end(), [sound](const auto& s) { return s.get() == sound; }));
}

ENGINE_API void snd_play(snd_sound_t* sound)
{
    if (!live(sound, "snd_play"))
        return;
    sound->state.playing = true;
    // The counter rises even while the sound is already playing, and the output reads that as a
    // restart.
    ++sound->state.plays;
    set_elapsed(sound, 0.0);
}

ENGINE_API void snd_stop(snd_sound_t* sound)
{
    if (live(sound, "snd_stop"))
        sound->state.playing = false;
}

ENGINE_API bool snd_playing(snd_sound_t* sound) { return live(sound, "snd_playing") && sound->state.playing; }

ENGINE_API void snd_position(snd_sound_t* sound, const float* position)
{
    if (live(sound, "snd_position") && position)
        std::memcpy(sound->state.position, position, sizeof sound->state.position);
}

ENGINE_API void snd_volume(snd_sound_t* sound, float volume)
{
    if (live(sound, "snd_volume"))
        sound->state.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

ENGINE_API void snd_rate(snd_sound_t* sound, float rate)
{
    if (!live(sound, "snd_rate"))
        return;
    // A NaN rate fails the first test and an infinite one the second.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        error("snd_rate: %g is not a positive rate", rate);
        return;
    }
    sound->state.rate = rate;
}

ENGINE_API void snd_distances(snd_sound_t* sound, float near_distance, float far_distance)
{
    if (!live(sound, "snd_distances"))
        return;
    if (near_distance < 0.0f || far_distance < near_distance) {
        error("snd_distances: bad range %g .. %g", near_distance, far_distance);
        return;
    }
    sound->state.near_distance = near_distance;
    sound->state.far_distance = far_distance;
}

ENGINE_API void snd_velocity(snd_sound_t* sound, const float* velocity)
{
    // The sum is finite only when all three parts are, so one check covers NaN and infinity in any
    // component.
    if (live(sound, "snd_velocity") && velocity && std::isfinite(velocity[0] + velocity[1] + velocity[2]))
        std::memcpy(sound->state.velocity, velocity, sizeof sound->state.velocity);
}

ENGINE_API void snd_occlusion(snd_sound_t* sound, float level)
{
    if (live(sound, "snd_occlusion"))
        sound->state.occlusion = unit_level(level);
}

ENGINE_API void snd_obstruction(snd_sound_t* sound, float level)
{
    if (live(sound, "snd_obstruction"))
        sound->state.obstruction = unit_level(level);
}

ENGINE_API uint32_t snd_get_stream_length(snd_sound_t* sound)
{
    return live(sound, "snd_get_stream_length") && is_stream(sound) ? sound->state.length_ms : 0;
}

ENGINE_API int snd_get_stream_length_sec(snd_sound_t* sound)
{
    // Whole seconds, rounded down.
    return static_cast<int>(snd_get_stream_length(sound) / 1000);
}

ENGINE_API uint32_t snd_get_stream_position(snd_sound_t* sound)
{
    return live(sound, "snd_get_stream_position") && is_stream(sound) ? sound->state.position_ms : 0;
}

ENGINE_API int snd_get_stream_position_sec(snd_sound_t* sound)
{
    return static_cast<int>(snd_get_stream_position(sound) / 1000);
}

ENGINE_API void snd_set_stream_position(snd_sound_t* sound, uint32_t position)
{
    if (!live(sound, "snd_set_stream_position") || !is_stream(sound))
        return;
    // Positions past the end are clamped to the length before the output is told.
    set_elapsed(sound, std::min(position, sound->state.length_ms));
    if (sound_output_t* output = sound_output())
        output->seek(sound, sound->state.position_ms);
}

bool snd_record_state(const snd_sound_t* sound, snd_state_t& out)
{
    for (const auto& s : sounds)
        if (s.get() == sound) {
            out = s->state;
            // The copy also records whether the handle's tag is disabled.
            out.silenced = !sound_tag_enabled(s->state.tag);
            return true;
        }
    return false;
}

int snd_record_live() { return static_cast<int>(sounds.size()); }

const std::vector<std::unique_ptr<snd_sound_t>>& sound_handles() { return sounds; }

void snd_record_finish(snd_sound_t* sound)
{
    if (live(sound, "snd_record_finish") && sound->state.playing) {
        sound->state.playing = false;
        set_elapsed(sound, sound->state.length_ms);
    }
}

void snd_record_advance(double seconds)
{
    // Zero, negative and NaN steps do nothing.
    if (!(seconds > 0.0))
        return;
    for (const auto& s : sounds) {
        // A disabled tag freezes elapsed time, as a pause does.
        if (!s->state.playing || !sound_tag_enabled(s->state.tag))
            continue;
        const double length = s->state.length_ms;
        // Time runs at the handle's rate: 0.5 s at rate 2 adds 1000 ms.
        double at = s->elapsed_ms + seconds * 1000.0 * s->state.rate;
        if (at >= length) {
            if ((s->state.flags & snd_looped) && length > 0.0) {
                // Looping wraps the time, so a 3000 ms loop at 3500 ms goes on at 500 ms. A
                // zero-length looped sound stops instead.
                at = std::fmod(at, length);
            } else {
                s->state.playing = false;
                at = length;
            }
        }
        set_elapsed(s.get(), at);
    }
    // The output updates after every state has advanced, so voices follow this frame's values.
    if (sound_output_t* output = sound_output())
        output->update();
}
