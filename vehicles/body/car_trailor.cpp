/*
 * A cargo trailer built on the vehicle physics: it is placed for a job, fades in, and sits still
 * until the player's truck comes within 2 m of its kingpin, when it is offered for hitching.
 * `attach` and `detach` rebuild its compound in the hitched or free layout and tell the economy
 * about the job. While a truck tows it, each physics step snaps it to the truck's hitch point and
 * lets go once it is badly out of line. Unhitched, the frame handler offers it, settles it, and
 * removes it when left far behind or once a delivery fade-out ends.
 */
#include "vehicles/body/car_trailor.h"

#include <algorithm>
#include <cmath>

#include "engine/eblock.h"
#include "engine/entity_proc.h"
#include "engine/geometry.h"
#include "engine/psm.h"
#include "common/bridge_parts.h"
#include "common/cached_cast.h"
#include "common/game_settings.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "physics/cd_geo.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "physics/prefetch_lines.h"
#include "vehicles/body/car_truck.h"
#include "vehicles/links/vehicle_links.h"

namespace {

// Squared distances in square centimetres.
constexpr float offer_distance_sq = 40000.0f;       // 2 m from the kingpin
constexpr float delivery_distance_sq = 4000000.0f;  // 20 m from the target
constexpr float left_behind_distance_sq = 4.0e8f;   // 200 m from the player
constexpr float dock_distance_sq = 2.25e8f;         // 150 m from where it was placed
constexpr float fade_speed = 510.0f;                // alpha units a second
constexpr float degrees_per_radian = 57.2957763671875f;

}  // namespace

car_trailor_e::car_trailor_e()
{
    entity_flags |= 2u;
    body_make_.is_trailer = 1;
    body_make_.size = {200.0f, 100.0f, 400.0f};
    // With the default 200×100×400 size, the first two wheel rays sit at x = ±100, y = -50 and z =
    // -532, ahead of the box since forward is -Z.
    body_make_.wheel_offset = 0.2f * body_make_.size.z;
    body_state_.wheels[0].ray_point = {body_make_.size.x * 0.5f, -body_make_.size.y * 0.5f, -1.33f * body_make_.size.z};
    body_state_.wheels[1].ray_point = {-body_make_.size.x * 0.5f, -body_make_.size.y * 0.5f,
                                       -1.33f * body_make_.size.z};
}

car_trailor_e::~car_trailor_e()
{
    // `destroy` phase 0 frees this model and nulls it, so the destructor frees it only when that
    // phase did not run.
    if (trailer_make_.rear_wheel_model)
        api::psm_free(trailer_make_.rear_wheel_model);
}

int car_trailor_e::init(int phase)
{
    // A nonzero result from the base init is passed on, and the trailer's own phase-0 work is
    // skipped.
    if (const int failed = car_phys_e::init(phase))
        return failed;
    if (phase == 0) {
        if (const game_bridge_t* const bridge = get_game_bridge())
            trailer_state_.player_link = bridge->avatar();
        open_job_window();
    }
    return 0;
}

int car_trailor_e::destroy(int phase)
{
    if (phase == 0) {
        close_job_window();
        // Only the player's own job trailer, not delivered, gives its job back; a trailer towed by the
        // traffic or one already paid for leaves the player's job alone.
        if (!job_.dock_slot_held && job_.job_index >= 0 && job_.hitched_by_player && !job_.delivered &&
            !job_.towed_by_ai) {
            held_part_t<vehicle_economy_t> economy(links_.economy_link);
            if (economy.get())
                economy.get()->set_player_job(job_.job_index, nullptr);
        }
        // The player's truck is told to withdraw any offer naming this trailer; the use taken here
        // is released whether or not the handle resolves to a vehicle.
        if (trailer_state_.player_link.add_use()) {
            if (auto* const player = dynamic_cast<car_phys_e*>(trailer_state_.player_link.resolve()))
                player->trailer_removing(handle());
            trailer_state_.player_link.release();
        }
        if (trailer_make_.rear_wheel_model)
            api::psm_free(trailer_make_.rear_wheel_model);
        // Nulled so the destructor does not free it a second time.
        trailer_make_.rear_wheel_model = nullptr;
    }
    return car_phys_e::destroy(phase);
}

void car_trailor_e::set_contact_kind()
{
    // A truck link or an AI tow makes it a towed trailer; anything else is a parked trailer.
    const bool towed = !links_.towing_truck.is_null() || job_.towed_by_ai;
    contact_owner.tag = towed ? contact_kind_trailer : contact_kind_parked_trailer;
    if (geometry) {
        // The geometry is pointed back at this trailer's contact record and handle word;
        // `rebuild_body` and `load_make` call this after `create_body` so a freshly built compound
        // gets them too.
        geometry->owner_record = &contact_owner;
        geometry->owner_word = handle().word();
    }
}

