/*
 * Moves traffic cursors along the map's edges one frame at a time. next_path_point dispatches on
 * the edge kind to follow_road or follow_prefab. Each returns true when it has handed the cursor
 * to another edge, curve segment or curve, and the loop then continues with no further step.
 * Moving onto a new edge goes through step_onto_edge, which shifts the driver's route and
 * refreshes its exit arms and lanes. choose_prefab_curve and pick_curve choose the curve through a
 * prefab. The bridge's traffic part, when present, is asked before a cursor leaves a lane and told
 * of each new lane. Semaphores are set up on demand by get_prefab_curve, semaphore_ahead and
 * entry_semaphore, all through set_up_semaphore. A cursor must first be placed with place_on_edge
 * or enter_edge.
 */
#include "road/navigation/route_navigation.h"

#include <cmath>

#include "engine/geometry.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "road/links/ctrl_parts.h"
#include "road/links/route_cursor.h"
#include "road/navigation/traffic_light_cycle.h"
#include "road/segments/slots/base_ctrl.h"

// The navigation of the traffic's cars: route cursors driven along roads, city roads and the curves
// of prefabs, with the semaphores that guard the way ahead.

namespace {

// The up vector of the navigation's cross products.
const vec3_t nav_up(0.0f, 1.0f, 0.0f);
// One third, as the road curves scale their tangents.
constexpr float third = 0.33333334f;
// Where a City Road's tangent turns from the departure direction to the chord, and back.
constexpr float city_turn_in = 0.02f;
constexpr float city_turn_out = 0.98f;
// Curve states of a cursor.
constexpr int32_t curve_unset = 0;
constexpr int32_t curve_set = 2;

// The lane offset of lane `lane` of a road definition.
float lane_offset(const road_lanes_t& lanes, const float lane)
{
    // For example, lane_width 4 with first_lane_offset 2 puts lane 2 at 10.
    return static_cast<float>(lanes.lane_width) * lane + static_cast<float>(lanes.first_lane_offset);
}

// A road's lanes count from 1 (lane 1 next to the middle), a prefab arm's lane slots and the lane a
// route names from 0: lane L enters by slot L - 1, and lanes below 1 by slot 0.
int32_t lane_slot(const float lane) { return lane < 1.0f ? 0 : static_cast<int32_t>(lane) - 1; }
float slot_lane(const int32_t slot) { return static_cast<float>(slot + 1); }

// Samples and halvings of the search for the point of a curve nearest a place.
constexpr int nearest_samples = 32;
constexpr int nearest_halvings = 12;

// The squared distance in the ground plane from `point` to the curve at `t`.
float ground_distance_sq(const vec3_t& p0, const vec3_t& t0, const vec3_t& p1, const vec3_t& t1, const float t,
                         const vec3_t& point)
{
    vec3_t at;
    smooth_curve(p0, t0, p1, t1, t, at, nullptr);
    return (at.x - point.x) * (at.x - point.x) + (at.z - point.z) * (at.z - point.z);
}

// The parameter (0 to 1) of the curve's point nearest `point` in the ground plane: the best of evenly
// spaced samples, refined by halving the step about it.
float nearest_parameter(const vec3_t& p0, const vec3_t& t0, const vec3_t& p1, const vec3_t& t1, const vec3_t& point)
{
    float best = 0.0f;
    float best_sq = ground_distance_sq(p0, t0, p1, t1, 0.0f, point);
    // 33 samples at t = 0, 1/32, ..., 1 are compared, and a tie keeps the earlier sample.
    for (int k = 1; k <= nearest_samples; ++k) {
        const float t = static_cast<float>(k) / nearest_samples;
        const float sq = ground_distance_sq(p0, t0, p1, t1, t, point);
        if (sq < best_sq) {
            best = t;
            best_sq = sq;
        }
    }
    float step = 1.0f / nearest_samples;
    // The step starts at 1/64 and halves twelve times, down to 1/131072. A candidate outside 0 to
    // 1 is skipped, so the result stays on the curve.
    for (int h = 0; h < nearest_halvings; ++h) {
        step *= 0.5f;
        const float centre = best;
        for (const float t : {centre - step, centre + step}) {
            if (t < 0.0f || t > 1.0f)
                continue;
            const float sq = ground_distance_sq(p0, t0, p1, t1, t, point);
            if (sq < best_sq) {
                best = t;
                best_sq = sq;
            }
        }
    }
    return best;
}

// The slot (0 to 3) of the node of `edge` that is `node`, or -1.
int32_t node_slot(const map_edge_t& edge, const int32_t node)
{
    for (int32_t slot = 0; slot < 4; ++slot) {
        // A node of -1 never matches, so an unused slot is never reported as the node.
        if (edge.nodes[slot] == node && node != -1)
            return slot;
    }
    return -1;
}

}  // namespace

bool route_navigation_t::ask_lane_unlink(route_cursor_t& cursor)
{
    // With no bridge or no traffic part, the cursor may always leave its lane.
    const held_part_t<ctrl_traffic_t> traffic(bridge_ ? bridge_->traffic() : entity_handle_t{});
    return !traffic.get() || traffic.get()->lane_unlink(cursor);
}

void route_navigation_t::tell_lane_link(route_cursor_t& cursor, const int32_t road, const int32_t lane,
                                        const int32_t flag)
{
    const held_part_t<ctrl_traffic_t> traffic(bridge_ ? bridge_->traffic() : entity_handle_t{});
    // Without a traffic part the link is not reported, and the cursor moves on regardless.
    if (traffic.get())
        traffic.get()->lane_link(cursor, road, lane, flag);
}

