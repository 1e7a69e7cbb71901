/*
 * Looks up a prefab node's lane-slot curve list under a rotation of the node numbering, and turns
 * prefab points and models by quarter turns about the vertical y axis.
 */
#include "road/segments/server/prefab.h"

namespace {

// The list given for a slot that does not exist.
constexpr int32_t no_curves[prefab_slot_curves] = {-1, -1, -1};

}  // namespace

const int32_t* prefab_node_slot(const prefab_t& prefab, const int32_t node, const int32_t slot, const int32_t rotation)
{
    const auto count = static_cast<int64_t>(prefab.nodes.size());
    if (count == 0 || slot < 0 || slot >= prefab_node_slots)
        return no_curves;
    // Wraps in both directions: with 4 nodes, node 3 at rotation 2 gives 5 % 4 = 1, and node 0 at
    // rotation -1 gives -1, lifted to 3.
    int64_t index = (static_cast<int64_t>(node) + rotation) % count;
    if (index < 0)
        index += count;
    return prefab.nodes[static_cast<size_t>(index)].slots[slot];
}

quat_t prefab_turn_rotation(const uint32_t quarter_turns)
{
    // Only the low two bits of the turn count are used, so 5 turns behaves as 1.
    static const float degrees[4] = {0.0f, 90.0f, 180.0f, -90.0f};
    quat_t turn;
    turn.set(vec3_t(0.0f, 1.0f, 0.0f), degrees[quarter_turns & 3u]);
    return turn;
}

vec3_t prefab_turn(const vec3_t& point, const uint32_t quarter_turns)
{
    switch (quarter_turns & 3u) {
    case 1:
        return vec3_t(point.z, point.y, -point.x);
    case 2:
        return vec3_t(-point.x, point.y, -point.z);
    case 3:
        return vec3_t(-point.z, point.y, point.x);
    default:
        return point;
    }
}
