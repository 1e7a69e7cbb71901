#include "vehicles/body/car_truck.h"

#include <algorithm>
#include <cmath>

#include "engine/cache.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "engine/entity_proc.h"
#include "engine/psm.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "physics/phys_body.h"
#include "physics/prefetch_lines.h"
#include "vehicles/links/vehicle_links.h"
#include "world/car_smoke.h"

namespace {

constexpr const char* materials_path = "/defs/materials/materials.def";
// Converts the torque table's figure, the ratio and the throttle into a drive force.
constexpr float drive_scale = 10.058824f;
constexpr int rpm_cap = 3000;
// The engine's rpm per wheel revolution a minute and gear ratio.
constexpr float rpm_per_wheel_rpm = 3.42f;
// The share of reverse's full drive with which the engine holds a truck back with the pedal up.
constexpr float engine_braking_share = 0.15f;

}  // namespace

car_truck_e::car_truck_e()
{
    body_state_.gear = 1;
    truck_state_.current_ratio = truck_make_.ratios[1];
}

car_truck_e::~car_truck_e() { free_wheel_models(); }

void car_truck_e::free_wheel_models()
{
    for (psm_t*& model : truck_make_.wheel_models) {
        if (model)
            api::psm_free(model);
        model = nullptr;
    }
}

int car_truck_e::init(int phase)
{
    if (const int failed = car_phys_e::init(phase))
        return failed;
    if (phase == 0) {
        load_skid_material();
        load_smoke();
    }
    return 0;
}

int car_truck_e::destroy(int phase)
{
    if (phase == 0) {
        free_wheel_models();
        for (entity_handle_t& emitter : truck_state_.smoke) {
            if (!emitter.is_null())
                emitter.release();
            emitter = {};
        }
    }
    return car_phys_e::destroy(phase);
}

void car_truck_e::load_skid_material()
{
    c_item_t* const item = api::mm_precache(materials_path);
    const auto* const pool = item ? static_cast<const def_pool_t*>(item->object) : nullptr;
    if (const def_obj_t* const skid = pool ? pool->find("material_skid") : nullptr)
        for (int i = 0; i < ground_kind_count; ++i) {
            char key[24];
            std::snprintf(key, sizeof key, "m%d", i);
            body_make_.ground_friction[i] = static_cast<float>(skid->get_int(key, 1));
        }
    if (item)
        api::ci_dec_refs(item);
}

void car_truck_e::get_hitch_point(vec3_t& out) { out = get_position(); }

void car_truck_e::get_fuel(float& out_tank, float& out_fuel) const
{
    out_tank = truck_make_.tank;
    out_fuel = truck_state_.fuel;
}

void car_truck_e::pager(const char* text)
{
    if (!body_make_.is_player)
        return;
    if (auto* const owner = dynamic_cast<pager_owner_t*>(this))
        owner->pager_message(text, 1);
}

void car_truck_e::set_smoke(int index, bool on)
{
    if (auto* const emitter = dynamic_cast<car_smoke_e*>(truck_state_.smoke[index].resolve()))
        emitter->set_emitting(on);
}

float car_truck_e::torque(int at_rpm) const
{
    const int i = at_rpm / 100;
    if (i < 0 || i + 1 >= torque_entries)
        return 1.0f;
    const float low = truck_make_.torque_table[i];
    const float high = truck_make_.torque_table[i + 1];
    return (low + (high - low) * static_cast<float>(at_rpm % 100) / 100.0f) * (1.0f - body_state_.damage);
}

void car_truck_e::fill_torque_table()
{
    const float peak = truck_make_.full_power ? 5000.0f : truck_make_.power * 0.01f * 5000.0f + 600.0f;
    for (int i = 0; i < torque_entries; ++i) {
        const float d = static_cast<float>(i - 30);
        const float value = (peak - 0.45f * d * d) * 0.25f;
        truck_make_.torque_table[i] = static_cast<uint16_t>(std::clamp(value, 0.0f, 65535.0f));
    }
}

