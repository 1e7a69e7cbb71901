#include "vehicles/traffic/traffic_lanes.h"

#include <algorithm>

#include "common/engine_api.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/traffic/traffic.h"

namespace {

// Seconds the next lane decision comes sooner when a car enters a road.
constexpr double decision_advance = 3.0;
// Target speed above the cruise speed a car that enters a road aims at.
constexpr float entry_speed_margin = 1000.0f;

}  // namespace

void traffic_lanes_t::open()
{
    roads_.clear();
    roads_.reserve(256);
}

void traffic_lanes_t::clear_lanes()
{
    for (traffic_road_t& road : roads_)
        road.clear_lanes();
}

void traffic_lanes_t::detach_lights()
{
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    if (controller.get())
        for (const traffic_road_t& road : roads_)
            if (road.first_edge() >= 0)
                controller.get()->lights().detach(road.first_edge());
}

void traffic_lanes_t::link(route_cursor_t& cursor, const int32_t road_id, const int32_t lane, const int32_t direction)
{
    const int32_t car = slots_.car_of(cursor);
    if (car < 0)
        return;
    traffic_car_t& c = slots_.car(car);
    // The cursor has just entered a road or a prefab curve: the car drives by that curve's flags now
    // (blinkers, reserving from afar, joining, a truck dock).
    c.route_flags = cursor.prefab_curve_flags;
    c.decision_stamp -= decision_advance;
    c.status &= static_cast<uint8_t>(~traffic_car_t::status_queued);
    const auto road = std::ranges::find(roads_, road_id, &traffic_road_t::id);
    if (road == roads_.end()) {
        traffic_.release_car(car, true);
        return;
    }
    if (!traffic_road_t::has_list(direction, lane)) {
        // The lane lists hold eight lanes a direction; a car beyond them cannot be kept in order.
        api::error("<traffic_e> lane %d, direction %d of road %d has no lane list; the car is released", lane,
                   direction, road_id);
        traffic_.release_car(car, true);
        return;
    }
    int32_t& last = road->last_car[direction][lane];
    c.leader = last;
    c.follower = -1;
    if (last != -1)
        slots_.car(last).follower = car;
    else
        road->set_first_car(direction, lane, car);
    last = car;
    c.road_slot = static_cast<int32_t>(road - roads_.begin());
    c.direction = direction;
    c.route.lane = static_cast<float>(lane);
    {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        c.next_semaphore = controller.get() ? controller.get()->navigation().get_prefab_curve(cursor) : -1;
    }
    ++road->car_count;
    c.right_blinker = (c.route_flags & 8) ? 1 : 0;
    c.left_blinker = !(c.route_flags & 8) && (c.route_flags & 16) ? 1 : 0;
    c.target_speed = static_cast<float>(c.cruise_speed) + entry_speed_margin;
    traffic_.driving().pick_cruise_speed(car);
}

bool traffic_lanes_t::unlink_first(route_cursor_t& cursor)
{
    const int32_t car = slots_.car_of(cursor);
    if (car < 0)
        return true;
    traffic_car_t& c = slots_.car(car);
    const auto lane = static_cast<int32_t>(c.route.lane);
    if (c.road_slot < 0 || c.road_slot >= static_cast<int32_t>(roads_.size()) ||
        !traffic_road_t::has_list(c.direction, lane))
        return false;
    traffic_road_t& road = roads_[static_cast<size_t>(c.road_slot)];
    if (road.first_car[c.direction][lane] != car)
        return false;
    road.set_first_car(c.direction, lane, c.follower);
    if (c.follower != -1)
        slots_.car(c.follower).leader = -1;
    if (road.last_car[c.direction][lane] == car)
        road.last_car[c.direction][lane] = -1;
    if (road.car_count > 0)
        --road.car_count;
    c.leader = c.follower = -1;
    c.road_slot = -1;
    return true;
}

void traffic_lanes_t::unlink_car(const int32_t car)
{
    traffic_car_t& c = slots_.car(car);
    slots_.drop_knocked(car);
    const auto lane = static_cast<int32_t>(c.route.lane);
    if (c.road_slot >= 0 && c.road_slot < static_cast<int32_t>(roads_.size()) &&
        traffic_road_t::has_list(c.direction, lane)) {
        traffic_road_t& road = roads_[static_cast<size_t>(c.road_slot)];
        if (road.first_car[c.direction][lane] == car)
            road.set_first_car(c.direction, lane, c.follower);
        if (road.last_car[c.direction][lane] == car)
            road.last_car[c.direction][lane] = c.leader;
        if (road.car_count > 0)
            --road.car_count;
    }
    if (c.leader != -1)
        slots_.car(c.leader).follower = c.follower;
    if (c.follower != -1)
        slots_.car(c.follower).leader = c.leader;
    c.leader = c.follower = -1;
    c.road_slot = -1;
}