vec3_t route_navigation_t::prefab_place(const map_edge_t& edge, const prefab_t& prefab, const vec3_t& point) const
{
    // The low two flag bits are handed to prefab_turn for every point, so positions, directions
    // and the origin are turned alike.
    const uint32_t turns = edge.flags & 3u;
    vec3_t origin{};
    if (map_.nodes.valid(edge.nodes[0]))
        origin = map_.nodes[edge.nodes[0]].position;
    // The origin is map node 0's position less the turned position of the prefab node centre_word
    // names, so that prefab node lands on node 0. An out-of-range centre_word leaves node 0's
    // position as the origin.
    if (edge.centre_word >= 0 && static_cast<size_t>(edge.centre_word) < prefab.nodes.size())
        origin -= prefab_turn(prefab.nodes[static_cast<size_t>(edge.centre_word)].position, turns);
    return prefab_turn(point, turns) + origin;
}

void route_navigation_t::set_cursor_pose(route_cursor_t& cursor, const vec3_t& point, const vec3_t& tangent,
                                         const bool lateral)
{
    cursor.position = point;
    cursor.tangent = tangent;
    cursor.rotation.set_cartes(tangent);
    // The sideways offset runs along tangent × up, scaled by cursor.lateral. It is skipped for
    // curves whose end points already carry the offset.
    if (lateral)
        cursor.position += tangent.cross(nav_up) * cursor.lateral;
}

void route_navigation_t::curve_pose(route_cursor_t& cursor, const float u, const bool lateral)
{
    vec3_t point;
    vec3_t tangent;
    smooth_curve(cursor.curve_p0, cursor.curve_t0, cursor.curve_p1, cursor.curve_t1, u, point, &tangent);
    set_cursor_pose(cursor, point, tangent, lateral);
}

const map_edge_t* route_navigation_t::step_onto_edge(route_cursor_t& cursor, const int32_t node, const int32_t edge)
{
    cursor.node = node;
    cursor.edge = map_.edges.valid(edge) ? edge : -1;
    // The route moves on by one entry for every edge entered, even when the new edge is invalid.
    shift_route(cursor);
    if (cursor.edge == -1)
        return nullptr;
    const map_edge_t& entered = map_.edges[cursor.edge];
    // The forward bit is set when the edge is entered through its node 0.
    cursor.flags =
        static_cast<uint8_t>((cursor.flags & ~route_forward) | (entered.nodes[0] == node ? route_forward : 0));
    return &entered;
}

bool route_navigation_t::enter_edge(route_cursor_t& cursor, const int32_t edge, const bool forward, const float speed,
                                    const float lane, const float fraction, const float lateral_base)
{
    const map_edge_t* const record = map_.edges.valid(edge) ? &map_.edges[edge] : nullptr;
    // An edge without a road definition is refused, and the cursor is left as it was.
    const road_lanes_t* const lanes = map_.get_road_def(record);
    if (!lanes)
        return false;
    cursor.curve_state = curve_unset;
    cursor.node = forward ? record->nodes[0] : record->nodes[1];
    cursor.speed = speed;
    // A fraction of 0.25 on an edge of length 800 starts the cursor 200 along it.
    cursor.distance = fraction * record->length;
    cursor.lane = lane;
    cursor.lateral_base = lateral_base;
    cursor.lateral = lane_offset(*lanes, lane) + lateral_base;
    cursor.flags = static_cast<uint8_t>((cursor.flags & ~route_forward) | (forward ? route_forward : 0));
    cursor.edge = edge;
    cursor.transition &= static_cast<uint8_t>(~route_on_transition);
    // A zero step sets up the curve and poses the cursor at its starting distance without moving
    // it.
    next_path_point(cursor, 0.0f);
    return true;
}

void route_navigation_t::place_on_edge(route_cursor_t& cursor, const int32_t edge, const int32_t next_edge,
                                       const float speed, const float fraction, bool* out_forward, const int32_t driver,
                                       route_t* route, const float lateral_base)
{
    if (!map_.edges.valid(edge))
        return;
    const int32_t start = map_.edges[edge].nodes[0];
    // The cursor runs forward unless the start node links to next_edge. In that case next_edge
    // lies behind node 0 and the cursor must run backward. A missing start node counts as forward.
    const bool forward = !map_.nodes.valid(start) ||
                         (map_.nodes[start].links[0] != next_edge && map_.nodes[start].links[1] != next_edge);
    if (out_forward)
        *out_forward = forward;
    cursor.route = route;
    // Lane 1 is the default. A route that names a lane slot for this edge overrides it: slot 0
    // gives lane 1 and slot 2 gives lane 3.
    float lane = 1.0f;
    if (route) {
        const held_part_t<ctrl_economy_t> economy(bridge_ ? bridge_->economy() : entity_handle_t{});
        if (economy.get())
            economy.get()->driver_route_ahead(driver, *route);
        // The entries fetched from the economy carry no exit arms or lanes, so
        // link_lane_semaphores fills them before the lane is read.
        link_lane_semaphores(*route);
        if (route->entries[0].lane != -1)
            lane = slot_lane(route->entries[0].lane);
    }
    enter_edge(cursor, edge, forward, speed, lane, fraction, lateral_base);
}

const road_lanes_t* route_navigation_t::update_lane_offset(route_cursor_t& cursor) const
{
    const road_lanes_t* const lanes =
        map_.edges.valid(cursor.edge) ? map_.get_road_def(&map_.edges[cursor.edge]) : nullptr;
    // Without a road definition only lateral_base remains.
    cursor.lateral = lanes ? lane_offset(*lanes, cursor.lane) + cursor.lateral_base : cursor.lateral_base;
    return lanes;
}