void car_truck_e::begin_clutch(const bool up)
{
    if (truck_state_.clutching)
        return;
    truck_state_.shift_from_gear = body_state_.gear;
    truck_state_.clutch_timer = truck_make_.clutch_time;
    body_state_.gear = -1;
    truck_state_.clutching = 1;
    truck_state_.shifting_up = up ? 1 : 0;
    gear_changed();
}

void car_truck_e::shift_up(bool with_clutch)
{
    if (truck_state_.engine_state != engine_running || body_state_.gear >= truck_make_.gear_count)
        return;
    if (with_clutch) {
        begin_clutch(true);
        return;
    }
    int32_t gear = truck_state_.shift_from_gear;
    if (gear < gear_limit - 1 && (!truck_state_.automatic || gear >= 0)) {
        ++gear;
        truck_state_.current_ratio = truck_make_.ratios[gear];
    } else {
        truck_state_.rpm = 5000;
    }
    body_state_.gear = gear;
    truck_state_.clutching = 0;
    gear_changed();
}

void car_truck_e::shift_from(const int32_t gear, const bool up)
{
    body_state_.gear = gear;
    if (up)
        shift_up(true);
    else
        shift_down(true);
}

void car_truck_e::shift_down(bool with_clutch)
{
    if (truck_state_.engine_state != engine_running)
        return;
    if (with_clutch) {
        begin_clutch(false);
        return;
    }
    int32_t gear = truck_state_.shift_from_gear;
    if (gear > 0) {
        --gear;
        truck_state_.current_ratio = truck_make_.ratios[gear];
    }
    body_state_.gear = gear;
    truck_state_.clutching = 0;
    gear_changed();
}

void car_truck_e::set_cruise(const vehicle_controls_t::cruise_t request)
{
    const bool hold = request == vehicle_controls_t::cruise_t::hold;
    truck_state_.cruise = hold ? 1 : 0;
    truck_state_.cruise_speed = hold ? metres_per_second() : 0.0f;
}

void car_truck_e::take_requests()
{
    using controls_t = vehicle_controls_t;
    controls_t& asked = body_state_.controls;
    if (asked.start_engine && truck_state_.engine_state == engine_off)
        start_engine();
    switch (asked.gear_move) {
    case controls_t::gear_move_t::none:
        break;
    case controls_t::gear_move_t::neutral:
        body_state_.gear = -1;
        break;
    case controls_t::gear_move_t::reverse_to_first:
        shift_from(0, true);
        break;
    case controls_t::gear_move_t::first_to_reverse:
        shift_from(1, false);
        break;
    }
    // A gear the driver takes by hand is held as long as one the automatic box took: with the timer
    // left running since the box's last shift up, a shift up by hand at low revs was taken back the
    // frame after it engaged, so the key seemed to do nothing.
    if (asked.shift_up || asked.shift_down)
        truck_state_.shift_timer = 0.0f;
    if (asked.shift_up)
        shift_up(true);
    if (asked.shift_down)
        shift_down(true);
    if (asked.cruise != controls_t::cruise_t::unchanged)
        set_cruise(asked.cruise);
    if (asked.engine_key != controls_t::engine_key_t::unread)
        engine_key(asked.engine_key == controls_t::engine_key_t::pressed);
    asked.start_engine = false;
    asked.gear_move = controls_t::gear_move_t::none;
    asked.shift_up = asked.shift_down = false;
    asked.cruise = controls_t::cruise_t::unchanged;
    asked.engine_key = controls_t::engine_key_t::unread;
}

void car_truck_e::read_as_standing()
{
    body_state_.speed_cms = 0.0f;
    body_state_.wheel_rpm = 0;
    truck_state_.rpm = 0;
}

