/*
 * Puts the economy's AI truck onto the roads as traffic slot 0, builds its look from accessory
 * files, drives its slot along the driver's route and draws it. spawn fills slot 0, links the
 * truck into a lane, attaches a trailer entity and calls build; drive and move_off_lanes run each
 * frame while the truck is present; leave or close end it. The model parts, wheel models, horn and
 * trailer handle are held in truck_, and free_build or leave release them. Accessories that refer
 * to the cabin only work when the cabin was read before them in the build order.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/game_settings.h"
#include "engine/def_obj.h"
#include "engine/eblock.h"
#include "engine/entity_proc.h"
#include "engine/gfx_render.h"
#include "engine/psm.h"
#include "engine/snd.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/body/make_files.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/traffic/traffic_ai_truck.h"
#include "vehicles/links/traffic_player.h"
#include "vehicles/body/vehicle_flares.h"
#include "vehicles/links/vehicle_links.h"

namespace {

// The truck stands this fast where it enters its edge, at this share of the edge's length (centimetres
// from its start, as the traffic's own cars).
constexpr float entry_speed = 200.0f;
constexpr float entry_offset = 600.0f;
// A truck is only shown where the player cannot see it appear: farther than about 346 m (squared).
constexpr float hidden_distance = 1.2e9f;
// Seconds after the spawn before the driver calls in on the CB radio.
constexpr float call_in_seconds = 5.0f;
// The trailer enters this far above the truck's road point.
constexpr float trailer_lift = 200.0f;
// The horn: a positional one-shot sound of the traffic's tag.
constexpr uint32_t truck_horn_kind = 1;
constexpr int horn_tag = 10;
// The truck is drawn this far above its road point, less its ride height.
constexpr float draw_lift = 115.0f;
// The ride height adds this to the wheel size and the front wheel's height.
constexpr float ride_margin = 62.0f;
// Off the lanes, the truck leaves the traffic past this share of an edge it did not enter on.
constexpr float off_lanes_leave_share = 0.6f;

// A name of a build order: copied when it ends within its field, else reported and left empty.
bool order_name(char (&out)[ai_truck_t::accessory_name_size], const char* field)
{
    // The search stops at the field's size, so a name that fills the whole field with no
    // terminator is rejected rather than read past its end.
    const void* const end = std::memchr(field, '\0', ai_truck_t::accessory_name_size);
    if (!end) {
        api::error("AI truck accessory name without an end; it is left out");
        out[0] = '\0';
        return false;
    }
    // The length counts the terminator as well, so out always ends with one; out has the same size
    // as the field, so the copy fits.
    std::memcpy(out, field, static_cast<size_t>(static_cast<const char*>(end) - field) + 1);
    return true;
}

}  // namespace

// Spawns only when no truck is present and the traffic is open; any failed check returns without
// placing the truck.
void traffic_ai_truck_t::spawn(const int32_t edge, const int32_t driver, const char* trailer_make,
                               const int32_t trailer_variant, const char* truck_make,
                               const char (*truck_accessories)[ai_truck_t::accessory_name_size],
                               const uint32_t paint_colour)
{
    const std::vector<traffic_road_t>& roads = traffic_.lanes().roads();
    if (truck_.present || roads.empty() || !traffic_.slots().is_open())
        return;
    // The first registered road that holds the edge gives the truck its road slot; a road about to
    // be removed is refused, as the spawner refuses it for ordinary cars.
    const auto road = std::ranges::find_if(roads, [edge](const traffic_road_t& r) { return r.has_edge(edge); });
    if (road == roads.end() || road->pending_removal)
        return;
    const auto road_slot = static_cast<int32_t>(road - roads.begin());
    int32_t next_edge = -1;
    // With no bridge the handle is empty, so there is no economy and next_edge stays -1.
    const held_part_t<traffic_economy_t> economy(traffic_.bridge() ? traffic_.bridge()->economy() : entity_handle_t{});
    if (economy.get())
        economy.get()->driver_next_node(driver, next_edge);
    truck_.driver = driver;
    truck_.paint_colour = paint_colour;

    // Slot 0 is reserved for the truck; the spawner's random cars are taken from the free slots
    // instead.
    traffic_car_t& c = traffic_.slots().car(0);
    bool forward = true;
    {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        game_ctrl_e* const ctrl = controller.get();
        // A road with no lanes in its definition is refused, the same test spawn_car makes.
        if (!ctrl || !ctrl->edges.valid(edge) || ctrl->navigation().road_def_word(edge, true) <= 0)
            return;
        c = traffic_car_t{};
        const float length = ctrl->edges[edge].length;
        const float fraction = length > entry_offset ? entry_offset / length : 0.0f;
        // forward is written by the call and later picks the lane list's direction (1 forward, 0
        // back); the truck's own route is filled here, and place_car later points slot 0 at it.
        ctrl->navigation().place_on_edge(c.route, edge, next_edge, entry_speed, fraction, &forward, driver,
                                         &truck_.route, 0.0f);
    }
    // Out of the player's sight, but not where the traffic would let it go again at once.
    const float viewer_square = (c.route.position - traffic_.frame().viewer()).length_sq();
    // The placement can land on another edge; then, or when the point is within sight (346 m or
    // less) or past the distance at which the traffic removes the truck, nothing is spawned.
    if (c.route.edge != edge || viewer_square <= hidden_distance ||
        viewer_square > traffic_e::ai_truck_removal_distance)
        return;

    truck_.present = true;
    truck_.player_charged = false;
    // The slot is counted as taken only after every placement test has passed.
    traffic_.slots().take_reserved();
    c.road_slot = road_slot;
    c.state = 1;
    c.decision_stamp = traffic_.frame().clock();
    c.entry_edge = edge;
    // The truck always goes into lane 1, whatever lane its route entered by.
    if (!traffic_.spawner().place_car(0, 1, forward ? 1 : 0)) {
        traffic_.release_car(0, false);
        return;
    }
    // Listed in lane 1, the truck drives there too (it entered the edge in the lane its route names).
    c.route.lane = 1.0f;
    {
        // Refreshes the lateral offset after the lane was forced to 1.
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        if (controller.get())
            controller.get()->navigation().update_lane_offset(c.route);
    }
    // The economy hears of the spawn only after the truck is linked into its lane.
    if (economy.get())
        economy.get()->set_driver_spawned(driver, true);

    // The trailer is a separate scripted entity, spawned 200 units above the truck's road point
    // with the truck's rotation.
    if (entity_proc_t* const world = traffic_.process()) {
        eblock_t* const block = world->eblock_from_name("/scripts/game/trailer.esc");
        if (block && world->init_eblock(block))
            if (auto* const trailer = dynamic_cast<car_trailor_e*>(block->root())) {
                trailer->attach_to_ai_truck(trailer_make, trailer_variant,
                                            c.route.position + vec3_t{0.0f, trailer_lift, 0.0f}, c.route.rotation);
                // The handle is stored only when add_use succeeds, so truck_.trailer holds one use
                // that leave or close gives back.
                if (trailer->handle().add_use())
                    truck_.trailer = trailer->handle();
            }
    }
    // Rebuilding frees the previous truck's models, wheels and horn first.
    build(truck_make, truck_accessories);
    message("The truck of driver %d drives in on edge %d", static_cast<int>(driver), static_cast<int>(edge));
    truck_.arrival_timer = 0.0f;
    // drive counts the call-in delay from this point.
    truck_.arrival_pending = true;
}

// Destroys the trailer even when the truck is no longer marked present, then tells the economy and
// the player that the truck is gone.
void traffic_ai_truck_t::leave()
{
    if (!truck_.trailer.is_null()) {
        if (auto* const trailer = dynamic_cast<car_trailor_e*>(truck_.trailer.resolve()))
            trailer->request_destroy();
        truck_.trailer.release();
        truck_.trailer = {};
    }
    // A second call finds present cleared and sends no second notice.
    if (!truck_.present)
        return;
    truck_.present = false;
    game_bridge_t* const bridge = traffic_.bridge();
    if (!bridge)
        return;
    {
        const held_part_t<traffic_economy_t> economy(bridge->economy());
        if (economy.get())
            economy.get()->set_driver_spawned(truck_.driver, false);
    }
    const held_part_t<traffic_player_t> player(bridge->avatar());
    if (player.get())
        player.get()->driver_truck_left();
}

// Marks the truck present with a trailer handle the caller supplies; no slot is placed and no
// model is built here.
void traffic_ai_truck_t::arrive(const entity_handle_t trailer)
{
    truck_.present = true;
    truck_.trailer = trailer;
    truck_.player_charged = false;
}

// A one-shot latch: true on the first call after spawn or arrive, false on every later call.
bool traffic_ai_truck_t::charge_player()
{
    if (truck_.player_charged)
        return false;
    truck_.player_charged = true;
    return true;
}

// Lets go of the trailer handle without destroying the trailer, and frees the build; the economy
// and the player are not told.
void traffic_ai_truck_t::close()
{
    if (!truck_.trailer.is_null())
        truck_.trailer.release();
    truck_.trailer = {};
    truck_.present = false;
    free_build();
}

// Once per frame while the truck is present: the call-in countdown, checking the route against the
// economy, lane changes and the horn's position.
void traffic_ai_truck_t::drive()
{
    if (!truck_.present || !traffic_.slots().is_open())
        return;
    traffic_car_t& c = traffic_.slots().car(0);
    const held_part_t<traffic_economy_t> economy(traffic_.bridge() ? traffic_.bridge()->economy() : entity_handle_t{});
    int32_t node = -1;
    if (economy.get())
        economy.get()->driver_route_node(truck_.driver, node);
    // The player is notified once, on the first frame after more than five seconds have passed.
    if (truck_.arrival_pending) {
        truck_.arrival_timer += traffic_.frame().time_step();
        if (truck_.arrival_timer > call_in_seconds) {
            truck_.arrival_pending = false;
            const held_part_t<traffic_player_t> player(traffic_.avatar());
            if (player.get())
                player.get()->driver_truck_arrived(truck_.driver);
        }
    }
    // The economy's node differing from the current edge means the truck has moved onto a new
    // edge; the route is then stepped, and the truck stays only when that edge is the driver's
    // next node.
    if (economy.get() && node != c.route.edge) {
        int32_t next = -1;
        economy.get()->driver_next_node(truck_.driver, next);
        economy.get()->driver_route_step(truck_.driver);
        if (next != c.route.edge) {
            // The truck turned off its driver's route: it leaves the traffic.
            if (c.has(traffic_car_t::status_body))
                traffic_.unload_car_model(0);
            traffic_.release_car(0, true);
            traffic_.lanes().unlink_car(0);
            truck_.driver = -1;
            return;
        }
    }
    // The lane the route leaves the edge by (counted from 0) decides which way the truck changes lanes.
    const int32_t exit_lane = c.route.route ? c.route.route->entries[0].lane : -1;
    // Route lanes count from 0 and traffic lanes from 1: an exit lane 1 wants traffic lane 2, so a
    // truck in lane 1 changes up by one lane in this frame.
    if (exit_lane != -1) {
        const auto wanted = static_cast<float>(exit_lane + 1);
        if (wanted > c.route.lane)
            traffic_.lanes().change_lane_up(0);
        else if (wanted < c.route.lane)
            traffic_.lanes().change_lane_down(0);
    }
    // The horn is a positional sound, so it is moved to the truck each frame.
    if (truck_.horn)
        api::snd_position(truck_.horn, &c.route.position.x);
}

// Moves the truck along its path while its route is flagged as off the lanes, until it leaves the
// traffic.
void traffic_ai_truck_t::move_off_lanes()
{
    if (!truck_.present || truck_.stepped || !traffic_.slots().is_open())
        return;
    traffic_car_t& c = traffic_.slots().car(0);
    if (!(c.route_flags & traffic_car_t::route_off_lanes))
        return;
    {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        if (controller.get())
            controller.get()->navigation().next_path_point(c.route, traffic_.frame().time_step());
    }
    // Off the lanes the truck is drawn by the traffic without a body; its trailer follows slot 0's pose.
    if (c.has(traffic_car_t::status_body))
        traffic_.unload_car_model(0);
    // The share is the distance driven over the edge's length: 700 of 1000 gives 0.7 and the truck
    // leaves; the truck also stays while it is on an edge numbered lower than the one it entered
    // on.
    if (c.route.distance * c.route.inv_length <= off_lanes_leave_share || c.entry_edge > c.route.edge)
        return;
    traffic_.release_car(0, true);
    // The truck's links to the cars ahead and behind are cleared as it leaves.
    c.leader = c.follower = -1;
    traffic_.slots().drop_knocked(0);
}

// Builds the truck's parts from the accessory names in order; the capacity check in
// read_truck_accessory is made against part_count, so it is reset here first.
void traffic_ai_truck_t::build(const char* make, const char (*accessories)[ai_truck_t::accessory_name_size])
{
    free_build();
    truck_.part_count = ai_truck_t::first_extra_part;
    // Without a make or an accessory list the truck keeps no parts at all.
    if (!make || !accessories)
        return;
    for (int i = 0; i < ai_truck_t::accessory_capacity; ++i) {
        char name[ai_truck_t::accessory_name_size];
        // Empty entries are skipped; names that run to the end of their field are reported and
        // skipped.
        if (accessories[i][0] && order_name(name, accessories[i]))
            read_truck_accessory(make, name);
    }
}

// Loads one model of an accessory folder and sets its shaders and lighting; null when the path
// cannot be built or the model fails to load.
psm_t* traffic_ai_truck_t::load_model(const char* make, const char* accessory, const char* model_name,
                                      const char* shader_list)
{
    char path[256];
    // The path takes the form /makes/truck/<make>/acc/<accessory>/<model>.
    if (!make_path(path, sizeof path, "/makes/truck/%s/acc/%s/%s", make, accessory, model_name))
        return nullptr;
    psm_t* const model = make_model_alloc(path);
    if (!model) {
        api::error("Unable to load model %s", path);
        return nullptr;
    }
    const make_folders_t folders("truck", make, accessory, false);
    make_set_shaders(model, shader_list, folders.list, folders.count, true);
    car_phys_e::light_model(model, traffic_.controller());
    return model;
}

c_item_t* traffic_ai_truck_t::load_flare(const char* make, const char* accessory, const char* name)
{
    const make_folders_t folders("truck", make, accessory, false);
    return load_vehicle_flare_shader(folders.list, folders.count, name);
}

// Reads one accessory's definition into a part slot, the wheels, the horn or the cabin's paint,
// depending on its type.
void traffic_ai_truck_t::read_truck_accessory(const char* make, const char* accessory)
{
    const accessory_desc_t desc("truck", make, accessory);
    if (!desc.keys())
        return;
    const def_obj_t& keys = *desc.keys();
    const def_numbers_t numbers(keys, desc.path());
    const char* const type = make_text_of(keys, "type");
    // These types have no look, so they are skipped before any slot is used.
    for (const char* ignored : {"interior", "engine", "transmission", "brakes"})
        if (std::strcmp(type, ignored) == 0)
            return;
    // The capacity check comes before the type is looked at, so even a wheels or base accessory is
    // left out once the part slots are full.
    if (truck_.part_count >= ai_truck_t::part_capacity) {
        api::error("AI truck %s has more than %d parts; accessory %s is left out", make, ai_truck_t::part_capacity,
                   accessory);
        return;
    }
    const int slot = truck_.part_count;
    ai_truck_part_t* part = nullptr;

    if (std::strcmp(type, "wheels") == 0) {
        // At detail level 2 the "low" sub-part is hidden and the two "high" ones are shown; at
        // every other level it is the reverse.
        const bool low_hidden = game_detail_level() == 2;
        for (psm_t* ai_truck_t::*wheel : {&ai_truck_t::front_wheel_model, &ai_truck_t::rear_wheel_model}) {
            const bool front = wheel == &ai_truck_t::front_wheel_model;
            psm_t* const model = load_model(make, accessory, make_text_of(keys, front ? "front_model" : "rear_model"),
                                            make_text_of(keys, front ? "front_shader" : "rear_shader"));
            if (!model)
                continue;
            make_show_part(model, "low", !low_hidden);
            make_show_part(model, "high0", low_hidden);
            make_show_part(model, "high1", low_hidden);
            // A later wheels accessory replaces the earlier model and frees it.
            if (truck_.*wheel)
                api::psm_free(truck_.*wheel);
            truck_.*wheel = model;
        }
    } else if (std::strcmp(type, "base") == 0) {
        psm_t* const base = load_model(make, accessory, make_text_of(keys, "model"), make_text_of(keys, "shader"));
        // The base always goes into slot 1, replacing any earlier base, so it does not use up a
        // new slot.
        part = &truck_.parts[1];
        if (part->model)
            api::psm_free(part->model);
        *part = ai_truck_part_t{};
        part->model = base;
        char bone[24];
        // The front wheels sit at bones wheel0 upward; the remaining wheels start at wheel2, and
        // wheel_count counts only the bones that were found.
        for (int i = 0; i < ai_truck_t::front_wheel_count; ++i) {
            std::snprintf(bone, sizeof bone, "wheel%d", i);
            truck_.front_wheel_points[static_cast<size_t>(i)] = {};
            make_bone_position(base, bone, truck_.front_wheel_points[static_cast<size_t>(i)]);
        }
        truck_.wheel_count = 0;
        for (int i = 0; i < ai_truck_t::wheel_point_capacity; ++i) {
            std::snprintf(bone, sizeof bone, "wheel%d", i + 2);
            vec3_t& point = truck_.wheel_points[static_cast<size_t>(i)];
            point = {};
            if (make_bone_position(base, bone, point))
                ++truck_.wheel_count;
        }
        // Wheel size (read within 0 to 1000, default 0) plus the first front wheel's height plus
        // 62: with size 50 and height 40 the ride height is 152, so draw lowers the truck by 37.
        truck_.ride_height =
            numbers.real("wheel_size", 0.0, 1000.0, 0.0f) + truck_.front_wheel_points[0].y + ride_margin;
        const bool has0 = make_bone_position(base, "bb0", truck_.bounds_min);
        const bool has1 = make_bone_position(base, "bb1", truck_.bounds_max);
        if (!has0)
            api::error("base bb0 bone not found");
        if (!has1)
            api::error("base bb1 bone not found");
        // With bb0 at z -300 and bb1 at z 500 the offset is (300 - 500) / 2 = -100.
        truck_.body_offset = (std::fabs(truck_.bounds_min.z) - std::fabs(truck_.bounds_max.z)) * 0.5f;
    } else if (make_text_of(keys, "model")[0]) {
        // Any other type with a model takes the next free slot, at the offset its file gives.
        part = &truck_.parts[static_cast<size_t>(slot)];
        *part = ai_truck_part_t{};
        part->model = load_model(make, accessory, make_text_of(keys, "model"), make_text_of(keys, "shader"));
        part->offset = numbers.place("offset", {});
    }

    // The cabin must already be built: a paint read before the cabin finds cabin_slot at -1 and
    // does nothing.
    if (std::strcmp(type, "paint") == 0 && truck_.cabin_slot >= 0) {
        psm_t* const cabin = truck_.parts[static_cast<size_t>(truck_.cabin_slot)].model;
        const int paint_part = cabin ? api::psm_part_find(cabin, "cabin") : -1;
        char shader[256];
        if (paint_part >= 0 && make_path(shader, sizeof shader, "/makes/truck/%s/acc/%s/%s", make, accessory,
                                         make_text_of(keys, "shader")))
            api::psm_set_shader(cabin, paint_part, shader);
    }
    // A cabin replaces any earlier horn; with no horn sound named, the truck has no horn.
    if (std::strcmp(type, "cabin") == 0 && part) {
        truck_.cabin_slot = slot;
        char horn[256];
        if (truck_.horn)
            api::snd_delete(truck_.horn);
        truck_.horn = nullptr;
        if (make_text_of(keys, "horn_snd")[0] &&
            make_path(horn, sizeof horn, "/makes/truck/%s/acc/%s/%s", make, accessory, make_text_of(keys, "horn_snd")))
            truck_.horn = api::snd_new(horn, truck_horn_kind, horn_tag);
        for (int i = 0; i < ai_truck_t::deform_point_capacity; ++i) {
            char bone[24];
            std::snprintf(bone, sizeof bone, "deform%d", i);
            make_bone_position(part->model, bone, truck_.deform_points[static_cast<size_t>(i)]);
        }
    }
    // The offset moves the part with the cabin's deform bone, so this too needs the cabin to have
    // been read earlier.
    const int bone = keys.get_int("bone_offset", -1);
    if (bone != -1 && part) {
        // The bone number comes from the file: one outside the cabin's deform bones moves nothing.
        if (bone >= 0 && bone < ai_truck_t::deform_point_capacity && truck_.cabin_slot >= 0)
            part->offset += truck_.parts[static_cast<size_t>(truck_.cabin_slot)].offset +
                            truck_.deform_points[static_cast<size_t>(bone)];
        else
            api::error("AI truck accessory %s follows deform bone %d, which the cabin does not have", accessory, bone);
    }
    // Any type that begins with "lights" can carry flares, read into its part.
    if (std::strncmp(type, "lights", 6) == 0 && part && make_text_of(keys, "flare_offset")[0])
        read_vehicle_flares(numbers, load_flare(make, accessory, make_text_of(keys, "flare_shader")), part->flares);
    // The next accessory's model takes the next slot (the base keeps slot 1).
    if (part == &truck_.parts[static_cast<size_t>(slot)])
        ++truck_.part_count;
}

// Frees every part's model and flares, both wheel models and the horn, then empties the slots so
// that a build can start again.
void traffic_ai_truck_t::free_build()
{
    for (ai_truck_part_t& part : truck_.parts) {
        if (part.model)
            api::psm_free(part.model);
        free_vehicle_flares(part.flares);
        part = ai_truck_part_t{};
    }
    for (psm_t** wheel : {&truck_.front_wheel_model, &truck_.rear_wheel_model}) {
        if (*wheel)
            api::psm_free(*wheel);
        *wheel = nullptr;
    }
    if (truck_.horn)
        api::snd_delete(truck_.horn);
    truck_.horn = nullptr;
    // No cabin is known until a cabin accessory is read again.
    truck_.cabin_slot = -1;
    truck_.part_count = ai_truck_t::first_extra_part;
}

// Draws slot 0's body from the built parts and passes the light bits on to the trailer.
void traffic_ai_truck_t::draw()
{
    if (!truck_.present || !traffic_.slots().is_open())
        return;
    traffic_car_t& c = traffic_.slots().car(0);
    // The truck's light bits: bit 1 is the headlights, 8 the left and 16 the right blinker, set
    // only while the blink phase is lit.
    c.draw_level = 2;
    uint8_t bits = c.lights & 1;
    if (c.left_blinker && traffic_.drawing().blinkers_lit())
        bits |= 8;
    if (c.right_blinker && traffic_.drawing().blinkers_lit())
        bits |= 16;
    // The trailer is given the same bits, so its lamps follow the truck's.
    if (auto* const trailer = dynamic_cast<car_trailor_e*>(truck_.trailer.resolve()))
        trailer->controls().lights = bits;

    api::gfx_push();
    // Knocked loose, the truck is drawn where its body lies, not a box's height above it.
    const vec3_t where = traffic_.road_point(0);
    const quat_t turn = traffic_.car_rotation(0);
    api::gfx_translate(&where.x);
    api::gfx_qrotate(&turn.x);
    // The lift uses the ride height from the base accessory; with no base the ride height is
    // whatever the last base left, or its initial value.
    const vec3_t lift{0.0f, draw_lift - truck_.ride_height, 0.0f};
    api::gfx_translate(&lift.x);
    // Slot 0 is never drawn; every slot from 1 to below part_count that has a model is drawn in
    // the truck's paint colour at its own offset.
    for (int slot = 1; slot < truck_.part_count; ++slot) {
        const ai_truck_part_t& part = truck_.parts[static_cast<size_t>(slot)];
        if (!part.model)
            continue;
        api::gfx_push();
        api::gfx_translate(&part.offset.x);
        api::psm_draw(part.model, 1, truck_.paint_colour);
        draw_vehicle_flares(part.flares, bits, flare_view_t::facing_camera);
        api::gfx_pop();
    }
    // Each wheel rolls by the slot's wheel angle about its axle; wheels with an even index are
    // turned half round, so each pair faces both ways.
    const auto draw_wheel = [&](psm_t* model, const vec3_t& at, int index) {
        if (!model)
            return;
        api::gfx_push();
        api::gfx_translate(&at.x);
        const vec3_t roll{-c.wheel_angle, 0.0f, 0.0f};
        api::gfx_rotate(&roll.x);
        if (index % 2 == 0) {
            const vec3_t flip{0.0f, 180.0f, 0.0f};
            api::gfx_rotate(&flip.x);
        }
        api::psm_draw(model, 1, 0xFFFFFFFFu);
        api::gfx_pop();
    };
    // All front wheel points are drawn, even where a bone was not found, while the other wheels
    // are drawn only up to the number of bones found.
    for (int i = 0; i < ai_truck_t::front_wheel_count; ++i)
        draw_wheel(truck_.front_wheel_model, truck_.front_wheel_points[static_cast<size_t>(i)], i);
    for (int i = 0; i < truck_.wheel_count; ++i)
        draw_wheel(truck_.rear_wheel_model, truck_.wheel_points[static_cast<size_t>(i)], i);
    api::gfx_pop();
}