int32_t route_navigation_t::road_def_word(const int32_t edge, const bool first) const
{
    // A negative edge answers 0 and an edge without a road definition answers -1; otherwise the
    // first or second lanes word is returned.
    if (edge < 0)
        return 0;
    const road_lanes_t* const lanes = map_.edges.valid(edge) ? map_.get_road_def(&map_.edges[edge]) : nullptr;
    return lanes ? lanes->lanes[first ? 0 : 1] : -1;
}

void route_navigation_t::next_path_point(route_cursor_t& cursor, const float dt)
{
    // The step is the distance for this frame: speed 500 for 0.1 s gives 50.
    float step = dt * cursor.speed;
    // An edge handed over continues with no further step; the bound stops a network of edges of no
    // length from handing the cursor round for ever.
    for (int32_t hand_overs = 0; hand_overs <= map_.edges.count + 1; ++hand_overs) {
        if (!map_.edges.valid(cursor.edge))
            return;
        const int32_t kind = map_.edges[cursor.edge].kind;
        bool handed_over = false;
        if (kind == map_edge_road || kind == map_edge_city_road)
            handed_over = follow_road(cursor, step);
        else if (map_edge_kind_is_prefab(kind))
            handed_over = follow_prefab(cursor, step);
        if (!handed_over)
            return;
        step = 0.0f;
    }
}

void route_navigation_t::set_up_road_curve(route_cursor_t& cursor)
{
    const map_edge_t& edge = map_.edges[cursor.edge];
    const bool forward = cursor.flags & route_forward;
    const int32_t from = edge.nodes[forward ? 0 : 1];
    const int32_t to = edge.nodes[forward ? 1 : 0];
    const map_node_t& a = map_.nodes[map_.nodes.valid(from) ? from : -1];
    const map_node_t& b = map_.nodes[map_.nodes.valid(to) ? to : -1];
    // Tangents are the node directions scaled by a third of the edge length, negated when running
    // backward, so the curve runs from the entry node to the exit node.
    const float s = edge.length * third;
    const float sign = forward ? 1.0f : -1.0f;
    cursor.curve_p0 = a.position;
    cursor.curve_t0 = a.direction * (s * sign);
    cursor.curve_p1 = b.position;
    cursor.curve_t1 = b.direction * (s * sign);
    // departure keeps the entry direction for city roads, whose tangent turns away from it and
    // back to it.
    cursor.departure = a.direction * sign;
    // A zero-length edge gets an inverse length of 0, which keeps u at 0.
    cursor.inv_length = edge.length > 0.0f ? 1.0f / edge.length : 0.0f;
    cursor.curve_state = curve_set;
}

void route_navigation_t::road_pose(route_cursor_t& cursor, const float u, const bool city)
{
    vec3_t point;
    vec3_t tangent;
    if (!city) {
        smooth_curve(cursor.curve_p0, cursor.curve_t0, cursor.curve_p1, cursor.curve_t1, u, point, &tangent);
    } else {
        const vec3_t chord_span = cursor.curve_p1 - cursor.curve_p0;
        // A city road moves along the straight chord between its nodes.
        point = cursor.curve_p0 + chord_span * u;
        vec3_t chord = chord_span;
        if (chord.length_sq() > 0.0f)
            chord.normalize();
        const vec3_t& departure = cursor.departure;
        // Over the first 2% the tangent turns from the departure direction to the chord; u * 50
        // reaches 1 at u = 0.02, so u = 0.01 is halfway. Over the last 2% it turns back toward the
        // departure direction.
        if (u < city_turn_in)
            tangent = departure + (chord - departure) * (u * 50.0f);
        else if (u < city_turn_out)
            tangent = chord;
        else
            tangent = chord + (departure - chord) * ((u - city_turn_out) * 50.0f);
    }
    set_cursor_pose(cursor, point, tangent, true);
}

bool route_navigation_t::follow_road(route_cursor_t& cursor, const float step)
{
    const bool city = map_.edges[cursor.edge].kind == map_edge_city_road;
    // A lane change in progress follows its own curve, whose end points already carry the lateral
    // offset.
    if (cursor.transition & route_on_transition) {
        cursor.transition_distance += step;
        const float u = cursor.transition_distance * cursor.inv_length;
        if (u <= 1.0f) {
            curve_pose(cursor, u, false);
            return false;
        }
        // Past the transition's end the road curve is rebuilt. Because start_curve already
        // advanced cursor.distance, the road resumes at the transition's target.
        cursor.transition &= static_cast<uint8_t>(~route_on_transition);
        cursor.transition_active = 0;
        cursor.curve_state = curve_unset;
    }
    if (cursor.curve_state == curve_unset)
        set_up_road_curve(cursor);
    cursor.distance += step;
    const float u = cursor.distance * cursor.inv_length;
    if (u <= 1.0f) {
        road_pose(cursor, u, city);
        return false;
    }
    // The end of the edge: the node ahead hands the cursor to its other edge.
    const map_edge_t& edge = map_.edges[cursor.edge];
    const int32_t ahead = edge.nodes[(cursor.flags & route_forward) ? 1 : 0];
    if (!map_.nodes.valid(ahead)) {
        cursor.edge = -1;
        return false;
    }
    const map_node_t& node = map_.nodes[ahead];
    // A node joins two edges; the link that is not the current edge is the way on.
    const int link = node.links[0] == cursor.edge ? 1 : 0;
    const int32_t next = node.links[link];
    const bool through_junction = node.link_kinds[link] >= map_edge_fork;
    // At a fork or more the traffic may hold the cursor back. It then steps back to where it was
    // and waits at the edge's end.
    if (through_junction && !ask_lane_unlink(cursor)) {
        cursor.distance -= step;
        road_pose(cursor, cursor.distance * cursor.inv_length, city);
        return false;
    }
    const map_edge_t* const next_edge = step_onto_edge(cursor, ahead, next);
    if (!next_edge)
        return false;
    const map_edge_t& entered = *next_edge;
    // Only a prefab entered through a junction link gets a curve chosen; otherwise the cursor
    // carries no prefab curve.
    if (through_junction && map_edge_kind_is_prefab(entered.kind)) {
        choose_prefab_curve(cursor, cursor.edge);
    } else {
        cursor.prefab_curve = -1;
        cursor.prefab_curve_flags = 0;
    }
    // point_index -1 makes follow_prefab start at segment 0.
    cursor.point_index = -1;
    cursor.curve_state = curve_unset;
    cursor.distance = 0.0f;
    return true;
}

