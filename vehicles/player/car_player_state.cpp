// The player's truck's engine key, its start and stop, and the sounds that follow them.
#include "vehicles/player/car_player.h"

void car_player_e::gear_changed() { sounds_.play(player_sounds_t::snd_gear_change); }

void car_player_e::engine_key(const bool pressed)
{
    if (pressed && truck_state_.engine_state == engine_off) {
        truck_state_.engine_state = engine_key_held;
    } else if (pressed && truck_state_.engine_state == engine_running) {
        truck_state_.engine_state = engine_stopped;
    } else if (!pressed && truck_state_.engine_state == engine_key_held) {
        start_engine();
    } else if (!pressed && truck_state_.engine_state == engine_stopped) {
        truck_state_.engine_state = engine_stopping;
        sounds_.engine_stops();
    }
}

void car_player_e::start_engine()
{
    truck_state_.engine_state = engine_starting;
    sounds_.engine_starts();
}

void car_player_e::update_engine_sound(float dt)
{
    if (truck_state_.engine_state == engine_starting) {
        if (sounds_.fade_in_engine(dt))
            truck_state_.engine_state = engine_running;
    } else if (truck_state_.engine_state == engine_stopping) {
        if (sounds_.fade_out_engine(dt))
            truck_state_.engine_state = engine_off;
    }
    sounds_.follow_rpm(truck_state_.rpm);
}