void car_trailor_e::get_hitch_point(vec3_t& out)
{
    // Midpoint of force points 2 and 3, lowered by half the height (50 for the default 100), then
    // moved 635 cm forward along -Z before turning into world space.
    vec3_t local = (body_state_.wheels[2].force_point + body_state_.wheels[3].force_point) * 0.5f;
    local.y -= body_make_.size.y * 0.5f;
    local.z -= 635.0f;
    out = to_world(local);
}

void car_trailor_e::set_damage(float amount)
{
    // The job's damage factor scales each hit: with a factor of 0.5, an amount of 0.2 adds 0.1.
    car_phys_e::set_damage(amount * job_.damage_factor);
    if (links_.towing_truck.add_use()) {
        if (auto* const truck = cached_cast<trailer_tower_t>(links_.towing_truck.resolve()))
            truck->set_trailer_damage_text(static_cast<int32_t>(std::lround(body_state_.damage * 100.0f)));
        links_.towing_truck.release();
    }
}

void car_trailor_e::rebuild_body(int mode)
{
    if (!geometry) {
        api::error("Trailer geom == NULL ! (car_trailor_e::attach())");
        return;
    }
    // The pose is saved before `create_body` and put back after it, so a rebuild in either layout
    // leaves the trailer where it stood. The body's next pose is matched to it, and the physics
    // process is told that the geometry moved.
    const vec3_t where = geometry->pose.position;
    const quat_t turn = geometry->pose.orientation;
    position = where;
    create_body(mode);
    set_contact_kind();
    geometry->set_position(where);
    geometry->set_orientation(turn);
    geometry->pose.update_matrices();
    if (body)
        body->next = geometry->pose;
    if (physproc_t* const world = physics())
        phys_update_geom(world, geometry);
}

void car_trailor_e::attach()
{
    // Undoes the hold that `unhitched_step` puts on a settled trailer, so the body can move again.
    if (body)
        body->body_flags &= ~static_cast<uint32_t>(phys_body_t::body_held);
    job_.left_behind = false;
    contact_owner.lets_through_word = 0;
    trailer_state_.vehicle_active = true;
    body_state_.reference_position = get_position();
    // Model slot 2 carries the feet part; it is hidden while hitched and shown again by `detach`.
    if (psm_t* const base = body_make_.models[2].model)
        api::psm_part_set_visible(base, trailer_make_.feet_part, false);
    job_.hitched_by_player = true;
    {
        held_part_t<vehicle_economy_t> economy(links_.economy_link);
        if (economy.get())
            economy.get()->set_player_job(job_.job_index, &job_.spawn_target);
    }
    if (geometry) {
        rebuild_body(1);
        // Restarting at 0 gives a new hitch 1.5 s before `hitch_step` may break it.
        trailer_state_.hitch_timer = 0.0f;
    } else {
        api::error("Trailer geom == NULL ! (car_trailor_e::attach())");
    }
    // Full alpha at once; a fade-in still running ends at its next handler step, because alpha is
    // already at 255.
    trailer_state_.alpha = 255.0f;
    if (game_detail_level() == 1)
        set_high_detail(true);
}

void car_trailor_e::detach()
{
    // Neither active nor towed means already detached, so repeated calls do nothing.
    if (!trailer_state_.vehicle_active && links_.towing_truck.is_null())
        return;
    if (game_detail_level() == 1)
        set_high_detail(false);
    job_.left_behind = true;
    trailer_state_.vehicle_active = false;
    const entity_handle_t truck = links_.towing_truck;
    // The link is cleared before the truck's `detach_trailer` runs, so a call back into `detach`
    // from there stops at the check above.
    links_.towing_truck = {};
    if (truck.add_use()) {
        if (auto* const tower = dynamic_cast<trailer_tower_t*>(truck.resolve()))
            tower->detach_trailer(false);
        truck.release();
    }
    body_state_.controls.lights = 0;
    const vec3_t to_target = get_position() - job_.spawn_target;
    // Being within 20 m of the target delivers an undelivered job: 15 m away is 2.25e6 cm², which
    // is under 4e6. The fade-out then runs at 510 a second and removes the trailer after about 0.5
    // s.
    if (job_.job_index >= 0 && !job_.delivered && to_target.length_sq() < delivery_distance_sq) {
        job_.delivered = true;
        held_part_t<vehicle_economy_t> economy(links_.economy_link);
        if (economy.get())
            economy.get()->deliver_player_job(job_.job_index, body_state_.damage);
        trailer_state_.fade_state = -1;
        trailer_state_.alpha = 255.0f;
    }
    if (psm_t* const base = body_make_.models[2].model)
        api::psm_part_set_visible(base, trailer_make_.feet_part, true);
    rebuild_body(0);
    // Rebuilt in the free layout first, so the overlap test in `let_out` uses the trailer's own
    // boxes.
    let_out(truck);
}

