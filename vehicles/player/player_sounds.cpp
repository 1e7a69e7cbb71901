/*
 * Owns the handles of the player's truck's sounds in one array indexed by slot, plus a pager sound
 * made on demand and a fade timer. load fills the fixed slots from a table and load_make fills the
 * make's slots from the make's paths; both delete a handle already in a slot first, so each can
 * run again, and release deletes everything. The play, stop and volume helpers skip empty slots,
 * so callers need not know whether a file loaded. The rain helpers rely on the four rain slots
 * being adjacent, light before heavy and inside before outside, and engine_starts or engine_stops
 * reset the timer that the fade steps then advance each frame.
 */
#include "vehicles/player/player_sounds.h"

#include <algorithm>

#include "engine/snd.h"
#include "common/engine_api.h"

namespace {

// One sound of the fixed set: its file, its snd_new flags and the volume set at creation (negative: none).
struct sound_file_t {
    player_sounds_t::slot_t slot;
    const char* path;
    uint32_t flags;
    float volume;
};

// Entries may come in any order because each names its slot; a slot absent here stays null unless
// load_make fills it. The four crash entries fill snd_crash_0 to snd_crash_0 + 3, the slots the
// enum leaves free before snd_wiper_0.
constexpr sound_file_t sound_files[] = {
    {player_sounds_t::snd_rain_in_light, "/sounds/environment/am_inrain1.ogg", 20, -1.0f},
    {player_sounds_t::snd_rain_in_heavy, "/sounds/environment/am_inrain2.ogg", 20, -1.0f},
    {player_sounds_t::snd_rain_out_light, "/sounds/environment/am_rain1.ogg", 20, -1.0f},
    {player_sounds_t::snd_rain_out_heavy, "/sounds/environment/am_rain2.ogg", 20, -1.0f},
    {player_sounds_t::snd_parking_set, "/sounds/truck/parkingbrake-set.ogg", 0, -1.0f},
    {player_sounds_t::snd_parking_release, "/sounds/truck/parkingbrake-release.ogg", 0, -1.0f},
    {player_sounds_t::snd_reverse, "/sounds/truck/reverse_signal.ogg", 0, -1.0f},
    {player_sounds_t::snd_attach, "/sounds/truck/tr_attach.ogg", 0, -1.0f},
    {player_sounds_t::snd_detach, "/sounds/truck/tr_detach.ogg", 0, -1.0f},
    {player_sounds_t::snd_jake, "/sounds/truck/jake-brake-short.ogg", 20, 0.6f},
    {player_sounds_t::snd_air_brake, "/sounds/truck/airbrake.ogg", 0, -1.0f},
    {player_sounds_t::snd_click, "/sounds/truck/click.ogg", 0, -1.0f},
    {player_sounds_t::snd_radar, "/sounds/truck/radar.ogg", 0, -1.0f},
    // Impacts: four collision sounds and the scratch of a slow touch.
    {player_sounds_t::snd_scratch, "/sounds/truck/scratch.ogg", 4, 0.6f},
    {player_sounds_t::snd_crash_0, "/sounds/truck/col1.ogg", 0, -1.0f},
    {player_sounds_t::slot_t(player_sounds_t::snd_crash_0 + 1), "/sounds/truck/col2.ogg", 0, -1.0f},
    {player_sounds_t::slot_t(player_sounds_t::snd_crash_0 + 2), "/sounds/truck/col3.ogg", 0, -1.0f},
    {player_sounds_t::slot_t(player_sounds_t::snd_crash_0 + 3), "/sounds/truck/col4.ogg", 0, -1.0f},
    // The wiper reaching the top and coming back down.
    {player_sounds_t::snd_wiper_0, "/sounds/truck/ti_wiper_u.ogg", 0, -1.0f},
    {player_sounds_t::snd_wiper_1, "/sounds/truck/ti_wiper_d.ogg", 0, -1.0f},
};

// The first rain loop of the inside of the cab or of the outside; its heavy loop follows it.
player_sounds_t::slot_t first_rain_loop(bool in_cabin)
{
    // Relies on the enum order: each side's light loop is directly followed by its heavy loop, so
    // adding rain - 1 picks between them, e.g. outside heavy is snd_rain_out_light + 1 =
    // snd_rain_out_heavy.
    return in_cabin ? player_sounds_t::snd_rain_in_light : player_sounds_t::snd_rain_out_light;
}

}  // namespace

