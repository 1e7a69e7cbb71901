/*
 * Runs the traffic's lifecycle and the thin calls that other subsystems make. Init phase -2
 * registers the traffic with the bridge, and phase 0 loads the catalogue, slots, lanes, drawing,
 * smoke emitter and motor sounds. Destroy undoes this in reverse: phase -1 lets go of the
 * crossings' lights and phase 0 frees everything. Most road, offence, AI-truck and drawing calls
 * go straight to the parts that keep the state, and slot 0's route gives the AI truck's pose. Each
 * frame the handler keeps the smoke behind the smoking car and advances the offence clock.
 */
#include "vehicles/traffic/traffic.h"

#include "common/cached_cast.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "engine/eblock.h"
#include "engine/entity_proc.h"
#include "physics/scene_proc.h"
#include "world/car_smoke.h"

namespace {

// These levels match the phases that init (-2, 0) and destroy (-1, 0) act on.
const level_list_t traffic_init_list(&entity_t::init_list, {-2, 0});
const level_list_t traffic_destroy_list(&entity_t::destroy_list, {-1, 0});

}  // namespace

// Drawn and pre-drawn each frame (the car decals are placed before the world is drawn).
traffic_e::traffic_e() { type_flags |= 4u; }

traffic_e::~traffic_e() { free_resources(); }

const level_list_t* traffic_e::get_init_list() const { return &traffic_init_list; }

const level_list_t* traffic_e::get_destroy_list() const { return &traffic_destroy_list; }

int traffic_e::init(const int phase)
{
    // A nonzero result from the base ends this phase with that result, before the traffic's own
    // steps.
    if (const int base = dynamic_object_e::init(phase))
        return base;
    if (phase == -2) {
        if (!bridge_)
            bridge_ = get_game_bridge();
        // A refused second traffic still returns 0, so only its bridge registration is skipped; it
        // goes on to load its resources at phase 0.
        if (bridge_ && !bridge_->traffic().is_null()) {
            api::error("<traffic_e> the world already has a traffic; this one stays out of the bridge");
            return 0;
        }
        if (bridge_)
            bridge_->register_traffic(handle());
    } else if (phase == 0) {
        // load_resources reads the controller from the bridge, so it depends on the bridge having
        // been found at phase -2.
        load_resources();
        load_smoke();
        drawing_.motor_sounds().load();
    }
    return 0;
}

void traffic_e::load_smoke()
{
    entity_proc_t* const world = process();
    // Loading stops when there is no process or an emitter is already held, so one traffic never
    // holds two uses.
    if (!world || !smoke_emitter_.is_null())
        return;
    eblock_t* const block = world->eblock_from_name("/scripts/game/ai_car_smoke.esc");
    if (!block || !world->init_eblock(block))
        return;
    // The handle is kept only when the block's root is a car_smoke_e and a use on it was taken;
    // destroy phase 0 gives that use back.
    if (auto* const emitter = dynamic_cast<car_smoke_e*>(block->root()))
        if (emitter->handle().add_use())
            smoke_emitter_ = emitter->handle();
}

void traffic_e::stop_smoke()
{
    // The slot is cleared even when the emitter no longer resolves, so the handler stops placing
    // it.
    smoking_car_ = -1;
    if (auto* const emitter = dynamic_cast<car_smoke_e*>(smoke_emitter_.resolve()))
        emitter->set_emitting(false);
}

void traffic_e::load_resources()
{
    if (bridge_)
        controller_link_ = bridge_->base_ctrl();
    catalogue_.load();
    slots_.open(car_capacity);
    lanes_.open();
    drawing_.load();
}

int traffic_e::destroy(const int phase)
{
    if (phase == -1) {
        lanes_.detach_lights();
    } else if (phase == 0) {
        free_resources();
        if (!smoke_emitter_.is_null())
            smoke_emitter_.release();
        // The handle is cleared after the release, so a later load_smoke can take a new emitter.
        smoke_emitter_ = {};
    }
    return dynamic_object_e::destroy(phase);
}

void traffic_e::free_resources()
{
    for (int32_t car = 0; car < car_capacity; ++car)
        unload_car_model(car);
    drawing_.free();
    ai_truck_.close();
    catalogue_.free();
    lanes_.close();
    slots_.close();
}

