/*
 * Placed sound entity whose editable values are bound through an evalue chain ahead of the
 * object's. Init phase 0 tidies those values, builds the sound flags and opens a first voice, and
 * the handler turns changes of active into play or stop. Voices come from new_voice and stay in
 * voices_ until destroy or the destructor deletes them. One voice is reused unless multi_play is
 * set on an unlooped sound, which plays overlapping copies. The edit hooks clamp typed values and
 * report ranges that are still wrong.
 */
#include "world/sound_e.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/text.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/sound_tags.h"
#include "world/decal_generic.h"
#include "world/plain_sound.h"

namespace {

constexpr evalue_def_t file_def = evalue_member("file", evalue_text, 64, evalue_bind<&sound_e::file>, nullptr, "");
constexpr evalue_def_t volume_def =
    evalue_member("volume", evalue_int, sizeof(int32_t), evalue_bind<&sound_e::volume_percent>, nullptr, "100");
constexpr evalue_def_t ambient_def =
    evalue_member("ambient", evalue_bool, sizeof(bool), evalue_bind<&sound_e::ambient>, nullptr, "false");
constexpr evalue_def_t looped_def =
    evalue_member("looped", evalue_bool, sizeof(bool), evalue_bind<&sound_e::looped>, nullptr, "false");
constexpr evalue_def_t streamed_def =
    evalue_member("streamed", evalue_bool, sizeof(bool), evalue_bind<&sound_e::streamed>, nullptr, "false");
constexpr evalue_def_t rate_def =
    evalue_member("rate", evalue_real, sizeof(float), evalue_bind<&sound_e::rate>, nullptr, "1.0");
constexpr evalue_def_t start_running_def =
    evalue_member("start_running", evalue_bool, sizeof(bool), evalue_bind<&sound_e::start_running>, nullptr, "false");
constexpr evalue_def_t multi_play_def =
    evalue_member("multi_play", evalue_bool, sizeof(bool), evalue_bind<&sound_e::multi_play>, nullptr, "false");
constexpr evalue_def_t min_dist_def =
    evalue_member("min_dist", evalue_real, sizeof(float), evalue_bind<&sound_e::min_dist>, nullptr, "128.0");
constexpr evalue_def_t max_dist_def =
    evalue_member("max_dist", evalue_real, sizeof(float), evalue_bind<&sound_e::max_dist>, nullptr, "1024.0");
// Only this value carries a status byte: set_active marks it changed, and the handler consumes the
// mark.
constexpr evalue_def_t active_def = evalue_member("active", evalue_bool, sizeof(bool), evalue_bind<&sound_e::active>,
                                                  nullptr, "false", evalue_bind_status<&sound_e::active_status>);

// The sound tag of the world a placed sound is in: the menu world's sounds are the menus', any other
// world's the game's, so they fall silent with their world (a paused game disables the game's tag).
int world_sound_tag()
{
    const game_bridge_t* bridge = get_game_bridge();
    // Without a game bridge, the game's tag is used.
    return bridge && bridge->mode() == game_mode_menu ? menu_sound_tag : game_sound_tag;
}

}  // namespace

sound_e::sound_e() { entity_flags |= 0x800; }

sound_e::~sound_e()
{
    for (snd_sound_t* voice : voices_)
        api::snd_delete(voice);
}

const evalue_def_t* sound_e::get_evalue_root() const
{
    static std::array<evalue_def_t, 11> defs{file_def,     volume_def,   ambient_def,       looped_def,
                                             streamed_def, rate_def,     start_running_def, multi_play_def,
                                             min_dist_def, max_dist_def, active_def};
    static const evalue_def_t* const root = decal_property_chain(defs, object_e::get_evalue_root());
    return root;
}

snd_sound_t* sound_e::new_voice()
{
    // An empty file name makes no voice, which leaves play nothing to play.
    snd_sound_t* voice = file[0] ? api::snd_new(file, sound_flags_, world_sound_tag()) : nullptr;
    if (voice)
        voices_.push_back(voice);
    return voice;
}

int sound_e::init(int phase)
{
    if (const int base = object_e::init(phase))
        return base;
    if (phase != 0)
        return 0;
    volume_percent = std::clamp(volume_percent, 0, 100);
    // Keeps the range at least one unit wide: min 128 with max 100 gives max 129.
    max_dist = std::max(max_dist, min_dist + 1.0f);
    // Bit 1 marks a positional (not ambient) sound, 4 a looped one and 8 a streamed one, so a
    // positional looped sound gives 5.
    sound_flags_ = (ambient ? 0u : 1u) | (looped ? 4u : 0u) | (streamed ? 8u : 0u);
    new_voice();
    if (start_running)
        set_active(true);
    return 0;
}

