/*
 * Carries out a car's lane change on its road. change_lane checks that enough of the edge remains,
 * and lane_has_room checks the target lane. Only then does the car give back its semaphore, move
 * into the new lane's list and start a curve to it.
 */
#include <algorithm>

#include "road/controller/game_ctrl.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/traffic/traffic_lanes.h"

namespace {

// A lane change needs this much of its edge ahead (twice the speed, at least 10 m).
constexpr float least_change_speed = 1000.0f;
// Squared distances: the player's front point, and any car of the target lane, block a change.
constexpr float player_room = 1e6f;
constexpr float lane_room = 1.44e8f;
// A faster overtaking pace than the player's truck.
constexpr float overtake_pace = 1.3f;

}  // namespace

// Refuses forks and anything above them, any case without a controller, and a car within 1000
// units of the player's front point (1e6 is 1000 squared).
bool traffic_lanes_t::lane_has_room(const int32_t car, const int32_t lane) const
{
    const traffic_car_t& c = slots_.car(car);
    {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        if (!controller.get() || !controller.get()->edges.valid(c.route.edge) ||
            controller.get()->edges[c.route.edge].kind >= map_edge_fork)
            return false;
    }
    if ((traffic_.frame().player_point(0) - c.route.position).length_sq() < player_room)
        return false;
    if (c.road_slot < 0 || c.road_slot >= static_cast<int32_t>(roads_.size()) || lane < 0 ||
        lane >= traffic_road_t::lanes)
        return false;
    float previous = -1.0f;
    int32_t visits = 0;
    // Walks the target lane front to back; any car within 12000 units refuses. The visit cap stops
    // a cyclic list.
    for (int32_t other = roads_[static_cast<size_t>(c.road_slot)].first_car[c.direction][lane];
         other != -1 && visits < traffic_e::car_capacity; other = slots_.car(other).follower, ++visits) {
        const float d = (slots_.car(other).route.position - c.route.position).length_sq();
        if (d < lane_room)
            return false;
        // Once distances start growing, the cars further down the list are drawn as moving away,
        // so the walk stops there.
        if (previous >= 0.0f && d > previous)
            return true;
        previous = d;
    }
    return true;
}

void traffic_lanes_t::change_lane(const int32_t car, const int32_t step, const float pace)
{
    traffic_car_t& c = slots_.car(car);
    const float speed = std::max(c.route.speed, least_change_speed);
    const float reach = std::max(2.0f * speed, least_change_speed);
    // Example: an edge of 10000 (inv_length 1e-4), distance 7000 and speed 1500 give reach 3000,
    // so the sum is exactly 1.0 and the change goes ahead.
    if ((reach + c.route.distance) * c.route.inv_length > 1.0f)
        return;
    const auto lane = static_cast<int32_t>(c.route.lane);
    // A step down is made only from lane 2 upwards. In lane 1 the car keeps its lane but still
    // gets the speed and the stamp below.
    if (step > 0 || lane > 1) {
        const int32_t target = lane + step;
        if (!lane_has_room(car, target))
            return;
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        if (controller.get())
            traffic_.driving().give_back_semaphore(c);
        move_to_lane(car, target);
        if (controller.get()) {
            controller.get()->navigation().start_curve(c.route, static_cast<float>(target));
            c.next_semaphore = controller.get()->navigation().get_prefab_curve(c.route);
        }
    }
    // Raises the speed but never lowers it.
    c.route.speed = std::max(c.route.speed, pace);
    c.lane_change_time = static_cast<float>(traffic_.frame().clock());
}

void traffic_lanes_t::change_lane_down(const int32_t car) { change_lane(car, -1, traffic_.frame().player_speed()); }

void traffic_lanes_t::change_lane_up(const int32_t car)
{
    // Overtaking aims at 1.3 times the player's speed.
    change_lane(car, +1, traffic_.frame().player_speed() * overtake_pace);
}