bool traffic_lanes_t::insert_into_lane(const int32_t car, const int32_t road_slot, const int32_t lane,
                                       const int32_t direction)
{
    traffic_car_t& c = slots_.car(car);
    if (road_slot < 0 || road_slot >= static_cast<int32_t>(roads_.size()) || !traffic_road_t::has_list(direction, lane))
        return false;
    traffic_road_t& road = roads_[static_cast<size_t>(road_slot)];
    const int32_t first = road.first_car[direction][lane];
    int32_t& last = road.last_car[direction][lane];
    // The place among the cars on the same edge: in front of the first one that is not further along,
    // else behind the last of them; with none on its edge, next to the nearest car found on the edges
    // around it (without a controller to ask, at the rear of the list).
    int32_t ahead_of = -1;
    int32_t behind = -1;
    int32_t visits = 0;
    for (int32_t other = first; other != -1; other = slots_.car(other).follower) {
        if (++visits > traffic_e::car_capacity) {
            error("Unconsistent map - cycle detected!!");
            traffic_.reset();
            return false;
        }
        const traffic_car_t& o = slots_.car(other);
        if (o.route.edge != c.route.edge)
            continue;
        if (o.route.distance <= c.route.distance) {
            ahead_of = other;
            break;
        }
        behind = other;
    }
    if (ahead_of == -1 && behind == -1 && first != -1) {
        bool after = false;
        const int32_t found = find_place_outwards(car, first, after);
        if (found == disconnected) {
            error("Unconsistent map - edge disconnection detected!! - traffic will not work!");
            traffic_.reset();
            return false;
        }
        if (found >= 0 && after)
            behind = found;
        else if (found >= 0)
            ahead_of = found;
    }
    if (ahead_of != -1) {
        c.leader = slots_.car(ahead_of).leader;
        c.follower = ahead_of;
    } else {
        c.leader = behind != -1 ? behind : last;
        c.follower = c.leader != -1 ? slots_.car(c.leader).follower : -1;
    }
    if (c.leader != -1)
        slots_.car(c.leader).follower = car;
    else
        road.set_first_car(direction, lane, car);
    if (c.follower != -1)
        slots_.car(c.follower).leader = car;
    else
        last = car;
    c.road_slot = road_slot;
    c.direction = direction;
    c.route.lane = static_cast<float>(lane);
    ++road.car_count;
    return true;
}

int32_t traffic_lanes_t::find_lane_slot(const int32_t edge_before, const int32_t edge_after, const int32_t start,
                                        bool& out_after) const
{
    int32_t visits = 0;
    for (int32_t other = start; other != -1 && visits < traffic_e::car_capacity; ++visits) {
        const traffic_car_t& o = slots_.car(other);
        if (edge_before != -1 && o.route.edge == edge_before) {
            out_after = false;
            return other;
        }
        if (edge_after != -1 && o.route.edge == edge_after) {
            int32_t last_on_edge = other;
            while (slots_.car(last_on_edge).follower != -1 && visits++ < traffic_e::car_capacity &&
                   slots_.car(slots_.car(last_on_edge).follower).route.edge == edge_after)
                last_on_edge = slots_.car(last_on_edge).follower;
            out_after = true;
            return last_on_edge;
        }
        other = o.follower;
    }
    return -1;
}

int32_t traffic_lanes_t::find_place_outwards(const int32_t car, const int32_t first, bool& out_after) const
{
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    const game_ctrl_e* const ctrl = controller.get();
    const traffic_car_t& c = slots_.car(car);
    if (!ctrl || !ctrl->edges.valid(c.route.edge))
        return -1;
    // One step outwards from `edge` through its end `node`: false when no City Road or Road follows.
    const auto step_out = [ctrl](int32_t& edge, int32_t& node) {
        if (!ctrl->nodes.valid(node))
            return false;
        const map_node_t& through = ctrl->nodes[node];
        const int32_t next = through.links[0] == edge ? through.links[1] : through.links[0];
        if (!ctrl->edges.valid(next) || ctrl->edges[next].kind >= map_edge_fork)
            return false;
        const map_edge_t& record = ctrl->edges[next];
        node = record.nodes[0] == node ? record.nodes[1] : record.nodes[0];
        edge = next;
        return true;
    };
    const map_edge_t& own = ctrl->edges[c.route.edge];
    const bool forward = (c.route.flags & route_forward) != 0;
    int32_t ahead_edge = c.route.edge;
    int32_t ahead_node = own.nodes[forward ? 1 : 0];
    int32_t behind_edge = c.route.edge;
    int32_t behind_node = own.nodes[forward ? 0 : 1];
    bool ahead_open = true;
    bool behind_open = true;
    // A ring of roads would lead the search round for ever: no more steps than the map has edges.
    for (int32_t steps = 0; steps < ctrl->edges.count && (ahead_open || behind_open); ++steps) {
        ahead_open = ahead_open && step_out(ahead_edge, ahead_node);
        behind_open = behind_open && step_out(behind_edge, behind_node);
        // The list runs front to back: the new car goes in front of the first car found behind it, or
        // behind the last car of the edge ahead of it.
        const int32_t found =
            find_lane_slot(behind_open ? behind_edge : -1, ahead_open ? ahead_edge : -1, first, out_after);
        if (found != -1)
            return found;
    }
    return disconnected;
}

void traffic_lanes_t::move_to_lane(const int32_t car, const int32_t lane)
{
    const traffic_car_t& c = slots_.car(car);
    const int32_t road_slot = c.road_slot;
    const int32_t direction = c.direction;
    unlink_car(car);
    insert_into_lane(car, road_slot, lane, direction);
}

bool traffic_lanes_t::road_has_lanes(const traffic_car_t& c) const
{
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    return controller.get() && controller.get()->navigation().road_def_word(c.route.edge, c.direction == 1) > 1;
}