void route_navigation_t::shift_route(route_cursor_t& cursor)
{
    if (!cursor.route)
        return;
    route_entry_t* const entries = cursor.route->entries;
    for (int32_t i = 0; i + 1 < route_entries; ++i)
        entries[i] = entries[i + 1];
    // The freed last entry keeps the driver, and its edge is left for the economy to fill.
    entries[route_entries - 1] = route_entry_t{entries[route_entries - 2].driver, -1, -1, -1};
    const held_part_t<ctrl_economy_t> economy(bridge_ ? bridge_->economy() : entity_handle_t{});
    if (economy.get())
        economy.get()->driver_route_node6(*cursor.route);
    link_lane_semaphores(*cursor.route);
}

bool route_navigation_t::follow_prefab(route_cursor_t& cursor, const float step)
{
    map_edge_t& edge = map_.edges[cursor.edge];
    const prefab_t* const prefab = map_.get_prefab_def(edge, nullptr);
    // Without a prefab or a valid curve the cursor stays where it is.
    if (!prefab || cursor.prefab_curve < 0 || static_cast<size_t>(cursor.prefab_curve) >= prefab->curves.size())
        return false;
    const prefab_curve_t& curve = prefab->curves[static_cast<size_t>(cursor.prefab_curve)];
    const auto segments = static_cast<int32_t>(curve.segments.size());
    if (cursor.curve_state == curve_unset) {
        // point_index advances once per segment; past the last segment the curve is left.
        cursor.point_index += 1;
        if (cursor.point_index < segments) {
            const prefab_curve_segment_t& segment = curve.segments[static_cast<size_t>(cursor.point_index)];
            const float s = segment.length * third;
            const uint32_t turns = edge.flags & 3u;
            cursor.curve_p0 = prefab_place(edge, *prefab, segment.start);
            cursor.curve_p1 = prefab_place(edge, *prefab, segment.end);
            // As on a road, each segment's tangents are its end directions turned with the prefab
            // and scaled by a third of the segment length.
            cursor.curve_t0 = prefab_turn(segment.start_direction, turns) * s;
            cursor.curve_t1 = prefab_turn(segment.end_direction, turns) * s;
            cursor.inv_length = segment.length > 0.0f ? 1.0f / segment.length : 0.0f;
            cursor.curve_state = curve_set;
        } else {
            return leave_prefab_curve(cursor, *prefab, curve);
        }
    }
    cursor.distance += step;
    const float u = cursor.distance * cursor.inv_length;
    if (u <= 1.0f) {
        curve_pose(cursor, u, true);
        return false;
    }
    // The next segment of the curve, or its end.
    cursor.curve_state = curve_unset;
    cursor.distance = 0.0f;
    return true;
}

bool route_navigation_t::leave_prefab_curve(route_cursor_t& cursor, const prefab_t& prefab, const prefab_curve_t& curve)
{
    if (!ask_lane_unlink(cursor)) {
        // Undoing the increment makes the next frame reach the curve's end again and ask once
        // more.
        cursor.point_index -= 1;
        return false;
    }
    const int32_t edge_index = cursor.edge;
    const map_edge_t& edge = map_.edges[edge_index];
    const int32_t next = curve_continuation(prefab, cursor.prefab_curve);
    cursor.distance = 0.0f;
    if (next >= 0) {
        cursor.prefab_curve = next;
        cursor.prefab_curve_flags = prefab.curves[static_cast<size_t>(next)].flags;
        cursor.point_index = -1;
        // The edge and curve are packed into a traffic road id and a lane: edge 10 and curve 19
        // give road 6010 * 50 + 2 = 300502, lane 3.
        tell_lane_link(cursor, (edge_index + 6000) * 50 + next / 8, next % 8, 1);
        return true;
    }
    // -1 means the curve neither continues nor exits, and the cursor drops off the network.
    if (next == -1) {
        cursor.edge = -1;
        return false;
    }
    // The other negative answers carry the exit lane: type 2 gives -4, which gives lane 3.
    const int32_t lane = -1 - next;
    const auto arms = static_cast<int32_t>(std::min<size_t>(prefab.nodes.size(), prefab_max_arms));
    int32_t exit_arm = -1;
    // The first exit arm the curve marks is taken.
    for (int32_t arm = 0; arm < prefab_max_arms && exit_arm == -1; ++arm) {
        if (curve.exit_arms[arm])
            exit_arm = arm;
    }
    if (arms <= 0 || exit_arm == -1) {
        cursor.edge = -1;
        return false;
    }
    // The exit arm is turned back into a node slot, the inverse of link_lane_semaphores: 4 arms,
    // centre_word 1 and exit arm 2 give slot (4 - 1 + 2) % 4 = 1.
    const int32_t slot = (((arms - edge.centre_word + exit_arm) % arms) + arms) % arms;
    const int32_t node = edge.nodes[slot];
    const int32_t following =
        map_.nodes.valid(node)
            ? (map_.nodes[node].links[0] == edge_index ? map_.nodes[node].links[1] : map_.nodes[node].links[0])
            : -1;
    const map_edge_t* const next_edge = step_onto_edge(cursor, node, following);
    if (!next_edge)
        return false;
    const map_edge_t& entered = *next_edge;
    cursor.lane = static_cast<float>(lane);
    // A prefab directly behind the exit gets its curve chosen at once. A road instead gets the
    // lane offset and is linked in the direction that node gives.
    if (map_edge_kind_is_prefab(entered.kind)) {
        choose_prefab_curve(cursor, cursor.edge);
    } else {
        const road_lanes_t* const lanes = map_.get_road_def(&entered);
        cursor.lateral = (lanes ? lane_offset(*lanes, static_cast<float>(lane)) : 0.0f) + cursor.lateral_base;
        cursor.prefab_curve = -1;
        tell_lane_link(cursor, entered.traffic_road, lane, entered.nodes[0] == node ? 1 : 0);
    }
    cursor.curve_state = curve_unset;
    cursor.point_index = -1;
    return true;
}