void traffic_e::handler()
{
    dynamic_object_e::handler();
    // Without a process dt is 0 and the offence clock stands still.
    const float dt = process() ? static_cast<float>(process()->frame_seconds()) : 0.0f;
    if (slots_.valid(smoking_car_))
        if (auto* const emitter = dynamic_cast<car_smoke_e*>(smoke_emitter_.resolve())) {
            const route_cursor_t& car = slots_.car(smoking_car_).route;
            // The smoke sits 150 units (1.5 m in the header's centimetre distances) along the
            // car's local -z axis from its route position.
            emitter->set_position(car.position + car.rotation.rotate({0.0f, 0.0f, -150.0f}));
        }
    police_.offences().tick(dt);
}

void traffic_e::mem_move(const ptrdiff_t delta)
{
    dynamic_object_e::mem_move(delta);
    // The car bodies point at tag records inside the traffic, so they must be relinked by the same
    // delta after a move.
    car_bodies_.relink(delta, this);
}

void traffic_e::print_info() const
{
    api::message("We have %d registered roads and %d of %d spawned cars", static_cast<int>(lanes_.roads().size()),
                 static_cast<int>(slots_.spawned().size()), car_capacity);
}

void traffic_e::set_player_points(const vec3_t& front, const vec3_t& rear, const vec3_t& middle)
{
    // The frame takes middle before rear, the reverse of this method's own order.
    frame_.set_player_points(front, middle, rear);
}

entity_handle_t traffic_e::avatar() const { return bridge_ ? bridge_->avatar() : entity_handle_t{}; }

bool traffic_e::car_pose(const int32_t car, vec3_t& out_position, quat_t& out_rotation) const
{
    if (!slots_.is_spawned(car))
        return false;
    out_position = slots_.car(car).route.position;
    out_rotation = slots_.car(car).route.rotation;
    return true;
}

void traffic_e::ai_truck_pose(vec3_t& out_position, quat_t& out_rotation) const
{
    // With the slots closed the outputs are left as they were, so callers must fill them first.
    if (!slots_.is_open())
        return;
    out_position = slots_.car(0).route.position;
    out_rotation = slots_.car(0).route.rotation;
}

int32_t traffic_e::ai_truck_driver() const { return ai_truck_.present() ? ai_truck_.record().driver : -1; }

void traffic_e::answer_horn()
{
    // Clearing bit 0 of slot 0's horn bits lets the AI truck sound its horn again.
    if (slots_.is_open())
        slots_.car(0).horn_bits &= static_cast<uint8_t>(~1u);
}

void traffic_e::register_road(const int32_t id, const int32_t edge, const int32_t prefab_group,
                              const int32_t first_curve)
{
    lanes_.register_road(id, edge, prefab_group, first_curve);
}

void traffic_e::unregister_road(const int32_t id, const int32_t edge) { lanes_.unregister_road(id, edge); }

bool traffic_e::lane_unlink(route_cursor_t& cursor) { return lanes_.unlink_first(cursor); }

void traffic_e::lane_link(route_cursor_t& cursor, const int32_t road, const int32_t lane, const int32_t direction)
{
    lanes_.link(cursor, road, lane, direction);
}

void traffic_e::report_offence(const int32_t code, const int32_t value) { police_.report_offence(code, value); }

void traffic_e::spawn_ai_truck(const int32_t edge, const int32_t driver, const char* trailer_make,
                               const int32_t trailer_variant, const char* truck_make,
                               const char (*truck_accessories)[ai_truck_t::accessory_name_size],
                               const uint32_t paint_colour)
{
    ai_truck_.spawn(edge, driver, trailer_make, trailer_variant, truck_make, truck_accessories, paint_colour);
}

void traffic_e::pre_draw() { drawing_.pre_draw(); }

void traffic_e::draw() { drawing_.draw(); }

physproc_t* traffic_e::physics() const
{
    auto* const scene = cached_cast<scene_proc_t>(process());
    // This is null when the process is not a scene_proc_t.
    return scene ? &scene->physics() : nullptr;
}

int32_t traffic_e::level() const
{
    const float share = static_cast<float>(slots_.spawned().size()) * (1.0f / static_cast<float>(car_capacity));
    // With 128 slots, 89 spawned gives 0.695, so 0; 115 gives 0.898, so 1; 116 gives 0.906, so 2.
    return share < 0.7f ? 0 : (share <= 0.9f ? 1 : 2);
}