int sound_e::destroy(int phase)
{
    if (phase == 0) {
        // Deleted and cleared here, so the destructor later finds nothing left to delete.
        for (snd_sound_t* voice : voices_)
            api::snd_delete(voice);
        voices_.clear();
    }
    return object_e::destroy(phase);
}

void sound_e::set_active(bool on)
{
    active = on;
    active_status |= evalue_changed;
}

void sound_e::handler()
{
    object_e::handler();
    // Only a change triggers a reaction, so an unchanged active neither replays nor stops every
    // frame. Clearing the mark first means each change acts once.
    if (active_status & evalue_changed) {
        active_status = static_cast<uint8_t>(active_status & ~evalue_changed);
        if (active) {
            play();
            // With several voices the input is a trigger: each rise plays once more.
            if (multi_play)
                active = false;
        } else if (!multi_play) {
            // A multi-play sound is never stopped by the input; its voices play out.
            stop();
        }
    }
    // Positional voices follow the entity every frame; ambient ones are never placed.
    if (!ambient)
        for (snd_sound_t* voice : voices_)
            api::snd_position(voice, &position.x);
}

void sound_e::play()
{
    snd_sound_t* voice = nullptr;
    // A looped sound, or one without multi_play, uses only the first voice.
    if (!multi_play || looped) {
        voice = voices_.empty() ? nullptr : voices_.front();
    } else {
        // Otherwise the first idle voice is reused, and a new one is made only when all are
        // playing. voices_ therefore grows to the largest number of copies heard at once.
        for (snd_sound_t* candidate : voices_)
            if (!api::snd_playing(candidate)) {
                voice = candidate;
                break;
            }
        if (!voice)
            voice = new_voice();
    }
    if (!voice)
        return;
    api::snd_distances(voice, min_dist, max_dist);
    // volume_percent 0..100 becomes a 0..1 gain: 80 gives 0.8.
    api::snd_volume(voice, static_cast<float>(volume_percent) * 0.01f);
    api::snd_rate(voice, rate);
    api::snd_play(voice);
}

void sound_e::stop()
{
    for (snd_sound_t* voice : voices_)
        if (api::snd_playing(voice))
            api::snd_stop(voice);
}

bool sound_e::edit_evalue_valid(const char* name)
{
    // Distances mean nothing to an ambient sound, so the editor is told they are not valid then.
    if (name && (std::strcmp(name, "min_dist") == 0 || std::strcmp(name, "max_dist") == 0))
        return !ambient;
    return true;
}

bool sound_e::edit_check_me(char* text, size_t size)
{
    const bool bad_volume = volume_percent < 0 || volume_percent > 100;
    const bool bad_distances = min_dist >= max_dist;
    // Returns false with no message when both checks pass. Otherwise the message names each
    // problem found and the answer is true.
    if (!bad_volume && !bad_distances)
        return false;
    if (bad_volume && bad_distances)
        std::snprintf(text, size,
                      "Sound volume is out of range (%d); Min distance is greater than or equal to max distance.",
                      volume_percent);
    else if (bad_volume)
        std::snprintf(text, size, "Sound volume is out of range (%d)", volume_percent);
    else
        std::snprintf(text, size, "Min distance is greater than or equal to max distance.");
    return true;
}

bool sound_e::edit_val_changed(const char* name, int, const char* value)
{
    if (!name || !value)
        return false;
    // Each branch answers true when it overrode the typed value and false when the value stands.
    const int typed = v_atoi(value);
    if (std::strcmp(name, "volume") == 0) {
        if (typed > 100 || typed < 0) {
            // An out-of-range volume takes the nearer end: 150 gives 100, and -5 gives 0.
            volume_percent = typed > 100 ? 100 : 0;
            return true;
        }
        return false;
    }
    if (std::strcmp(name, "min_dist") == 0) {
        if (typed < 1) {
            min_dist = 1.0f;
            return true;
        }
        // With max 1024, a typed min of 2000 becomes 1023. A max of 1 or less is first raised to
        // 2, so min stays at least 1.
        if (static_cast<float>(typed) >= max_dist) {
            if (max_dist <= 1.0f)
                max_dist = 2.0f;
            min_dist = max_dist - 1.0f;
            return true;
        }
        return false;
    }
    if (std::strcmp(name, "max_dist") == 0) {
        // A max at or below min becomes min + 1, and this is checked before the lower bound of 2.
        if (static_cast<float>(typed) <= min_dist) {
            max_dist = min_dist + 1.0f;
            return true;
        }
        if (typed < 2) {
            max_dist = 2.0f;
            return true;
        }
    }
    return false;
}

bool plain_sound_e::edit_val_changed(const char* name, int, const char* value)
{
    if (!name || !value || std::strcmp(name, "min_dist") != 0)
        return false;
    // The plain sound's max follows its typed min tenfold: min 50 gives max 500.
    max_dist = 10.0f * static_cast<float>(v_atof(value));
    return true;
}
