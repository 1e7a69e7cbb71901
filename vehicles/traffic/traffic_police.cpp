// The player's offences as the traffic counts them, and the police it sends: a pursuit for an offence,
// now and then a police post by the road.
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/game_settings.h"
#include "common/world_services.h"
#include "engine/entity_proc.h"
#include "road/controller/game_ctrl.h"
#include "road/network/map_edge.h"
#include "vehicles/traffic/car_police.h"
#include "vehicles/links/police_player.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/traffic/traffic_police.h"
#include "vehicles/links/traffic_player.h"

namespace {

// The police truck's entity block.
constexpr const char* police_script = "/scripts/game/police.esc";
// Seconds since the last ticket after which driving without headlights at night is punished again.
constexpr float lights_offence_pause = 300.0f;
// Chance per frame that a police post is looked for, and how far above the road it is placed.
constexpr float police_post_chance = 0.99f;
constexpr float police_post_lift = 200.0f;

}  // namespace

void traffic_police_t::direct_ticket(const int32_t code, const int32_t value)
{
    const held_part_t<traffic_player_t> player(traffic_.avatar());
    if (player.get())
        player.get()->show_ticket(code, value);
    // The hit count starts over with every ticket, so hits before a ticket never add up toward the
    // police afterwards.
    offences_.forget_hits();
}

void traffic_police_t::punish(const int32_t code, const int32_t value, const bool police_truck)
{
    if (police_truck) {
        call_police(code, value);
        offences_.forget_hits();
    } else {
        direct_ticket(code, value);
    }
}

void traffic_police_t::report_offence(const int32_t code, const int32_t value)
{
    // An offence reported while another is pending is dropped entirely, not queued.
    if (!traffic_switched_on() || offences_.pending() != -1)
        return;
    // From detail level 1 up the police truck punishes; below that only a ticket is shown.
    const bool police_truck = game_detail_level() >= 1;
    switch (code) {
    case offence_hit_car: {
        if (!traffic_.slots().valid(value))
            return;
        traffic_car_t& car = traffic_.slots().car(value);
        // Model 0 is the police car of the traffic.
        if (car.model == 0) {
            // The police car of the traffic was hit: the ticket at once.
            direct_ticket(offence_hit_car, -1);
            car.siren_bits |= 1;
            traffic_.stop_smoke();
        }
        // The hit still counts after the immediate ticket, and because direct_ticket forgot the
        // earlier hits, this car becomes hit number one. Example: two cars hit, then the police
        // car, leaves the count at 1.
        if (offences_.count_hit(value))
            punish(code, -1, police_truck);
        return;
    }
    case offence_no_lights: {
        const held_part_t<police_player_t> player(traffic_.avatar());
        // No lights is ignored until the player's offence clock passes 300 s.
        if (!player.get() || player.get()->offence_clock() <= lights_offence_pause)
            return;
        // Punished like driving the wrong way, with no value.
        [[fallthrough]];
    }
    case offence_wrong_way:
        punish(code, -1, police_truck);
        return;
    case offence_weigh_station:
        // Only the weigh station passes its value (the fine) on.
        punish(code, value, police_truck);
        return;
    default:
        return;
    }
}

car_police_e* traffic_police_t::bring_police()
{
    // The police block is instantiated only when the traffic's process offers world services.
    auto* const world = dynamic_cast<world_services_t*>(traffic_.process());
    entity_t* const root = world ? world->instantiate_block(police_script) : nullptr;
    // A block the bridge did not register is not handed back, so no pursuit starts on a police
    // truck the bridge does not know.
    if (!root || !traffic_.bridge()->register_police(root->handle()))
        return nullptr;
    return dynamic_cast<car_police_e*>(root);
}

void traffic_police_t::call_police(const int32_t code, const int32_t value)
{
    // Pending is set before the bridge is checked, so even without a bridge the offence stays
    // pending and later reports are dropped.
    offences_.set_pending(code);
    game_bridge_t* const bridge = traffic_.bridge();
    if (!bridge)
        return;
    if (bridge->has_police()) {
        // The offence stays pending whether or not the police truck takes it up: a police car of the
        // traffic that meets the player settles it.
        const held_part_t<car_police_e> police(bridge->police());
        if (police.get())
            police.get()->note_offence(code, value);
        return;
    }
    // With no police in the world, a new truck is brought and begins the pursuit itself.
    if (car_police_e* const police = bring_police())
        police->begin_pursuit(code, -1, false, value);
}

void traffic_police_t::spawn_police(const vec3_t& position, const quat_t& rotation, const bool must_see)
{
    game_bridge_t* const bridge = traffic_.bridge();
    // At most one police at a time: a post is never placed while one exists.
    if (!bridge || bridge->has_police())
        return;
    if (car_police_e* const police = bring_police())
        police->set_pose(position, rotation, must_see);
}

void traffic_police_t::cancel_offence()
{
    offences_.settle();
    const held_part_t<police_player_t> player(traffic_.avatar());
    if (player.get())
        player.get()->end_police();
}

void traffic_police_t::police_chance()
{
    game_bridge_t* const bridge = traffic_.bridge();
    const std::vector<traffic_road_t>& roads = traffic_.lanes().roads();
    // Goes on only when sys_rand() comes out above 0.99, police trucks are allowed, no police
    // exists and some road is registered.
    if (!bridge || bridge->has_police() || game_detail_level() < 1 || roads.empty() ||
        api::sys_rand() <= police_post_chance)
        return;
    // Scales a random value to an index and clamps it to count - 1, so a value of exactly count
    // still stays in range.
    const auto pick = [](size_t count) {
        return std::min(static_cast<size_t>(api::sys_rand() * static_cast<float>(count)), count - 1);
    };
    const traffic_road_t& road = roads[pick(roads.size())];
    // A road without edges is skipped, which also keeps pick from being called with count 0.
    if (road.first_edge() < 0)
        return;
    const int32_t edge = road.edges[pick(road.edges.size())];
    vec3_t position;
    quat_t rotation;
    bool must_see = false;
    {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        game_ctrl_e* const ctrl = controller.get();
        // Only a valid Road edge qualifies, and edges for which edge_side_type_3_4 answers true
        // are skipped.
        if (!ctrl || !ctrl->edges.valid(edge) || ctrl->edges[edge].kind != map_edge_road ||
            ctrl->navigation().edge_side_type_3_4(edge))
            return;
        must_see = ctrl->navigation().edge_side_type_7_9(edge);
        ctrl->navigation().edge_curve_point(edge, position, rotation);
    }
    // The post is raised 200 units above the curve point.
    position.y += police_post_lift;
    const vec3_t away = position - traffic_.frame().viewer();
    // Both sides are squared; only points farther than police_post_distance from the viewer get a
    // post.
    if (away.dot(away) > police_post_distance)
        spawn_police(position, rotation, must_see);
}

void traffic_police_t::give_ticket(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    // Only a model 0 car outside slot 0 gives tickets.
    if (c.model != 0 || car == 0)
        return;
    traffic_.stop_smoke();
    const held_part_t<traffic_player_t> player(traffic_.avatar());
    if (player.get())
        player.get()->show_ticket(offences_.pending(), -1);
    c.siren_bits |= 1;
    // Settling clears the pending offence, so the next report is taken again.
    offences_.settle();
}