int32_t route_navigation_t::curve_continuation(const prefab_t& prefab, const int32_t curve)
{
    if (curve < 0 || static_cast<size_t>(curve) >= prefab.curves.size())
        return -1;
    const prefab_curve_t& record = prefab.curves[static_cast<size_t>(curve)];
    const auto next_ok = [&prefab](const int32_t next) {
        return next >= 0 && static_cast<size_t>(next) < prefab.curves.size();
    };
    // Types 0 to 3 end the curve at an exit and map to -2 to -5. Plain and stop curves continue
    // with their first next curve, and a switch picks among its next curves.
    switch (record.type) {
    case 0:
    case 1:
    case 2:
    case 3:
        return -2 - record.type;
    case prefab_curve_plain:
    case prefab_curve_stop:
        return next_ok(record.next[0]) ? record.next[0] : -1;
    case prefab_curve_switch: {
        const int32_t count = std::min(record.next_count, prefab_max_next);
        if (count <= 0)
            return -1;
        // An empty cursor has no route, so pick_curve chooses at random.
        route_cursor_t none;
        const int32_t chosen = pick_curve(none, prefab, record.next, count);
        return next_ok(chosen) ? chosen : -1;
    }
    default:
        return -1;
    }
}

void route_navigation_t::choose_prefab_curve(route_cursor_t& cursor, const int32_t edge)
{
    if (!map_.edges.valid(edge))
        return;
    map_edge_t& record = map_.edges[edge];
    const prefab_t* const prefab = map_.get_prefab_def(record, nullptr);
    // The cursor is reset before anything can fail. A missing prefab or an empty list therefore
    // leaves it with no curve and only its base offset.
    cursor.lateral = cursor.lateral_base;
    cursor.prefab_curve = -1;
    cursor.prefab_curve_flags = 0;
    if (!prefab)
        return;
    // The entry node's slot and the lane's slot select the list of curves that start there. The
    // list ends at -1 or after prefab_slot_curves entries.
    const int32_t arm = node_slot(record, cursor.node);
    const int32_t* const list = prefab_node_slot(*prefab, arm, lane_slot(cursor.lane), record.centre_word);
    int32_t count = 0;
    while (count < prefab_slot_curves && list[count] != -1)
        ++count;
    if (count == 0)
        return;
    const int32_t curve = pick_curve(cursor, *prefab, list, count);
    if (curve < 0 || static_cast<size_t>(curve) >= prefab->curves.size())
        return;
    cursor.prefab_curve = curve;
    cursor.prefab_curve_flags = prefab->curves[static_cast<size_t>(curve)].flags;
    // Reported with the same road and lane packing as in leave_prefab_curve.
    tell_lane_link(cursor, (edge + 6000) * 50 + curve / 8, curve % 8, 1);
}

int32_t route_navigation_t::pick_curve(const route_cursor_t& cursor, const prefab_t& prefab, const int32_t* candidates,
                                       const int32_t count)
{
    const auto curve_of = [&prefab](const int32_t index) -> const prefab_curve_t* {
        return index >= 0 && static_cast<size_t>(index) < prefab.curves.size()
                   ? &prefab.curves[static_cast<size_t>(index)]
                   : nullptr;
    };
    // entries[0] is the current edge, because every step onto an edge shifts the route.
    if (cursor.route) {
        const route_entry_t& entry = cursor.route->entries[0];
        if (entry.exit_arm == -1) {
            // Without an exit arm, the last candidate flagged as a truck dock is taken, if there
            // is one.
            for (int32_t i = count - 1; i >= 0; --i) {
                const prefab_curve_t* const curve = curve_of(candidates[i]);
                if (curve && (curve->flags & prefab_curve_truck_dock))
                    return candidates[i];
            }
        } else if (entry.exit_arm >= 0 && entry.exit_arm < prefab_max_arms) {
            int32_t matches = 0;
            int32_t first_low_type = -1;
            int32_t last_match = -1;
            for (int32_t i = 0; i < count; ++i) {
                const prefab_curve_t* const curve = curve_of(candidates[i]);
                if (!curve || !curve->exit_arms[entry.exit_arm])
                    continue;
                // A lane below 0 or from 8 up is not checked against the curve's lane mask.
                if (entry.lane >= 0 && entry.lane < 8 && !(curve->lane_masks[entry.exit_arm] & (1u << entry.lane)))
                    continue;
                ++matches;
                last_match = candidates[i];
                if (first_low_type == -1 && curve->type < prefab_curve_plain)
                    first_low_type = candidates[i];
            }
            if (matches == 1)
                return last_match;
            // With several matches the choice goes first to the first candidate in the whole list
            // flagged trucks-only. Next comes the first match whose type is below
            // prefab_curve_plain, and last the last match.
            if (matches > 1) {
                for (int32_t i = 0; i < count; ++i) {
                    const prefab_curve_t* const curve = curve_of(candidates[i]);
                    if (curve && (curve->flags & prefab_curve_trucks_only))
                        return candidates[i];
                }
                return first_low_type != -1 ? first_low_type : last_match;
            }
        }
    }
    // Otherwise a candidate is chosen at random; a draw that rounds to count wraps to the first
    // candidate.
    const auto index = static_cast<int32_t>(std::lround(api::sys_rand() * static_cast<float>(count))) % count;
    return candidates[index];
}

