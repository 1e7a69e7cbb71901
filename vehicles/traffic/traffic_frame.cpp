/*
 * Fills the frame from the game: the night from the world's environment, and the player's speed
 * and camera point from the avatar. Each is read only when that part is present, so a missing part
 * leaves the previous value in place.
 */
#include "vehicles/traffic/traffic_frame.h"

#include <cstring>

#include "common/cvar_value.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "vehicles/links/traffic_player.h"
#include "world/environment.h"

void traffic_frame_t::read(game_bridge_t& bridge)
{
    {
        const held_part_t<environment_e> environment(bridge.environment());
        if (environment.get())
            dark_ = environment.get()->is_dark();
    }
    const held_part_t<traffic_player_t> player(bridge.avatar());
    if (player.get()) {
        player_speed_ = player.get()->traffic_speed();
        viewer_ = player.get()->traffic_viewer_position();
    }
}

bool traffic_switched_on()
{
    const char* const value = cvar_string_value(api::cvar_get("g_traffic"));
    // Traffic counts as on when no string value comes back.
    return !value || std::strcmp(value, "0") != 0;
}