void car_truck_e::clutch_update(float dt)
{
    if (!truck_state_.clutching)
        return;
    // The change completes the frame after the timer ran out, so a clutch time of 0 takes one frame.
    if (truck_state_.clutch_timer >= 0.0f) {
        truck_state_.clutch_timer -= dt;
        return;
    }
    // The change completes as a change without the clutch, in the remembered direction.
    if (truck_state_.shifting_up)
        shift_up(false);
    else
        shift_down(false);
}

void car_truck_e::engine_update(float dt, bool met_something)
{
    if (!body || !body->current)
        return;
    phys_state_t& state = *body->current;

    float drag = 1.0f;
    for (const car_wheel_t& wheel : body_state_.wheels)
        if (wheel.ground_kind != 4)
            drag += 1.5f;

    const float v = std::sqrt(state.linear_velocity.length_sq());
    body_state_.speed_cms = v;
    const float speed = metres_per_second();
    const vec3_t along = v > 0.0f ? state.linear_velocity / v : vec3_t();
    const vec3_t air = along * -(body_make_.air_drag * speed * speed);
    const vec3_t rolling = along * -(speed * body_make_.rolling_resistance * drag);

    if (truck_state_.cruise)
        body_state_.controls.throttle = speed < truck_state_.cruise_speed ? 1.0f : 0.0f;

    // The wheels on the ground drive along the heading, also with one of them off it (on uneven ground
    // beside a road, where the springs' short droop lets a wheel hang): turned down into the ground
    // there, the drive left the truck standing for good with Up held.
    vec3_t drive;
    if (truck_state_.rpm < rpm_cap && truck_state_.engine_state == engine_running && body_state_.gear != -1 &&
        body_state_.wheels_in_contact >= 3) {
        const float sign = body_state_.gear == 0 ? -1.0f : 1.0f;
        drive = body_state_.heading * (torque(truck_state_.rpm) * sign * truck_make_.drive_factor *
                                       truck_state_.current_ratio * body_state_.controls.throttle * drive_scale);
    }
    truck_state_.drive_force = (drive + air + rolling + engine_braking()) * 100.0f;
    truck_state_.engine_drive = drive * 100.0f;

    truck_state_.rpm = static_cast<uint16_t>(
        std::min(static_cast<float>(body_state_.wheel_rpm) * truck_state_.current_ratio * rpm_per_wheel_rpm, 65535.0f));
    // A truck in gear does not roll back: moving over the ground against the gear, it is stopped. Only the
    // motion over the ground counts: a body settling on its springs with its nose tilted moves along its
    // tilted heading too, and taken for a roll it was stopped dead in every frame it settled, so a truck
    // on uneven grass crawled or stood with Up held. Pushed back by what it ran into it is not rolling
    // back, and stopped dead it could never steer away from a wall it met at an angle.
    if (body_state_.gear != -1 && body_state_.wheels_in_contact >= 3 && !met_something &&
        rolls_against_gear(state.linear_velocity))
        state.linear_velocity = vec3_t();
    if (body_state_.gear == -1)
        truck_state_.rpm = 0;

    if (truck_state_.automatic) {
        truck_state_.shift_timer += dt;
        if (truck_state_.rpm > 3000 && body_state_.gear != 0 && body_state_.gear < truck_make_.gear_count) {
            shift_up(true);
            truck_state_.shift_timer = 0.0f;
        } else if (truck_state_.rpm < 500 && body_state_.gear > 3 && truck_state_.shift_timer > 2.0f) {
            body_state_.gear -= 2;
            shift_down(true);
        } else if (truck_state_.rpm < 1000 && body_state_.gear > 2 && truck_state_.shift_timer > 2.0f) {
            body_state_.gear = 2;
            shift_down(true);
            truck_state_.shift_timer = 0.0f;
        } else if (truck_state_.rpm < 1600 && body_state_.gear >= 2 && truck_state_.shift_timer > 2.0f) {
            shift_down(true);
        }
    }

    const bool smoking = truck_state_.rpm >= 2700 && truck_state_.rpm < 6000;
    set_smoke(0, smoking);
    if (!truck_make_.smoke_bone_missing)
        set_smoke(1, smoking);

    truck_state_.rpm = std::min<uint16_t>(truck_state_.rpm, rpm_cap);
}