void player_sounds_t::load()
{
    for (const sound_file_t& file : sound_files) {
        // A reference into the array, so the new handle lands in the slot; a handle already there
        // is deleted first, so a second load replaces rather than keeps it.
        snd_sound_t*& sound = sounds_[file.slot];
        if (sound)
            api::snd_delete(sound);
        // A failed snd_new leaves the slot null, which every other method treats as not loaded.
        sound = api::snd_new(file.path, file.flags, 10);
        // Only the jake brake and the scratch carry a volume (0.6); the others keep whatever
        // volume snd_new gives them.
        if (sound && file.volume >= 0.0f)
            api::snd_volume(sound, file.volume);
    }
}

void player_sounds_t::load_make(const car_truck_e::truck_make_t& make, const bool engine_running)
{
    // The engine loops; its start and stop and the horn play once.
    static constexpr struct {
        slot_t slot;
        int make_sound;
        uint32_t flags;
    } make_sound_slots[] = {{snd_engine, car_truck_e::make_engine, 20},
                            {snd_engine_start, car_truck_e::make_engine_start, 0},
                            {snd_engine_stop, car_truck_e::make_engine_stop, 0},
                            {snd_horn, car_truck_e::make_horn, 0},
                            {snd_gear_change, car_truck_e::make_gear_change, 0}};
    for (const auto& entry : make_sound_slots) {
        snd_sound_t*& sound = sounds_[entry.slot];
        if (sound)
            api::snd_delete(sound);
        const char* const path = make.make_sounds[entry.make_sound];
        // An empty path in the make means the make has no such sound: the slot is left null
        // instead of asking snd_new for it.
        sound = path[0] ? api::snd_new(path, entry.flags, 10) : nullptr;
    }
    // On a rebuild with the engine running, the new loop starts at full volume at once instead of
    // through the fade engine_starts begins.
    if (engine_running && sounds_[snd_engine]) {
        api::snd_volume(sounds_[snd_engine], 1.0f);
        api::snd_play(sounds_[snd_engine]);
    }
}

void player_sounds_t::release()
{
    // Slots are nulled after deletion, so later calls see them as empty and a second release
    // deletes nothing twice.
    for (snd_sound_t*& sound : sounds_) {
        if (sound)
            api::snd_delete(sound);
        sound = nullptr;
    }
    if (pager_)
        api::snd_delete(pager_);
    pager_ = nullptr;
}

void player_sounds_t::play(const slot_t slot) const
{
    if (sounds_[slot])
        api::snd_play(sounds_[slot]);
}

bool player_sounds_t::play_unless_playing(const slot_t slot) const
{
    snd_sound_t* const sound = sounds_[slot];
    // Returns false both for an empty slot and for one already playing; the result does not tell
    // these apart.
    if (!sound || api::snd_playing(sound))
        return false;
    api::snd_play(sound);
    return true;
}

void player_sounds_t::stop(const slot_t slot) const
{
    // Asks whether the sound plays first, so an idle sound gets no snd_stop call.
    if (sounds_[slot] && api::snd_playing(sounds_[slot]))
        api::snd_stop(sounds_[slot]);
}

void player_sounds_t::set_volume(const slot_t slot, const float volume) const
{
    if (sounds_[slot])
        api::snd_volume(sounds_[slot], volume);
}