void route_navigation_t::link_lane_semaphores(route_t& route)
{
    route_entry_t* const entries = route.entries;
    // Answers the slot of the edge's node that also links to the given edge, or -1.
    const auto slot_linking = [this](const map_edge_t& edge, const int32_t other) {
        for (int32_t slot = 0; slot < 4; ++slot) {
            const int32_t node = edge.nodes[slot];
            if (other != -1 && map_.nodes.valid(node) &&
                (map_.nodes[node].links[0] == other || map_.nodes[node].links[1] == other))
                return slot;
        }
        return -1;
    };
    // First pass: each prefab entry without an exit arm gets the arm leading to the next entry's
    // edge, its node slot turned by centre_word. Slot 1 with centre_word 1 on four arms gives arm
    // 2.
    for (int32_t i = 0; i + 1 < route_entries && i < 5; ++i) {
        if (!map_.edges.valid(entries[i].edge) || entries[i].exit_arm != -1)
            continue;
        map_edge_t& edge = map_.edges[entries[i].edge];
        const prefab_t* const prefab =
            map_edge_kind_is_prefab(edge.kind) ? map_.get_prefab_def(edge, nullptr) : nullptr;
        const int32_t slot = prefab ? slot_linking(edge, entries[i + 1].edge) : -1;
        const auto arms = prefab ? static_cast<int32_t>(prefab->nodes.size()) : 0;
        if (slot != -1 && arms > 0)
            entries[i].exit_arm = ((edge.centre_word + slot) % arms + arms) % arms;
    }
    // Second pass: for each prefab entry with an exit arm, the entry before it gets the first lane
    // slot, at the arm it enters by, whose curves reach that exit.
    for (int32_t i = 4; i >= 1; --i) {
        if (!map_.edges.valid(entries[i].edge) || entries[i].exit_arm < 0 || entries[i].exit_arm >= prefab_max_arms)
            continue;
        map_edge_t& edge = map_.edges[entries[i].edge];
        const prefab_t* const prefab =
            map_edge_kind_is_prefab(edge.kind) ? map_.get_prefab_def(edge, nullptr) : nullptr;
        const int32_t entry_arm = prefab ? slot_linking(edge, entries[i - 1].edge) : -1;
        if (entry_arm == -1)
            continue;
        for (int32_t lane = 0; lane < prefab_node_slots; ++lane) {
            const int32_t* const list = prefab_node_slot(*prefab, entry_arm, lane, edge.centre_word);
            bool leads = false;
            for (int32_t c = 0; c < prefab_slot_curves && list[c] != -1 && !leads; ++c) {
                const auto curve = static_cast<size_t>(list[c]);
                leads = curve < prefab->curves.size() && prefab->curves[curve].exit_arms[entries[i].exit_arm];
            }
            if (leads) {
                entries[i - 1].lane = lane;
                break;
            }
        }
    }
}

void route_navigation_t::start_curve(route_cursor_t& cursor, const float new_lane)
{
    const road_lanes_t* const lanes =
        map_.edges.valid(cursor.edge) ? map_.get_road_def(&map_.edges[cursor.edge]) : nullptr;
    if (!lanes)
        return;
    // The road curve must exist, because the target is read from it using the road's inverse
    // length before that value is replaced.
    if (cursor.curve_state == curve_unset)
        set_up_road_curve(cursor);
    // A lane change builds a transition curve from the cursor's present pose to a point further
    // along the edge in the new lane, and follow_road then moves along it.
    cursor.transition_distance = 0.0f;
    cursor.transition |= route_on_transition;
    cursor.lane = new_lane;
    cursor.transition_active = 1;
    cursor.lateral = lane_offset(*lanes, new_lane) + cursor.lateral_base;
    // The target lies twice the speed ahead, but at least 1000 ahead: speed 300 gives 1000 and
    // speed 800 gives 1600.
    const float ahead = std::max(2.0f * cursor.speed, 1000.0f);
    cursor.distance += ahead;
    const float u = cursor.distance * cursor.inv_length;
    vec3_t target;
    vec3_t direction;
    if (map_.edges[cursor.edge].kind == map_edge_road) {
        smooth_curve(cursor.curve_p0, cursor.curve_t0, cursor.curve_p1, cursor.curve_t1, u, target, &direction);
    } else {
        target = cursor.curve_p0 + (cursor.curve_p1 - cursor.curve_p0) * u;
        direction = cursor.departure;
    }
    const vec3_t p0 = cursor.position;
    // The end point carries the new lane's offset and the start is the already offset position, so
    // the transition is posed without a further offset.
    const vec3_t p1 = target + direction.cross(nav_up) * cursor.lateral;
    vec3_t t0 = cursor.tangent;
    vec3_t t1 = direction;
    float length = 0.0f;
    vec3_t previous = p0;
    // The length is measured over 20 chords in steps of 0.05, and sets both the inverse length and
    // the tangent scale.
    for (int k = 1; k <= 20; ++k) {
        vec3_t point;
        smooth_curve(p0, t0, p1, t1, static_cast<float>(k) * 0.05f, point, nullptr);
        length += (point - previous).length();
        previous = point;
    }
    cursor.curve_p0 = p0;
    cursor.curve_p1 = p1;
    cursor.inv_length = length > 0.0f ? 1.0f / length : 0.0f;
    cursor.curve_t0 = t0 * (length * third);
    cursor.curve_t1 = t1 * (length * third);
}