void car_truck_e::engine_key(const bool pressed)
{
    if (pressed && truck_state_.engine_state == engine_off) {
        truck_state_.engine_state = engine_key_held;
    } else if (pressed && truck_state_.engine_state == engine_running) {
        truck_state_.engine_state = engine_stopped;
    } else if (!pressed && truck_state_.engine_state == engine_key_held) {
        start_engine();
    } else if (!pressed && truck_state_.engine_state == engine_stopped) {
        truck_state_.engine_state = engine_stopping;
        engine_stops();
    }
}

void car_truck_e::start_engine()
{
    truck_state_.engine_state = engine_starting;
    engine_starts();
}

void car_truck_e::finish_engine_change()
{
    if (truck_state_.engine_state == engine_starting)
        truck_state_.engine_state = engine_running;
    else if (truck_state_.engine_state == engine_stopping)
        truck_state_.engine_state = engine_off;
}

void car_truck_e::fuel_update(float dt)
{
    if (truck_state_.engine_state == engine_off)
        return;
    truck_state_.fuel -= (truck_make_.consumption * body_state_.controls.throttle * 0.07f + 0.005f) * dt;
    if (truck_state_.fuel >= 0.0f)
        return;
    truck_state_.fuel = 0.0f;
    if (truck_state_.engine_state == engine_running) {
        pager("@@ui_fuel_low@@");
        truck_state_.engine_state = engine_stopped;
    }
}

void car_truck_e::place_smoke()
{
    if (truck_make_.exhaust_pipes) {
        const vec3_t pipes = truck_make_.pipes_slot >= 0 ? body_make_.models[truck_make_.pipes_slot].offset : vec3_t();
        for (int i = 0; i < 2; ++i)
            if (auto* const emitter = dynamic_cast<car_smoke_e*>(truck_state_.smoke[i].resolve()))
                emitter->set_position(to_world(truck_make_.exhaust_points[i] + pipes));
    }
    if (truck_state_.tyre_smoke) {
        const vec3_t wheels_at[2] = {body_state_.wheels[2].force_point,
                                     (body_state_.wheels[2].force_point + body_state_.wheels[3].force_point) * 0.5f};
        for (int i = 0; i < 2; ++i)
            if (auto* const emitter = dynamic_cast<car_smoke_e*>(truck_state_.smoke[2 + i].resolve()))
                emitter->set_position(to_world(wheels_at[i]));
    }
}

void car_truck_e::prefetch_step() const
{
    car_phys_e::prefetch_step();
    prefetch_between(&truck_make_, &truck_make_.make_name);
    prefetch_record(truck_state_);
}

// The engine's figures are made once a frame, but the physics runs a frame in steps of 0.02 s and
// forgets its forces after each: the kept force pushes at every step, so the engine drives for the
// whole frame at any frame rate (added once, at 10 frames a second it pushed for a fifth of the frame
// and a loaded truck crawled in first gear below its shift point).
void car_truck_e::apply_forces()
{
    if (body && body->current) {
        vec3_t at;
        drive_point(at);
        body->add_force_at(engine_push(), nullptr, at, nullptr);
    }
    car_phys_e::apply_forces();
}

// Reverse is a crawler's gear: with the pedal up the engine, still in it, holds the truck back with a
// share of what the gear would drive. Without it a truck let go while backing coasted on at a walk for
// half a minute, as the rolling resistance alone fades with the speed; out of the yard it was backing
// into. The forward gears coast on drag alone. Only the motion along the ground's heading is opposed,
// and the hold fades out over the last half metre a second so that it never turns the truck round.
vec3_t car_truck_e::engine_braking() const
{
    if (body_state_.gear != 0 || body_state_.controls.throttle >= 0.1f || truck_state_.engine_state != engine_running ||
        truck_state_.clutching || body_state_.wheels_in_contact < 3 || !body || !body->current)
        return {};
    const vec3_t velocity = body->current->linear_velocity;
    const float along = body_state_.heading.x * velocity.x + body_state_.heading.z * velocity.z;
    const float fade = std::min(std::fabs(along) / 50.0f, 1.0f);
    const float hold = engine_braking_share * torque(std::min<int>(truck_state_.rpm, rpm_cap)) *
                       truck_make_.drive_factor * truck_state_.current_ratio * drive_scale * fade;
    return body_state_.heading * (along > 0.0f ? -hold : hold);
}

