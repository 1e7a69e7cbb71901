#pragma once
#include <cstdint>

#include "vehicles/body/car_truck.h"

struct snd_sound_t;

// The sound set of the player's truck: the fixed sounds (rain on and around the cab, the brakes, the
// coupling, the cab's clicks and impacts), the make's engine, horn and gear change, and the pager's
// ring. It owns every handle and the engine's fade; the truck says what happens and the part plays it.
class player_sounds_t {
public:
    // The slots of the set.
    enum slot_t : int {
        snd_rain_in_light,
        snd_rain_in_heavy,
        snd_rain_out_light,
        snd_rain_out_heavy,
        snd_parking_set,
        snd_parking_release,
        snd_reverse,
        snd_attach,
        snd_detach,
        snd_jake,
        snd_air_brake,
        snd_click,
        snd_radar,
        snd_engine,
        snd_engine_start,
        snd_engine_stop,
        snd_horn,
        snd_scratch,
        snd_crash_0,
        snd_wiper_0 = snd_crash_0 + 4,
        snd_wiper_1,
        snd_gear_change,
        sound_count,
    };

    player_sounds_t() = default;
    player_sounds_t(const player_sounds_t&) = delete;
    player_sounds_t& operator=(const player_sounds_t&) = delete;

    // Makes the fixed set afresh.
    void load();
    // Makes the engine, engine start and stop, horn and gear-change sounds `make` names afresh; a truck
    // rebuilt with `engine_running` keeps being heard.
    void load_make(const car_truck_e::truck_make_t& make, bool engine_running);
    // Deletes every sound of the set and the pager's ring.
    void release();

    // The sound in `slot`, null when it is not loaded.
    snd_sound_t* sound(slot_t slot) const { return sounds_[slot]; }
    // Plays the sound in `slot` from its start, when it is loaded.
    void play(slot_t slot) const;
    // Plays the sound in `slot` unless it plays already; true when it started.
    bool play_unless_playing(slot_t slot) const;
    // Stops the sound in `slot` when it plays.
    void stop(slot_t slot) const;
    void set_volume(slot_t slot, float volume) const;

    // The rain loop of `rain` (0 none, 1 light, 2 heavy) for the inside of the cab or the outside plays;
    // every other rain loop stops.
    void keep_rain(int32_t rain, bool in_cabin) const;
    // The view moves between the cab and the outside: the loops of the old side stop, the new side's
    // loop of `rain` plays.
    void move_rain(int32_t rain, bool from_cabin, bool to_cabin) const;
    void stop_rain() const;

    // The engine starts: its start sound plays and the running sound begins silent, to fade in.
    void engine_starts();
    // The engine stops: its stop sound plays and the running sound fades out.
    void engine_stops();
    // One step of the running sound's fade in; true once it is at full volume.
    bool fade_in_engine(float dt);
    // One step of the fade out; true once the running sound has stopped.
    bool fade_out_engine(float dt);
    // The engine and the engine brake sound at the pitch of `rpm`.
    void follow_rpm(float rpm) const;

    // The pager's ring, made on the first message that rings and replayed, so messages do not pile up
    // sounds.
    void ring_pager();

private:
    snd_sound_t* sounds_[sound_count] = {};
    snd_sound_t* pager_ = nullptr;
    // Seconds since the engine started or stopped: the running sound's fade.
    float engine_fade_ = 0.0f;
};
