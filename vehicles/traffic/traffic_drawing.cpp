/*
 * Loads and frees the traffic's drawing resources: five flare shaders, the numbered horn and motor
 * sound files, and one looping siren. load fills only the slots that are still null, so calling it
 * again keeps what already loaded and retries what failed. free releases each resource and nulls
 * its slot, so free followed by load starts over from nothing.
 */
#include "vehicles/traffic/traffic_drawing.h"

#include <cstdio>

#include "common/engine_api.h"
#include "engine/snd.h"

namespace {

constexpr const char* flare_shader_paths[] = {"/models/ai/flares/light.shd", "/models/ai/flares/blinker.shd",
                                              "/models/ai/flares/brake.shd", "/models/ai/flares/s_red.shd",
                                              "/models/ai/flares/s_blue.shd"};
// Sound kinds of snd_new: a horn plays once, the motor loops, the siren loops.
constexpr uint32_t car_horn_kind = 0;
constexpr uint32_t motor_kind = 4;
constexpr uint32_t siren_kind = 5;
constexpr int sound_tag = 10;

// Builds the path from stem and number, so stem "/sounds/ai/ai_carhorn" with number 2 gives
// "/sounds/ai/ai_carhorn2.ogg"; snprintf cuts a longer path at 63 characters.
snd_sound_t* numbered_sound(const char* stem, int number, uint32_t kind)
{
    char path[64];
    std::snprintf(path, sizeof path, "%s%d.ogg", stem, number);
    return api::snd_new(path, kind, sound_tag);
}

// The slot is nulled whether or not it held a sound, so a second free finds nothing to delete.
void delete_sound(snd_sound_t*& sound)
{
    if (sound)
        api::snd_delete(sound);
    sound = nullptr;
}

}  // namespace

void traffic_drawing_t::load()
{
    for (size_t i = 0; i < flare_shaders_.size(); ++i)
        if (!flare_shaders_[i])
            flare_shaders_[i] = api::mm_precache(flare_shader_paths[i]);
    // Files are numbered from 1, so the five horn slots take files 1 to 5 and the two motor slots
    // take files 1 and 2.
    for (size_t i = 0; i < horn_sounds_.size(); ++i)
        if (!horn_sounds_[i])
            horn_sounds_[i] = numbered_sound("/sounds/ai/ai_carhorn", static_cast<int>(i) + 1, car_horn_kind);
    for (size_t i = 0; i < engine_loops_.size(); ++i)
        if (!engine_loops_[i])
            engine_loops_[i] = numbered_sound("/sounds/ai/ai_carmotor", static_cast<int>(i) + 1, motor_kind);
    if (!siren_sound_)
        siren_sound_ = api::snd_new("/sounds/ai/ai_ambsiren.ogg", siren_kind, sound_tag);
}

void traffic_drawing_t::free()
{
    motor_sounds_.free();
    for (c_item_t*& shader : flare_shaders_) {
        if (shader)
            api::ci_dec_refs(shader);
        shader = nullptr;
    }
    for (snd_sound_t*& sound : horn_sounds_)
        delete_sound(sound);
    for (snd_sound_t*& sound : engine_loops_)
        delete_sound(sound);
    delete_sound(siren_sound_);
}