void car_trailor_e::let_out(const entity_handle_t truck)
{
    // Pass-through is set only when the trailer's geometry touches the truck; `unhitched_step`
    // clears it once they no longer touch.
    contact_owner.lets_through_word = 0;
    if (!overlaps(truck) || !truck.add_use())
        return;
    // The trailer lies over the truck's back, behind its cab: the truck drives out forwards.
    if (const auto* const tower = cached_cast<car_phys_e>(truck.resolve())) {
        const vec3_t ahead = tower->vector_to_world({0.0f, 0.0f, -1.0f});
        // The way out is the truck's forward direction, flattened to the horizontal and made unit
        // length.
        contact_owner.way_out = vec3_t{ahead.x, 0.0f, ahead.z}.normalized();
        contact_owner.lets_through_word = truck.word();
    }
    truck.release();
}

bool car_trailor_e::overlaps(const entity_handle_t truck)
{
    physproc_t* const world = physics();
    // Gives false without a physics process, without this geometry, or when the truck's handle
    // cannot be used.
    if (!world || !geometry || !truck.add_use())
        return false;
    const auto* const tower = cached_cast<car_phys_e>(truck.resolve());
    const bool touch = tower && tower->geometry && world->geoms_touch(geometry, tower->geometry);
    truck.release();
    return touch;
}

vec3_t car_trailor_e::align_to_hitch(const vec3_t& hitch)
{
    // Reads `geometry` without a check, so it must exist; `hitch_step` reaches here only from
    // `apply_forces`, which needs a body.
    const vec3_t p = geometry->pose.position;
    const quat_t m = geometry->pose.orientation;
    vec3_t d = hitch - p;
    if (d.length_sq() > 0.0f)
        d = d.normalized();
    // The new origin is `hitch + d × kingpin_local.z`: on the line from the old origin to the
    // hitch, kingpin_local.z from the hitch.
    const vec3_t correction = hitch + d * trailer_make_.kingpin_local.z - p;

    vec3_t front;
    drive_point(front);
    vec3_t f = (front - p).normalized();
    const vec3_t s = m.rotate(body_state_.wheels[0].force_point - body_state_.wheels[1].force_point).normalized();

    const quat_t inverse = m.conjugate();
    vec3_t dl = inverse.rotate(d).normalized();
    vec3_t fl = inverse.rotate(f).normalized();
    // In the trailer's frame, giving the hitch direction the front direction's height leaves only
    // the yaw between them.
    dl.y = fl.y;
    dl = dl.normalized();
    fl = fl.normalized();
    d = m.rotate(dl);
    f = m.rotate(fl);

    const float yaw = vec3_angle(d, f) * degrees_per_radian;
    // The sign follows the side the hitch lies on along the axis from force point 1 to force point
    // 0, so the turn swings the front towards it.
    const float sign = d.dot(s) > 0.0f ? 1.0f : -1.0f;
    quat_t turn;
    turn.set({0.0f, 1.0f, 0.0f}, -(yaw * sign));
    quat_t turned = turn * m;
    turned.normalize();
    geometry->set_orientation(turned);
    geometry->set_position(p + correction);
    geometry->pose.update_matrices();
    if (physproc_t* const world = physics())
        phys_update_geom(world, geometry);
    // The yaw in degrees and the correction's length in cm are kept for `hitch_step`; the front
    // direction returned is the one from before the turn.
    trailer_state_.last_yaw = yaw;
    trailer_state_.last_correction = std::sqrt(correction.length_sq());
    return f;
}

