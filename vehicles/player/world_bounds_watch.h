#pragma once
#include "engine/vec.h"

class road_network_t;

// Watches that the player's truck stays in the world: not below the world's ground (further below
// the lowest node of the road network than any ground lies) and not past the map's extent (further
// out than any ground lies beyond its outermost nodes), nor anywhere a coordinate of the world cannot
// reach. The extent is taken from the network on the first use that finds nodes in it: a game world's
// map does not change once read.
class world_bounds_watch_t {
public:
    // How far below the lowest node, and beyond the outermost nodes on either side, the truck may go:
    // past any ground a world has there (the sample world's reaches 500 m beyond its nodes, the
    // farthest view distance, and up to a ground cell more).
    static constexpr float depth_margin = 20000.0f;
    static constexpr float side_margin = 80000.0f;

    // True when `position` lies outside the world of `network`; a network without nodes bounds
    // only by the world's coordinates.
    bool left_world(const vec3_t& position, const road_network_t& network);

private:
    bool known_ = false;
    bool bounded_ = false;
    vec3_t low_{};
    vec3_t high_{};
};
