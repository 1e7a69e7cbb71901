#include <algorithm>
#include <cmath>

#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/game_settings.h"
#include "physics/cd_geo_box.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/traffic/traffic_spawner.h"

namespace {

// Paint of a car when the world has no car colours: opaque white.
constexpr uint32_t no_colour_table = 0xFFFFFFFFu;
// The model number the truck in slot 0 carries.
constexpr uint8_t ai_truck_model = 3;
// Where a car enters its spawn edge, in centimetres from the edge's start.
constexpr float spawn_offset = 600.0f;
// Squared spawn distances from the viewer: not beyond 480 m, not within 200 m (about 46 m during the
// start burst, so the first cars appear around the player).
constexpr float spawn_far = 2.304e9f;
constexpr float spawn_near = 4e8f;
constexpr float spawn_near_burst = 2.16e7f;
// Spacing term of a single-lane direction, and the scale of the spacing.
constexpr float single_lane_spacing = 25.0f;
constexpr float spacing_scale = 2.5e7f;
// Spacing term the spawn passes for a road of several lanes: at full density about 158 m between
// cars of one lane (250 m on a single lane).
constexpr float multi_lane_spacing = 10.0f;
// Models of a lower speed class keep to the last lane.
constexpr uint8_t slow_speed_class = 20;

int32_t random_below(size_t count)
{
    return std::min(static_cast<int32_t>(api::sys_rand() * static_cast<float>(count)), static_cast<int32_t>(count) - 1);
}

}  // namespace

bool traffic_spawner_t::spawn_car()
{
    traffic_slots_t& slots = traffic_.slots();
    const std::vector<traffic_road_t>& roads = traffic_.lanes().roads();
    if (slots.free_slots().empty())
        return true;
    if (roads.empty() || !slots.is_open())
        return false;
    const int32_t road_slot = random_below(roads.size());
    const traffic_road_t& road = roads[static_cast<size_t>(road_slot)];
    if (road.first_edge() == -1 || road.pending_removal)
        return false;
    const int32_t edge = road.edges[static_cast<size_t>(random_below(road.edges.size()))];
    uint8_t model = 0;
    if (!choose_car_model(edge, model))
        return false;
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    game_ctrl_e* const ctrl = controller.get();
    if (!ctrl || !ctrl->edges.valid(edge))
        return false;
    const int32_t lane_count = ctrl->navigation().road_def_word(edge, true);
    if (lane_count <= 0)
        return false;
    const bool slow = traffic_.catalogue().find(model) && traffic_.catalogue().find(model)->speed < slow_speed_class;
    const int32_t lane =
        slow ? lane_count : static_cast<int32_t>(std::floor(api::sys_rand() * static_cast<float>(lane_count) + 1.0f));
    const int32_t car = slots.next_free();
    traffic_car_t& c = slots.car(car);
    c = traffic_car_t{};
    c.model = model;
    const float length = ctrl->edges[edge].length;
    const float fraction = length > spawn_offset ? spawn_offset / length : 0.0f;
    if (!ctrl->navigation().enter_edge(c.route, edge, true, 0.0f, static_cast<float>(lane), fraction, 0.0f))
        return false;
    const float spacing = lane_count == 1 ? single_lane_spacing : multi_lane_spacing;
    if (!spawn_point_ok(c.route.position, lane, 1, spacing))
        return false;
    slots.take();
    c.road_slot = road_slot;
    c.state = 1;
    c.decision_stamp = traffic_.frame().clock();
    c.entry_edge = edge;
    if (!place_car(car, lane, 1)) {
        traffic_.release_car(car, false);
        return false;
    }
    c.route.speed = static_cast<float>(c.cruise_speed);
    return true;
}

bool traffic_spawner_t::spawn_point_ok(const vec3_t& position, const int32_t lane, const int32_t direction,
                                       const float spacing) const
{
    const float density = game_traffic_density();
    if (density < 0.01f)
        return false;
    const float d2 = (position - traffic_.frame().viewer()).length_sq();
    if (d2 >= spawn_far || d2 < (start_burst_ ? spawn_near_burst : spawn_near))
        return false;
    const float limit = ((1.0f - density) * 200.0f + spacing) * spacing_scale;
    for (const int32_t other : traffic_.slots().spawned()) {
        const traffic_car_t& o = traffic_.slots().car(other);
        if (std::lround(o.route.lane) == lane && o.direction == direction &&
            (o.route.position - position).length_sq() <= limit)
            return false;
    }
    return true;
}

bool traffic_spawner_t::choose_car_model(const int32_t edge, uint8_t& model) const
{
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    const bool city = controller.get() && controller.get()->navigation().is_city_road(edge);
    return traffic_.catalogue().choose(city, traffic_.frame().dark(), model);
}

bool traffic_spawner_t::place_car(const int32_t car, const int32_t lane, const int32_t direction)
{
    traffic_car_t& c = traffic_.slots().car(car);
    if (c.road_slot < 0 || c.road_slot >= static_cast<int32_t>(traffic_.lanes().roads().size()) ||
        !traffic_road_t::has_list(direction, lane))
        return false;
    // The AI truck follows its driver's route (the controller filled it when it placed the truck); its
    // model number is kept apart from the catalogue's cars, and every catalogue look-up checks it.
    c.route.route = car == 0 ? &traffic_.ai_truck().route() : nullptr;
    if (car == 0)
        c.model = ai_truck_model;
    traffic_.driving().pick_cruise_speed(car);
    c.held_semaphore = -1;
    traffic_.unload_car_model(car);
    c.status = 0;
    c.left_blinker = c.right_blinker = 0;
    c.lights = traffic_.frame().dark() ? 1 : 0;
    c.horn_bits = 0;
    // Without a colour table the car is white, not the colour of the car the slot held before.
    c.colour = no_colour_table;
    if (const game_bridge_t* const bridge = traffic_.bridge(); bridge && bridge->colour_count() > 0) {
        const auto top = static_cast<float>(bridge->colour_count() - 1);
        c.colour = bridge->colour(static_cast<uint32_t>(std::lround(api::sys_rand() * top)));
    }
    c.horn_clock = api::sys_rand();
    c.route_flags = 0;
    c.siren_bits = 0;
    c.lane_change_time = static_cast<float>(traffic_.frame().clock());
    c.motor_channel = -1;

    if (!traffic_.lanes().insert_into_lane(car, c.road_slot, lane, direction))
        return false;
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    c.next_semaphore = controller.get() ? controller.get()->navigation().get_prefab_curve(c.route) : -1;
    return true;
}

void traffic_spawner_t::step(const float dt)
{
    if (start_burst_) {
        start_burst_timer_ += dt;
        if (start_burst_timer_ > start_burst_seconds)
            start_burst_ = false;
    }
    const float interval = day_spawn_interval * (traffic_.frame().dark() ? night_spawn_factor : 1.0f);
    if ((start_burst_ || spawn_timer_ > interval) && spawn_car())
        spawn_timer_ = 0.0f;
    spawn_timer_ += dt;
}

void traffic_spawner_t::restart_burst()
{
    start_burst_ = true;
    start_burst_timer_ = 0.0f;
}