void car_trailor_e::hitch_step(car_phys_e& truck)
{
    vec3_t hitch;
    truck.get_hitch_point(hitch);
    const vec3_t f = align_to_hitch(hitch);
    vec3_t truck_front;
    truck.drive_point(truck_front);
    const vec3_t t = (truck_front - hitch).normalized();
    // In radians, since `vec3_angle` is scaled by `degrees_per_radian` above; the 1.7 limit below
    // is about 97°.
    trailer_state_.last_articulation = vec3_angle(t, f);
    const float yaw = trailer_state_.last_yaw;

    const auto* const towing = dynamic_cast<const car_truck_e*>(&truck);
    // Below 100 cm/s the allowed snap is 2000 cm/s, otherwise 8000. At a 0.02 s step that is 40 cm
    // or 160 cm of correction; the step is floored at 0.01 s.
    const float limit = towing && towing->get_speed() < 100.0f ? 2000.0f : 8000.0f;
    const float frame = std::max(step_seconds(), 0.01f);
    if (trailer_state_.hitch_timer > 1.5f && (std::fabs(yaw) > 10.0f || trailer_state_.last_articulation > 1.7f ||
                                              trailer_state_.last_correction > frame * limit)) {
        if (auto* const pager = dynamic_cast<pager_owner_t*>(&truck))
            pager->pager_message("@@ui_trailer_lost@@", 1);
        if (auto* const tower = dynamic_cast<trailer_tower_t*>(&truck))
            tower->start_notice();
        detach();
        return;
    }
    // The timer advances only while the hitch holds; a break returns before this.
    trailer_state_.hitch_timer += frame;
}

void car_trailor_e::prefetch_step() const
{
    car_phys_e::prefetch_step();
    prefetch_between(&trailer_make_.rear_wheel_model, &trailer_make_ + 1);
    prefetch_record(job_);
    prefetch_record(trailer_state_);
}

void car_trailor_e::apply_forces()
{
    if (trailer_state_.destroy_requested || !body || !body->current)
        return;
    // After 5 s of idling, untowed, the velocities are zeroed instead of applying forces.
    // `idle_timer` only grows in the other branch and is not reset here.
    if (trailer_state_.idle_timer >= 5.0f && links_.towing_truck.is_null() && !job_.towed_by_ai) {
        body->current->linear_velocity = vec3_t();
        body->current->angular_velocity = vec3_t();
    } else {
        car_phys_e::apply_forces();
        trailer_state_.idle_timer += step_seconds();
    }
    if (job_.towed_by_ai) {
        follow_ai_truck();
        if (body && body->current) {
            // Horizontal velocity is zeroed because the towing code places the trailer; only
            // vertical motion is left to the forces.
            body->current->linear_velocity.x = 0.0f;
            body->current->linear_velocity.z = 0.0f;
        }
        return;
    }
    // Checking for a null handle first skips taking a use on an empty link.
    if (links_.towing_truck.is_null() || !links_.towing_truck.add_use())
        return;
    if (auto* const truck = cached_cast<car_phys_e>(links_.towing_truck.resolve())) {
        body_state_.controls.lights = truck->get_lights();
        hitch_step(*truck);
        if (body && body->current) {
            body->current->linear_velocity.x = 0.0f;
            body->current->linear_velocity.z = 0.0f;
        }
    }
    links_.towing_truck.release();
}

void car_trailor_e::remove_block()
{
    entity_proc_t* const world = process();
    if (world && block())
        world->destroy_eblock(block());
}

void car_trailor_e::release_dock_slot()
{
    // Safe to call repeatedly: the flag makes every call after the first do nothing.
    if (!job_.dock_slot_held)
        return;
    held_part_t<vehicle_economy_t> economy(links_.economy_link);
    if (economy.get())
        economy.get()->dock_slot_release(job_.dock_owner, job_.dock_slot);
    job_.dock_slot_held = false;
}

void car_trailor_e::unhitched_step(float dt)
{
    if (!trailer_state_.player_link.add_use())
        return;
    auto* const player = cached_cast<car_phys_e>(trailer_state_.player_link.resolve());
    if (!player) {
        trailer_state_.player_link.release();
        return;
    }
    trailer_state_.kingpin_world = to_world(trailer_make_.kingpin_local);
    const float distance_sq = (player->get_position() - trailer_state_.kingpin_world).length_sq();
    // The distance is from the kingpin to the player's truck: 1.5 m gives 22500 cm², under 40000,
    // so the trailer is offered; any other step withdraws the offer.
    if (distance_sq < offer_distance_sq)
        player->offer_trailer(handle());
    else
        player->trailer_removing(handle());
    trailer_state_.player_link.release();
    // Once the truck it was let go over has driven clear, the trailer is solid to it again.
    if (contact_owner.lets_through_word != 0 && !overlaps(entity_handle_t::from_word(contact_owner.lets_through_word)))
        contact_owner.lets_through_word = 0;

    // A trailer left behind more than 200 m from the player gives up its dock slot and removes
    // itself.
    if (job_.left_behind && distance_sq > left_behind_distance_sq) {
        release_dock_slot();
        trailer_state_.destroy_requested = true;
        remove_block();
        return;
    }
    // Two seconds after unhitching, the body is held still once, unless an AI tows it;
    // `settle_timer` stops counting after that.
    if (trailer_state_.settle_timer > 2.0f && !trailer_state_.settled) {
        if (!job_.towed_by_ai && body)
            body->body_flags |= phys_body_t::body_held;
        trailer_state_.settled = true;
    } else {
        trailer_state_.settle_timer += dt;
    }
}