void player_sounds_t::keep_rain(const int32_t rain, const bool in_cabin) const
{
    // keep stays -1 for any rain other than 1 or 2, which stops all four loops; otherwise it is
    // the slot to keep, e.g. rain 2 in the cab gives snd_rain_in_light + 1 = snd_rain_in_heavy.
    int keep = -1;
    if (rain == 1 || rain == 2)
        keep = first_rain_loop(in_cabin) + rain - 1;
    for (int i = snd_rain_in_light; i <= snd_rain_out_heavy; ++i)
        if (i != keep)
            stop(slot_t(i));
    // A loop already playing is left untouched so it does not restart; only a stopped one is set
    // to full volume and started.
    if (keep >= 0 && sounds_[keep] && !api::snd_playing(sounds_[keep])) {
        api::snd_volume(sounds_[keep], 1.0f);
        api::snd_play(sounds_[keep]);
    }
}

void player_sounds_t::move_rain(const int32_t rain, const bool from_cabin, const bool to_cabin) const
{
    // Both loops of the side being left stop whichever was on; the new side's loop starts only if
    // it is not already playing, and unlike keep_rain its volume is not set.
    const slot_t stop_from = first_rain_loop(from_cabin);
    stop(stop_from);
    stop(slot_t(stop_from + 1));
    if (rain == 1 || rain == 2)
        play_unless_playing(slot_t(first_rain_loop(to_cabin) + rain - 1));
}

void player_sounds_t::stop_rain() const
{
    for (int i = snd_rain_in_light; i <= snd_rain_out_heavy; ++i)
        stop(slot_t(i));
}

void player_sounds_t::engine_starts()
{
    // The fade counts from here; the running loop starts at volume 0, so fade_in_engine's first
    // step is a rise from silence.
    engine_fade_ = 0.0f;
    play(snd_engine_start);
    if (sounds_[snd_engine]) {
        api::snd_volume(sounds_[snd_engine], 0.0f);
        api::snd_play(sounds_[snd_engine]);
    }
}

void player_sounds_t::engine_stops()
{
    // The running loop keeps playing here; fade_out_engine stops it once enough time has passed.
    engine_fade_ = 0.0f;
    play(snd_engine_stop);
}

bool player_sounds_t::fade_in_engine(const float dt)
{
    engine_fade_ += dt;
    // Volume follows the summed seconds, so the fade lasts one second: with dt 0.25 the volume
    // goes 0.25, 0.5, 0.75, 1.0, and the fifth call (sum 1.25) returns true.
    const bool full = engine_fade_ > 1.0f;
    set_volume(snd_engine, full ? 1.0f : engine_fade_);
    return full;
}

bool player_sounds_t::fade_out_engine(const float dt)
{
    engine_fade_ += dt;
    // Only counts time: the loop is stopped once the sum exceeds 1, and until then the volume is
    // left as it is and the result is false.
    if (1.0f - engine_fade_ >= 0.0f)
        return false;
    if (sounds_[snd_engine])
        api::snd_stop(sounds_[snd_engine]);
    return true;
}

void player_sounds_t::follow_rpm(const float rpm) const
{
    // At or below 400 rpm fixed rates hold; above it rate = rpm / (0.2 rpm + 800), capped at 2.26
    // (reached near 3300 rpm), e.g. 1000 rpm gives 1.0 and a jake rate of 0.6, 2000 rpm gives
    // about 1.67.
    float rate = 0.625f, brake_rate = 0.375f;
    if (rpm > 400) {
        rate = std::min(rpm / (0.2f * rpm + 800.0f), 2.26f);
        brake_rate = 0.6f * rate;
    }
    if (sounds_[snd_engine])
        api::snd_rate(sounds_[snd_engine], rate);
    if (sounds_[snd_jake])
        api::snd_rate(sounds_[snd_jake], brake_rate);
}

void player_sounds_t::ring_pager()
{
    // Made once and replayed on later rings; a failed snd_new is tried again on the next ring, and
    // release deletes it.
    if (!pager_)
        pager_ = api::snd_new("/sounds/ui/pager.ogg", 32, 10);
    if (pager_)
        api::snd_play(pager_);
}
