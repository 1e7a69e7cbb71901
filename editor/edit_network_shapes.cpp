/*
 * Measures a curve between two nodes by adding up the chords between sampled points, and moves a
 * node's only link to its other side.
 */
#include "editor/edit_network_shapes.h"

#include "engine/geometry.h"

namespace {

constexpr int curve_steps = 300;

}  // namespace

float curve_length(const map_node_t& start, const map_node_t& end)
{
    float length = 1.0f;
    vec3_t previous = start.position;
    for (int i = 1; i <= curve_steps; ++i) {
        vec3_t point;
        smooth_curve(start.position, start.direction, end.position, start.direction,
                     static_cast<float>(i) * 0.0033333334f, point, nullptr);
        length += (point - previous).length();
        previous = point;
    }
    return length;
}

void move_link_across(map_node_t& node, const int32_t from)
{
    // With from 1, the forward link and its kind move to slot 0, and slot 1 is left as -1 with the
    // Road kind.
    const int32_t to = 1 - from;
    node.links[to] = node.links[from];
    node.link_kinds[to] = node.link_kinds[from];
    node.links[from] = -1;
    node.link_kinds[from] = map_edge_road;
    node.direction = -node.direction;
}