int32_t route_navigation_t::entry_semaphore(map_edge_t& edge, const int32_t arm, const int32_t lane)
{
    const prefab_t* const prefab = map_.get_prefab_def(edge, nullptr);
    if (!prefab || arm < 0)
        return -1;
    // The first curve of the arm's lane slot gives the semaphore, placed at the start of that
    // curve's first segment.
    const int32_t curve = prefab_node_slot(*prefab, arm, lane, edge.centre_word)[0];
    if (curve < 0 || static_cast<size_t>(curve) >= prefab->curves.size() ||
        prefab->curves[static_cast<size_t>(curve)].segments.empty())
        return -1;
    const int32_t id = edge.semaphore + curve;
    const auto arms = static_cast<int32_t>(prefab->nodes.size());
    // The node slot is turned into the prefab arm that serves as the light group.
    const int32_t group = ((arm + edge.centre_word) % arms + arms) % arms;
    return set_up_semaphore(edge, id,
                            prefab_place(edge, *prefab, prefab->curves[static_cast<size_t>(curve)].segments[0].start),
                            false, group, lane, prefab->nodes.size() == 3);
}

int32_t route_navigation_t::set_up_semaphore(const map_edge_t& edge, const int32_t id, const vec3_t& position,
                                             const bool stop, const int32_t group, const int32_t lane,
                                             const bool three_arms)
{
    // An edge without semaphores, or an id that was not built, is reported and answers -1.
    if (edge.semaphore < 0 || !map_.semaphore_built(id)) {
        api::error("Wrong semaphore index");
        return -1;
    }
    // A semaphore already in use is answered as it stands and is not set up again.
    if (map_.semaphores()[static_cast<size_t>(id)].reservation != map_semaphore_unused)
        return id;
    // A stop gets a random wait of 10 plus up to five times the draw; other semaphores get none.
    map_.set_up_semaphore(id, position, stop ? static_cast<int32_t>(api::sys_rand() * 5.0f + 10.0f) : 0);
    // On a cross with a strip, the light follows the light cycle. It is open only when the cycle's
    // mask equals the one chosen for this group and lane.
    if (group >= 0 && edge.kind == map_edge_cross && edge.sides[0].strip_width != 0) {
        uint8_t opens = 0;
        if (group <= 1)
            opens = lane == 0 ? (group == 0 && three_arms ? 0x20 : 0x80) : 0x20;
        else
            opens = lane == 0 ? 0x08 : 0x02;
        map_.set_semaphore_light(id, lights_.mask() == opens ? map_light_open : map_light_closed);
    }
    return id;
}

int32_t route_navigation_t::get_prefab_curve(const route_cursor_t& cursor)
{
    if (!map_.edges.valid(cursor.edge))
        return 0;
    map_edge_t& edge = map_.edges[cursor.edge];
    // On a road the semaphore is found ahead, past any plain nodes, at the next junction or
    // prefab.
    if (edge.kind == map_edge_road || edge.kind == map_edge_city_road)
        return semaphore_ahead(cursor.edge, edge.nodes[(cursor.flags & route_forward) ? 1 : 0], lane_slot(cursor.lane));
    if (!map_edge_kind_is_prefab(edge.kind))
        return 0;
    const prefab_t* const prefab = map_.get_prefab_def(edge, nullptr);
    if (!prefab || cursor.prefab_curve < 0 || static_cast<size_t>(cursor.prefab_curve) >= prefab->curves.size()) {
        api::error("Wrong curve idx %d", cursor.prefab_curve);
        return -1;
    }
    const prefab_curve_t& curve = prefab->curves[static_cast<size_t>(cursor.prefab_curve)];
    const auto curves = static_cast<int32_t>(prefab->curves.size());
    // A curve that continues inside the prefab has its semaphore at the start of its first next
    // curve, with a wait when the curve is a stop.
    if (curve.next_count != 0) {
        const int32_t next = curve.next[0];
        if (next < 0 || next >= curves || prefab->curves[static_cast<size_t>(next)].segments.empty())
            return -1;
        return set_up_semaphore(
            edge, edge.semaphore + next,
            prefab_place(edge, *prefab, prefab->curves[static_cast<size_t>(next)].segments[0].start),
            curve.type == prefab_curve_stop, -1, 0, false);
    }
    int32_t exit_arm = -1;
    for (int32_t arm = 0; arm < prefab_max_arms && exit_arm == -1; ++arm) {
        if (curve.exit_arms[arm])
            exit_arm = arm;
    }
    const auto arms = static_cast<int32_t>(std::min<size_t>(prefab->nodes.size(), prefab_max_arms));
    if (exit_arm == -1 || arms <= 0 || curve.segments.empty())
        return 0;
    const int32_t slot = (((arms - edge.centre_word + exit_arm) % arms) + arms) % arms;
    const int32_t node = edge.nodes[slot];
    if (map_.nodes.valid(node)) {
        const map_node_t& record = map_.nodes[node];
        const int link = record.links[0] == cursor.edge ? 1 : 0;
        // When the exit leads into a fork or more, the next junction's entry semaphore is used.
        if (map_.edges.valid(record.links[link]) && record.link_kinds[link] >= map_edge_fork) {
            map_edge_t& next = map_.edges[record.links[link]];
            return entry_semaphore(next, node_slot(next, node), lane_slot(cursor.lane));
        }
    }
    const int32_t out_lane = curve.type >= 0 && curve.type < 4 ? curve.type : 0;
    // Otherwise the semaphore numbered after the prefab's curves sits at the exit's end: 12
    // curves, exit arm 2 and type 1 give edge.semaphore + 12 + 8 + 1.
    return set_up_semaphore(edge, edge.semaphore + curves + exit_arm * 4 + out_lane,
                            prefab_place(edge, *prefab, curve.segments.back().end), false, -1, 0, false);
}