void car_trailor_e::handler()
{
    const float dt = frame_seconds();
    // Once destruction is requested, every frame retries the block removal and does nothing else.
    if (trailer_state_.destroy_requested) {
        remove_block();
        return;
    }
    if (trailer_state_.fade_state == 1) {
        // The fade-in at 510 a second takes 0.5 s to go from 0 to 255.
        trailer_state_.alpha += dt * fade_speed;
        if (trailer_state_.alpha >= 255.0f) {
            trailer_state_.alpha = 255.0f;
            trailer_state_.fade_state = 0;
        }
    } else if (trailer_state_.fade_state == -1) {
        trailer_state_.alpha -= dt * fade_speed;
        if (trailer_state_.alpha < 0.0f) {
            trailer_state_.alpha = 0.0f;
            trailer_state_.fade_state = 0;
            trailer_state_.destroy_requested = true;
            remove_block();
            return;
        }
    }
    // The base per-frame work runs only while the trailer is hitched and active.
    if (trailer_state_.vehicle_active)
        car_phys_e::handler();
    if (job_.dock_slot_held) {
        job_.dock_timer += dt;
        if (job_.dock_timer > 10.0f) {
            // About every 10 s, a trailer more than 150 m from where it was placed gives up its
            // dock slot. The timer then restarts from 2 × `api::sys_rand()` rather than 0.
            if ((get_position() - job_.spawn_position).length_sq() > dock_distance_sq)
                release_dock_slot();
            job_.dock_timer = 2.0f * api::sys_rand();
        }
    }
    // A trailer an AI truck tows is neither offered to the player nor left behind.
    if (links_.towing_truck.is_null() && !job_.towed_by_ai)
        unhitched_step(dt);
}

bool car_trailor_e::setup_cargo(const char* make, int variant, float damage_scale, float value, const vec3_t& where,
                                const quat_t& turn, int32_t owner, int32_t slot, int32_t job, const vec3_t& target,
                                int mode)
{
    load_make(make, variant);
    // The cargo value is the given value times 3000.
    job_.cargo_value = value * 3000.0f;
    job_.damage_factor = damage_scale;
    place_at(where, turn);
    job_.spawn_position = where;
    job_.spawn_target = target;
    job_.dock_owner = owner;
    job_.dock_slot = slot;
    job_.job_index = job;
    write_job_label();
    // Only mode 0 holds a dock slot. Mode 1 skips dropping onto the ground, and a failed drop
    // requests destruction and returns false.
    if (mode == 0)
        job_.dock_slot_held = true;
    trailer_state_.fade_state = 1;
    trailer_state_.alpha = 0.0f;
    bool placed = true;
    if (mode != 1) {
        placed = place_on_ground(mode);
        if (!placed)
            trailer_state_.destroy_requested = true;
    }
    body_state_.reference_position = get_position();
    return placed;
}

void car_trailor_e::load_make(const char* make, int variant)
{
    read_description(make, variant);
    light_models();
    light_model(trailer_make_.rear_wheel_model, links_.controller_link);
    // A compound is built only when none exists yet, so loading another make keeps the current
    // one.
    if (!geometry) {
        create_body(0);
        set_contact_kind();
    }
}

void car_trailor_e::place_at(const vec3_t& where, const quat_t& turn)
{
    set_transform(where, turn);
    trailer_state_.kingpin_world = to_world(trailer_make_.kingpin_local);
    body_state_.reference_position = get_position();
}

void car_trailor_e::flag_if_unhitched()
{
    // Only an untowed trailer is flagged; a towed one is left alone.
    if (!trailer_state_.destroy_requested && links_.towing_truck.is_null())
        trailer_state_.destroy_requested = true;
}

void car_trailor_e::fade_out_step()
{
    trailer_state_.fade_state = 0;
    // Stops the handler's fade and lowers alpha at 50 a second, floored at 0, without removing the
    // trailer: from 255 it takes 5.1 s of these calls.
    trailer_state_.alpha = std::max(trailer_state_.alpha - frame_seconds() * 50.0f, 0.0f);
}
