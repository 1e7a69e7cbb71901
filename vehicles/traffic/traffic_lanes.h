#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vehicles/traffic/traffic_road.h"
#include "vehicles/traffic/traffic_slots.h"

class traffic_e;
struct route_cursor_t;

// The roads the traffic may place cars on, as the game controller registers them, with their lane
// lists: each lane of each direction holds its cars front to back, linked through the cars' leader and
// follower. The frame's car pass walks these lists; cars join a list where they enter a road, spawn
// into one or change lanes.
class traffic_lanes_t {
public:
    // The lanes of `traffic`, whose cars are those of `slots`.
    traffic_lanes_t(traffic_e& traffic, traffic_slots_t& slots) : traffic_(traffic), slots_(slots) {}
    traffic_lanes_t(const traffic_lanes_t&) = delete;
    traffic_lanes_t& operator=(const traffic_lanes_t&) = delete;

    // No roads (the traffic loads or frees its resources).
    void open();
    void close() { roads_.clear(); }
    // Empties every lane list (the traffic is reset).
    void clear_lanes();
    // The crossings' lights of the registered roads are let go of (the world is going).
    void detach_lights();

    const std::vector<traffic_road_t>& roads() const { return roads_; }
    // Registration by the game controller: the road `id` holds `edge` (a prefab's group of curves
    // from `first_curve` when `prefab_group`); a road no registration holds any more waits for the road
    // step to remove it.
    void register_road(int32_t id, int32_t edge, int32_t prefab_group, int32_t first_curve);
    void unregister_road(int32_t id, int32_t edge);
    // The one-second road step: removes one pending road whose lanes are empty.
    void purge_road_step();

    // Appends the car of `cursor` to lane `lane`, direction `direction` of the road with id `road_id`; a
    // road the traffic has not registered releases the car.
    void link(route_cursor_t& cursor, int32_t road_id, int32_t lane, int32_t direction);
    // Takes the car of `cursor` out of its lane list; false (the car waits) unless it is the first car.
    bool unlink_first(route_cursor_t& cursor);
    // Takes a car out of any place of its lane list.
    void unlink_car(int32_t car);
    // Links a car into lane `lane`, `direction` of road `road_slot`: among the cars of its edge by the
    // distance along it, else at the rear; false (the traffic is reset) when the list loops.
    bool insert_into_lane(int32_t car, int32_t road_slot, int32_t lane, int32_t direction);
    // From `start` on, the first car on `edge_before` (`out_after` false: the place is in front of it),
    // or the last of the cars on `edge_after` (`out_after` true); -1 when the list ends first.
    int32_t find_lane_slot(int32_t edge_before, int32_t edge_after, int32_t start, bool& out_after) const;
    // Moves a car into another lane list of its road and direction.
    void move_to_lane(int32_t car, int32_t lane);
    // Lane changes to lane - 1 and lane + 1, when the edge is long enough and the lane has room.
    void change_lane_down(int32_t car);
    void change_lane_up(int32_t car);
    // Whether `lane` of the car's road has no car within 120 m of it.
    bool lane_has_room(int32_t car, int32_t lane) const;
    // Whether the car's road has more than one lane in its direction.
    bool road_has_lanes(const traffic_car_t& car) const;

    // The car pass: every lane list that holds a car, road by road, each car handed to `step_car`,
    // which answers false when it removed the car (the walk of its list ends).
    template <typename step_t> void walk(step_t&& step_car)
    {
        for (size_t road = 0; road < roads_.size(); ++road)
            walk_road(road, step_car);
    }

private:
    // What find_place_outwards answers when no road edge is left on either side.
    static constexpr int32_t disconnected = -2;

    // The lists of one road in turn, each list's front read as its turn comes (a car an earlier list
    // hands on to a later one is walked there), skipping the lists that hold no car.
    template <typename step_t> void walk_road(size_t road, step_t& step_car)
    {
        constexpr int lists = traffic_road_t::lanes * traffic_road_t::directions;
        for (int list = 0; list < lists; ++list) {
            const unsigned later = static_cast<unsigned>(roads_[road].lists_in_use) >> list;
            if (later == 0)
                return;
            list += std::countr_zero(later);
            int32_t car = roads_[road].first_car[list % traffic_road_t::directions][list / traffic_road_t::directions];
            // A list can hold each car once; more steps than cars means its links loop.
            for (int32_t visits = 0; car != -1 && visits < slots_.capacity(); ++visits) {
                const int32_t next = slots_.car(car).follower;
                if (!step_car(car) || next == car)
                    break;
                car = next;
            }
        }
    }
    // The car of `car`'s lane list (from `first`) nearest along the roads around the car's edge; -1
    // without a controller to ask.
    int32_t find_place_outwards(int32_t car, int32_t first, bool& out_after) const;
    // A lane change by `step` (-1 or +1), and the speed it raises the car to.
    void change_lane(int32_t car, int32_t step, float pace);

    traffic_e& traffic_;
    traffic_slots_t& slots_;
    std::vector<traffic_road_t> roads_;
    // Where the next one-second road step continues.
    int32_t road_cursor_ = 0;
};