int32_t route_navigation_t::semaphore_ahead(int32_t edge, int32_t node, const int32_t lane)
{
    // A ring of roads without a junction would be walked for ever; no walk passes more edges than the
    // map holds.
    for (int32_t walked = 0; walked <= map_.edges.count; ++walked) {
        if (!map_.nodes.valid(node))
            return 0;
        const map_node_t& record = map_.nodes[node];
        const int link = record.links[0] == edge ? 1 : 0;
        const int32_t next = record.links[link];
        if (!map_.edges.valid(next))
            return 0;
        map_edge_t& ahead = map_.edges[next];
        // The walk stops at the first link of fork kind or more, or at the first prefab edge; a
        // plain road continues through its far node.
        if (record.link_kinds[link] >= map_edge_fork || map_edge_kind_is_prefab(ahead.kind))
            return entry_semaphore(ahead, node_slot(ahead, node), lane);
        node = ahead.nodes[0] == node ? ahead.nodes[1] : ahead.nodes[0];
        edge = next;
    }
    return 0;
}

// Edge queries.

int32_t route_navigation_t::edge_spacing(const route_cursor_t& cursor) const
{
    return map_.edges.valid(cursor.edge) && map_.edges[cursor.edge].kind == map_edge_road ? 10000 : 800;
}

void route_navigation_t::get_edge_start_pos(const int32_t edge, vec3_t& out) const
{
    // A negative edge leaves out unchanged, and an invalid edge or start node gives the zero
    // vector.
    if (edge < 0)
        return;
    out = map_.edges.valid(edge) && map_.nodes.valid(map_.edges[edge].nodes[0])
              ? map_.nodes[map_.edges[edge].nodes[0]].position
              : vec3_t{};
}

bool route_navigation_t::edge_curve(const int32_t edge, vec3_t& p0, vec3_t& t0, vec3_t& p1, vec3_t& t1) const
{
    if (!map_.edges.valid(edge))
        return false;
    const map_edge_t& record = map_.edges[edge];
    // Both nodes must exist. The tangents follow the same third-of-length rule as the cursor's
    // road curve, always from node 0 to node 1.
    if (!map_.nodes.valid(record.nodes[0]) || !map_.nodes.valid(record.nodes[1]))
        return false;
    const float s = record.length * third;
    p0 = map_.nodes[record.nodes[0]].position;
    t0 = map_.nodes[record.nodes[0]].direction * s;
    p1 = map_.nodes[record.nodes[1]].position;
    t1 = map_.nodes[record.nodes[1]].direction * s;
    return true;
}

void route_navigation_t::edge_curve_point(const int32_t edge, vec3_t& out_position, quat_t& out_rotation) const
{
    vec3_t p0, t0, p1, t1;
    if (edge < 0 || !edge_curve(edge, p0, t0, p1, t1))
        return;
    vec3_t tangent;
    smooth_curve(p0, t0, p1, t1, 0.5f, out_position, &tangent);
    // The point is shifted sideways past the lanes the first lanes word counts, using the same
    // width and offset as lane_offset.
    if (const road_lanes_t* const lanes = map_.get_road_def(&map_.edges[edge]))
        out_position +=
            tangent.cross(nav_up) * (static_cast<float>(lanes->lanes[0] + 1) * static_cast<float>(lanes->lane_width) +
                                     static_cast<float>(lanes->first_lane_offset));
    out_rotation.set_cartes(tangent);
}

bool route_navigation_t::edge_curve_point_road(const int32_t edge, const vec3_t& point, const vec3_t& heading) const
{
    if (edge < 0 || !map_.edges.valid(edge))
        return false;
    const map_edge_t& record = map_.edges[edge];
    // Edges other than roads and city roads always answer true.
    if (record.kind != map_edge_road && record.kind != map_edge_city_road)
        return true;
    vec3_t p0, t0, p1, t1;
    if (!edge_curve(edge, p0, t0, p1, t1) || !(record.length > 0.0f))
        return false;
    // The side of the road is judged at the curve's point nearest the truck: the distance from the
    // edge's start taken as the way along it puts that point behind the truck on a bend, and on a
    // sharp one across the middle, so that a truck on its own lane seemed to drive against the traffic.
    const float t = nearest_parameter(p0, t0, p1, t1, point);
    vec3_t q;
    vec3_t tangent;
    smooth_curve(p0, t0, p1, t1, t, q, &tangent);
    const float s = tangent.dot(heading);
    // c's sign tells which side of the curve at q the point lies on, and s tells whether the
    // heading goes with the curve. The answer is s > 0 when c is not positive and s <= 0
    // otherwise.
    const float c = tangent.z * (point.x - q.x) + tangent.y * (point.y - q.y) - tangent.x * (point.z - q.z);
    return c <= 0.0f ? s > 0.0f : s <= 0.0f;
}

bool route_navigation_t::is_city_road(const int32_t edge) const
{
    return map_.edges.valid(edge) && map_.edges[edge].kind == map_edge_city_road;
}

bool route_navigation_t::edge_side_type_3_4(const int32_t edge) const
{
    if (!map_.edges.valid(edge))
        return false;
    for (const map_edge_side_t& side : map_.edges[edge].sides) {
        if (side.railing == 3 || side.railing == 4)
            return true;
    }
    return false;
}

bool route_navigation_t::edge_side_type_7_9(const int32_t edge) const
{
    if (!map_.edges.valid(edge))
        return false;
    for (const map_edge_side_t& side : map_.edges[edge].sides) {
        if (side.railing >= 7 && side.railing <= 9)
            return true;
    }
    return false;
}
