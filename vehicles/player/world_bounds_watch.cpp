/*
 * Decides whether the truck has left the world: a position the world's coordinates cannot hold is
 * out at once; otherwise the box around the road network's nodes, widened by the margins, bounds
 * it.
 */
#include "vehicles/player/world_bounds_watch.h"

#include <algorithm>

#include "common/world_extent.h"
#include "road/network/road_network.h"

bool world_bounds_watch_t::left_world(const vec3_t& position, const road_network_t& network)
{
    if (!world_point_ok(position))
        return true;
    // The first node seeds the box while bounded_ is false; later nodes widen it.
    if (!known_) {
        for (int32_t i = 0; i < network.nodes.count; ++i) {
            const vec3_t& node = network.nodes.data[i].position;
            low_ =
                bounded_ ? vec3_t{std::min(low_.x, node.x), std::min(low_.y, node.y), std::min(low_.z, node.z)} : node;
            high_ = bounded_ ? vec3_t{std::max(high_.x, node.x), std::max(high_.y, node.y), std::max(high_.z, node.z)}
                             : node;
            bounded_ = true;
        }
        // A network asked before its map is read has no nodes yet: it is asked again.
        known_ = bounded_;
    }
    // Without nodes only the coordinate check applies.
    if (!bounded_)
        return false;
    // Nothing bounds the truck above the box; vertically only falling below the lowest node by
    // depth_margin counts.
    return position.y < low_.y - depth_margin || position.x < low_.x - side_margin ||
           position.x > high_.x + side_margin || position.z < low_.z - side_margin ||
           position.z > high_.z + side_margin;
}
