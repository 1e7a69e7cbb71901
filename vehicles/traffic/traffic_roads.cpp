/*
 * Keeps the traffic's road records in step with the controller's registrations and removes unused
 * ones gradually. Registering counts a use of the road and gathers its edges. Unregistering drops
 * a use and, at zero, marks the road pending. The one-second step finds one pending road per call
 * from road_cursor_ on, and erases it only when its lanes are empty, shifting the road_slot of
 * cars on later roads.
 */
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/traffic/traffic_lanes.h"

void traffic_lanes_t::register_road(const int32_t id, const int32_t edge, const int32_t prefab_group,
                                    const int32_t first_curve)
{
    if (!traffic_switched_on() || id < 0)
        return;
    for (traffic_road_t& road : roads_) {
        if (road.id != id)
            continue;
        // Registering again revives a road that was marked pending but not yet removed.
        road.pending_removal = 0;
        if (!road.has_edge(edge))
            road.edges.push_back(edge);
        // The latest registration's prefab fields overwrite the earlier ones.
        road.prefab_group = static_cast<uint8_t>(prefab_group);
        road.first_curve = first_curve;
        ++road.uses;
        return;
    }
    traffic_road_t road;
    road.id = id;
    road.uses = 1;
    road.edges.push_back(edge);
    road.prefab_group = static_cast<uint8_t>(prefab_group);
    road.first_curve = first_curve;
    road.clear_lanes();
    roads_.push_back(std::move(road));
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    // Crossing lights are attached only for the edge that creates a new road.
    if (controller.get())
        controller.get()->lights().attach(edge);
}

void traffic_lanes_t::unregister_road(const int32_t id, const int32_t edge)
{
    if (!traffic_switched_on() || id < 0)
        return;
    for (traffic_road_t& road : roads_) {
        if (road.id != id)
            continue;
        // An edge of -1 drops a use without removing an edge.
        if (edge != -1)
            std::erase(road.edges, edge);
        if (--road.uses <= 0) {
            // Clamped so extra unregistrations cannot push uses below zero.
            road.uses = 0;
            road.pending_removal = 1;
        }
        return;
    }
}

void traffic_lanes_t::purge_road_step()
{
    const auto count = static_cast<int32_t>(roads_.size());
    int32_t index = road_cursor_;
    while (index < count && !roads_[static_cast<size_t>(index)].pending_removal)
        ++index;
    // With no pending road from the cursor on, the next step starts again at 0.
    if (index >= count) {
        road_cursor_ = 0;
        return;
    }
    road_cursor_ = index + 1 < count ? index + 1 : 0;
    const traffic_road_t& road = roads_[static_cast<size_t>(index)];
    // A pending road that still has cars is passed over; the cursor has already moved on, so the
    // road is tried again after a full round.
    if (road.has_cars())
        return;
    // Cars on later roads keep pointing at their road when the records behind move up.
    for (traffic_car_t& car : slots_.cars())
        if (car.road_slot > index)
            --car.road_slot;
    if (road.first_edge() >= 0) {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        if (controller.get())
            controller.get()->lights().detach(road.first_edge());
    }
    roads_.erase(roads_.begin() + index);
    // Keeps the cursor on the same record: with 5 roads and index 2 removed, cursor 3 becomes 2,
    // the road that moved into index 2.
    if (road_cursor_ > index)
        --road_cursor_;
}