bool car_truck_e::rolls_against_gear(const vec3_t& velocity) const
{
    const float over_ground = body_state_.heading.x * velocity.x + body_state_.heading.z * velocity.z;
    return over_ground * (body_state_.gear == 0 ? -1.0f : 1.0f) < 0.0f;
}

// The engine stops driving at its governed 3000 rpm, which the frame's update reads off the wheels once
// a frame. Reverse's tall ratio reaches that speed (a walk) within a step or two of full drive, so a
// frame of several steps went on pushing past it: at 10 frames a second a rig lurched back at twice the
// gear's top speed and swung its trailer out. Backing, the steps themselves stop the drive there.
vec3_t car_truck_e::engine_push() const
{
    if (body_state_.gear != 0 || truck_state_.current_ratio <= 0.0f || !body || !body->current)
        return truck_state_.drive_force;
    const float top_speed =
        static_cast<float>(rpm_cap) / (truck_state_.current_ratio * rpm_per_wheel_rpm * wheel_turns_per_cm * 60.0f);
    const float backing = -body_state_.heading.dot(body->current->linear_velocity);
    return backing < top_speed ? truck_state_.drive_force : truck_state_.drive_force - truck_state_.engine_drive;
}

void car_truck_e::handler()
{
    // Read before the handler clears it for the next frame's steps.
    const bool met_something = solid_contact != 0;
    take_requests();
    car_phys_e::handler();
    place_smoke();
    const float dt = frame_seconds();
    engine_update(dt, met_something);
    fuel_update(dt);
    clutch_update(dt);
}

void car_truck_e::repair(float amount)
{
    const float old = body_state_.damage;
    body_state_.damage = std::clamp(body_state_.damage - amount, 0.0f, 1.0f);
    if (old > 0.0001f) {
        const float r = body_state_.damage / old;
        for (int i = 0; i < body_state_.deform_count; ++i) {
            car_deform_bone_t& bone = body_state_.deform_bones[i];
            bone.amount = std::max(bone.amount * r, 0.0f);
            bend_cabin_bone(bone, repaired_dent_depth);
        }
        for (int i = 0; i < 8; ++i)
            body_state_.corners[i].amount = std::max(body_state_.corners[i].amount * r, 0.0f);
    }
    if (body_make_.is_player) {
        held_part_t<vehicle_economy_t> economy(links_.economy_link);
        if (economy.get())
            economy.get()->set_hud_damage(body_state_.damage);
    }
    body_state_.wrecked = 0;
    if (body_state_.damage < 0.8f)
        set_smoke(4, false);
}

void car_truck_e::load_smoke()
{
    static constexpr const char* scripts[smoke_count] = {
        "/scripts/game/car_smoke.esc", "/scripts/game/car_smoke.esc", "/scripts/game/car_smoke_white.esc",
        "/scripts/game/car_smoke_white.esc", "/scripts/game/ai_car_smoke.esc"};
    entity_proc_t* const world = process();
    if (!world)
        return;
    for (int i = 0; i < smoke_count; ++i) {
        if (!truck_state_.smoke[i].is_null())
            continue;
        eblock_t* const block = world->eblock_from_name(scripts[i]);
        if (!block || !world->init_eblock(block))
            continue;
        if (auto* const emitter = dynamic_cast<car_smoke_e*>(block->root()))
            if (emitter->handle().add_use())
                truck_state_.smoke[i] = emitter->handle();
    }
}
