#pragma once
#include <memory>

#include "common/game_bridge.h"
#include "vehicles/traffic/traffic.h"

// A traffic and the player's truck of the test's own kind, registered in a game bridge of their own
// that the traffic reports through. Made after the engine's reset, so that their handles are valid.
template <typename player_t> class traffic_in_bridge_t {
protected:
    void make_traffic_in_bridge()
    {
        traffic = std::make_unique<traffic_e>();
        player = std::make_unique<player_t>();
        bridge = std::make_unique<game_bridge_t>(nullptr, game_mode_game);
        bridge->register_traffic(traffic->handle());
        bridge->set_avatar(player->handle());
        traffic->set_bridge(bridge.get());
    }
    // The bridge goes first: it names the others.
    void release_traffic_in_bridge()
    {
        bridge.reset();
        traffic.reset();
        player.reset();
    }

    std::unique_ptr<traffic_e> traffic;
    std::unique_ptr<player_t> player;
    std::unique_ptr<game_bridge_t> bridge;
};
