// The sounds that follow the player's truck's engine key, its start and stop.
#include "vehicles/player/car_player.h"

void car_player_e::gear_changed() { sounds_.play(player_sounds_t::snd_gear_change); }

void car_player_e::engine_starts() { sounds_.engine_starts(); }

void car_player_e::engine_stops() { sounds_.engine_stops(); }

void car_player_e::update_engine_sound(float dt)
{
    if (truck_state_.engine_state == engine_starting) {
        if (sounds_.fade_in_engine(dt))
            finish_engine_change();
    } else if (truck_state_.engine_state == engine_stopping) {
        if (sounds_.fade_out_engine(dt))
            finish_engine_change();
    }
    sounds_.follow_rpm(truck_state_.rpm);
}
