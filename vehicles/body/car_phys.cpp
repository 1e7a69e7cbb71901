#include "vehicles/body/car_phys.h"

#include <algorithm>
#include <cmath>

#include "common/bridge_parts.h"
#include "common/cached_cast.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "physics/scene_proc.h"
#include "physics/cd_geo_box.h"
#include "physics/cd_geo_compound.h"
#include "physics/contact_filters.h"
#include "physics/contact_kind.h"
#include "physics/phys_body.h"
#include "physics/phys_contact.h"
#include "physics/physproc.h"
#include "physics/vclip.h"
#include "vehicles/links/vehicle_links.h"
#include "world/owning_process.h"

namespace {

// Squared velocity beyond which the runaway guard cuts a velocity to runaway_length.
constexpr float runaway_sq = 2.5e11f;
constexpr float runaway_length = 100000.0f;

// Cuts `v` to runaway_length when it is beyond the guard.
void guard_runaway(vec3_t& v)
{
    if (v.length_sq() > runaway_sq)
        v = v.normalized() * runaway_length;
}

}  // namespace

int car_phys_pair(uintptr_t user, const cd_geo_t*, const cd_geo_t* candidate)
{
    const auto* const car = reinterpret_cast<const car_phys_e*>(user);
    const cd_geo_t* top = candidate;
    while (top->parent)
        top = top->parent;
    if (top == car->geometry)
        return phys_pair_ignore;
    if (top->owner_word) {
        if (const entity_t* const owner = entity_handle_t::from_word(top->owner_word).resolve())
            if (car->filter.query(owner) == 0)
                return phys_pair_ignore;
    }
    return phys_pair_solid;
}

// A wheel stands on the ground, never on another vehicle: the towed trailer's body passes through what
// it meets, and a wheel of a trailer swung over a car waiting beside it stood on the car's roof, well
// above its axle, so that the full spring on one side threw the loaded trailer onto its side.
int wheel_ground_pair(uintptr_t user, const cd_geo_t* moving, const cd_geo_t* candidate)
{
    const cd_geo_t* top = candidate;
    while (top->parent)
        top = top->parent;
    if (top->owner_record && is_vehicle_kind(top->owner_record->tag))
        return phys_pair_ignore;
    return car_phys_pair(user, moving, candidate);
}

car_phys_e::car_phys_e()
{
    flags = flag_apply_forces | flag_wheel_contacts;
    // Pre-drawn: the shadow and headlight decals are placed before the frame draws.
    type_flags |= 4u;
    filter.clear(1);
    for (const uint32_t mask : {2u, 0x80u, 0x100u})
        filter.add_rule(mask, 0, false);
    for (int i = 0; i < 4; ++i)
        body_state_.corners[i].direction = {i == 0 || i == 3 ? 1.0f : -1.0f, 0.0f, i < 2 ? -1.0f : 1.0f};
    for (int i = 0; i < 4; ++i)
        body_state_.corners[i].direction = body_state_.corners[i].direction.normalized();
}

car_phys_e::~car_phys_e() { free_models(); }

physproc_t* car_phys_e::physics() const
{
    // Through the block as well: a block's destroy phases run after its process let the entities go,
    // and the body must still leave the physics then.
    auto* const scene = cached_cast<scene_proc_t>(owning_process(*this));
    return scene ? &scene->physics() : nullptr;
}

float car_phys_e::step_seconds() const
{
    const physproc_t* const world = physics();
    if (world && world->step_count() > 0)
        return world->last_step();
    return frame_seconds();
}

int car_phys_e::init(int phase)
{
    if (const int failed = dynamic_object_e::init(phase))
        return failed;
    if (phase == 0) {
        if (const game_bridge_t* const bridge = get_game_bridge()) {
            links_.environment_link = bridge->environment();
            links_.traffic_link = bridge->traffic();
            links_.economy_link = bridge->economy();
            links_.controller_link = bridge->base_ctrl();
        }
        body_state_.grip = 1.0f;
    }
    return 0;
}

int car_phys_e::destroy(int phase)
{
    if (phase == 0) {
        free_models();
        if (geometry && compound && inserted_into_)
            phys_remove_geom(inserted_into_, geometry);
        inserted_into_ = nullptr;
        compound = nullptr;
        box_parts[0] = box_parts[1] = nullptr;
        drop_offer();
    }
    return dynamic_object_e::destroy(phase);
}

void car_phys_e::mem_move(ptrdiff_t delta)
{
    dynamic_object_e::mem_move(delta);
    const auto moved_from = reinterpret_cast<uintptr_t>(&contact_owner) - delta;
    for (cd_geo_t* const part : box_parts)
        if (part && reinterpret_cast<uintptr_t>(part->owner_record) == moved_from)
            part->owner_record = &contact_owner;
}

void car_phys_e::free_models()
{
    for (car_model_slot_t& slot : body_make_.models)
        free_slot(slot);
}

void car_phys_e::free_slot(car_model_slot_t& slot)
{
    if (slot.model)
        api::psm_free(slot.model);
    free_vehicle_flares(slot.flares);
    slot = car_model_slot_t{};
}

vec3_t car_phys_e::get_position() const { return geometry ? geometry->pose.position : position; }

quat_t car_phys_e::get_orientation() const { return geometry ? geometry->pose.orientation : quat_t(); }

void car_phys_e::set_transform(const vec3_t& where, const quat_t& turn)
{
    position = where;
    if (!geometry)
        return;
    quat_t unit = turn;
    unit.normalize();
    geometry->set_position(where);
    geometry->set_orientation(unit);
    geometry->pose.update_matrices();
    if (body)
        body->next = geometry->pose;
    if (physproc_t* const world = physics())
        phys_update_geom(world, geometry);
    sense_ground_where_placed();
}

void car_phys_e::set_mass(float mass)
{
    if (!body || mass <= 0.0f)
        return;
    // The body turns as hard to turn as it is heavy: a mass raised without its inertia lets the wheels'
    // forces, which grow with the mass, spin a truck that stands under a heavy load.
    const float scale = body->mass > 0.0f ? mass / body->mass : 1.0f;
    body->set_mass(mass);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            body->inertia[i][j] *= scale;
            body->inverse_inertia[i][j] /= scale;
        }
}

void car_phys_e::drive_point(vec3_t& out) const
{
    vec3_t local = (body_state_.wheels[0].force_point + body_state_.wheels[1].force_point) * 0.5f;
    local.y += body_make_.size.y * 0.5f;
    out = to_world(local);
}

void car_phys_e::offer_trailer(entity_handle_t trailer)
{
    if (!links_.hitched_trailer.is_null() || trailer == links_.offered_trailer)
        return;
    if (!links_.offered_trailer.is_null())
        links_.offered_trailer.release();
    links_.offered_trailer = trailer.add_use() ? trailer : entity_handle_t{};
}

void car_phys_e::trailer_removing(entity_handle_t trailer)
{
    if (trailer.is_null() && links_.offered_trailer.is_null()) {
        api::error("removing NULL void car_phys_e::trailer_removing(c_item_t *p)");
        links_.offered_trailer = {};
        return;
    }
    if (trailer == links_.offered_trailer)
        drop_offer();
}

void car_phys_e::hitch_offered_trailer()
{
    links_.hitched_trailer = links_.offered_trailer;
    links_.offered_trailer = {};
}

void car_phys_e::drop_offer()
{
    if (!links_.offered_trailer.is_null())
        links_.offered_trailer.release();
    links_.offered_trailer = {};
}

entity_handle_t car_phys_e::release_hitched_trailer()
{
    const entity_handle_t hitched = links_.hitched_trailer;
    links_.hitched_trailer = {};
    return hitched;
}

void car_phys_e::set_damage(float amount)
{
    body_state_.damage = std::min(body_state_.damage + amount, 1.0f);
    if (!body_make_.is_player)
        return;
    held_part_t<vehicle_economy_t> economy(links_.economy_link);
    if (economy.get())
        economy.get()->set_hud_damage(body_state_.damage);
}

void car_phys_e::put_still(const vec3_t& where, const quat_t& turn)
{
    set_transform(where, turn);
    if (body && body->current) {
        body->current->linear_velocity = vec3_t();
        body->current->angular_velocity = vec3_t();
        body->next = *body->current;
    }
    if (physproc_t* const world = physics(); world && geometry)
        phys_update_geom(world, geometry);
}

float car_phys_e::impact_speed(const vclip_contact_t* point) const
{
    if (!point || !body || !body->current)
        return 0.0f;
    const float n_length = std::sqrt(point->normal.length_sq());
    if (n_length <= 0.0f)
        return 0.0f;
    return std::fabs(body->current->linear_velocity.dot(point->normal / n_length)) - 100.0f;
}

void car_phys_e::apply_impact(const vclip_contact_t* point, cd_geo_t*, uint32_t)
{
    if (!point || !body || !body->current)
        return;
    const float n_length = std::sqrt(point->normal.length_sq());
    if (n_length <= 0.0f)
        return;
    const vec3_t n = point->normal / n_length;
    const float impact = impact_speed(point);
    const vec3_t local_n = vector_to_local(n);

    if (body_state_.since_deform > 0.5f && body_make_.cabin_slot >= 0) {
        for (int i = 0; i < body_state_.deform_count && impact > 0.0f; ++i) {
            car_deform_bone_t& bone = body_state_.deform_bones[i];
            const float along = bone.direction.dot(local_n);
            if (along <= 0.8f || bone.amount >= 1.0f)
                continue;
            bone.amount = std::min(bone.amount + impact * 1e-7f * along, 1.0f);
            bend_cabin_bone(bone, dent_depth);
        }
    }
    if (!body_make_.is_player) {
        // A touch slower than the threshold takes no damage (a negative amount would repair).
        if (impact > 0.0f)
            set_damage(impact * 2e-9f);
    } else {
        for (int i = 0; i < 4 && impact > 0.0f; ++i) {
            car_corner_damage_t& corner = body_state_.corners[i];
            const float along = corner.direction.dot(local_n);
            if (along <= 0.7f || corner.amount >= 1.0f)
                continue;
            corner.amount += impact * 7.692308e-8f * along;
            if (corner.amount >= 1.0f) {
                corner.amount = 1.0f;
                set_damage(1.0f);
                vec3_t place = to_world(body_state_.wheels[i].force_point);
                place.y -= 100.0f;
                corner.place = place;
            }
        }
    }
    body_state_.since_deform = 0.0f;
}

void car_phys_e::on_contact(const phys_contact_t& contact, bool mover)
{
    dynamic_object_e::on_contact(contact, mover);
    physproc_t* const world = physics();
    if (!mover || !world || !contact.second)
        return;
    const cd_geo_t* const whole = contact.second->parent ? contact.second->parent : contact.second;
    if (!movable_body(whole))
        met_fixed_step_ = world->step_count();
}

bool car_phys_e::filter_impulse(const int kind, vec3_t&, vec3_t&, const phys_impact_t* impact)
{
    // On its wheels the springs and their damping carry the vehicle, and it keeps its own velocities. With
    // no wheel on the ground it lies on its body (on its roof, on its side): it takes the velocities laid
    // along what it lies on, else the fall the ground stopped would stay in its velocity, growing by
    // gravity every step.
    if (kind != body_callback_t::impulse_constraint || body_state_.wheels_in_contact != 0)
        return false;
    if (impact && impact->normal && body && body->current) {
        lying_normal_ = *impact->normal;
        lying_position_ = body->current->position;
    }
    return true;
}

vec3_t car_phys_e::weight_not_carried(const vec3_t& force)
{
    // Lying on a surface the body rests: the surface holds the weight's push into it, which would
    // otherwise come back as speed into the ground every other step.
    constexpr float still_lying = 1.0f;
    if (body_state_.wheels_in_contact != 0 || !body || !body->current ||
        (body->current->position - lying_position_).dot(lying_normal_) > still_lying)
        lying_normal_ = vec3_t();
    const float into = force.dot(lying_normal_);
    return into < 0.0f ? force - lying_normal_ * into : force;
}

void car_phys_e::handler()
{
    dynamic_object_e::handler();
    const float dt = frame_seconds();
    const vec3_t now = get_position();
    position = now;

    const vec3_t moved = vector_to_local(body_state_.reference_position - now);
    const float turns = -(-moved.z) * wheel_turns_per_cm;
    body_state_.spin_angle = std::fmod(body_state_.spin_angle - turns * 360.0f, 360.0f);
    if (dt > 0.0001f)
        body_state_.wheel_rpm = static_cast<uint16_t>(std::min(std::fabs(turns / dt * 60.0f), 65535.0f));
    body_state_.reference_position = now;

    body_state_.since_deform += dt;

    if (body && body->current) {
        guard_runaway(body->current->linear_velocity);
        guard_runaway(body->current->angular_velocity);
    }

    if (metres_per_second() > 5.0f) {
        if (body_state_.wheels[2].ground_kind != 4 && body_state_.wheels[3].ground_kind != 4)
            for (int i = 0; i < body_make_.rear_wheel_count && i < rear_visual_limit; ++i)
                body_state_.rear_visual[i] += api::sys_rand() * 6.0f;
        if (body_state_.wheels[0].ground_kind != 4 && body_state_.wheels[1].ground_kind != 4)
            for (float& offset : body_state_.front_visual)
                offset += api::sys_rand() * 6.0f;
    }
}

void car_phys_e::create_body(int mode)
{
    const float sx = body_make_.size.x, sy = body_make_.size.y, sz = body_make_.size.z, w = body_make_.wheel_offset;
    body_state_.wheels[0].force_point = {sx * 0.5f, -sy * 0.5f, w - sz * 1.8f};
    body_state_.wheels[1].force_point = {-sx * 0.5f, -sy * 0.5f, w - sz * 1.8f};
    body_state_.wheels[2].force_point = {-sx * 0.5f, -sy * 0.5f, sz * 1.8f - w};
    body_state_.wheels[3].force_point = {sx * 0.5f, -sy * 0.5f, sz * 1.8f - w};

    physproc_t* const world = physics();
    vec3_t where = position;
    quat_t turn;
    if (geometry) {
        where = geometry->pose.position;
        turn = geometry->pose.orientation;
        if (inserted_into_ && compound)
            phys_remove_geom(inserted_into_, geometry);
        inserted_into_ = nullptr;
        if (body)
            body->clear_geom();
        delete geometry;
        geometry = nullptr;
        compound = nullptr;
        box_parts[0] = box_parts[1] = nullptr;
    }
    if (!body) {
        body = new phys_body_t;
        const float inertia_length =
            std::max(2.0f * sz - 2.0f * w, body_make_.box_length > 0.0f ? body_make_.box_length : 1.0f);
        body->set_mass_box({std::max(sx, 1.0f), std::max(sy, 1.0f), inertia_length}, body_make_.base_mass);
        body->move.stair_height = 25;
        body->move.sub_step_length = 10.0f;
    }

    const float length = body_make_.box_length > 0.0f ? body_make_.box_length : std::max(2.0f * sz, 10.0f);
    const float width = std::max(sx, 10.0f);
    vec3_t first_size, second_size, first_at, second_at;
    if (!body_make_.is_trailer) {
        // The chassis box over the wheels and the cabin box on its front.
        first_size = {width, sy, length};
        first_at = body_make_.box_centre;
        const float cabin = std::max(body_make_.cabin_measures[0], 10.0f);
        second_size = {width, sy * 1.5f, cabin};
        second_at = {0.0f, sy * 1.25f, body_make_.box_centre.z - length * 0.5f + cabin * 0.5f};
    } else if (mode == 1) {
        // The hitched trailer's deck, and a short nose box that rides above the truck.
        first_size = {width, sy, length};
        first_at = {0.0f, sy * 0.5f, body_make_.box_centre.z};
        second_size = {width * 0.5f, sy * 0.5f, 50.0f};
        second_at = {0.0f, sy * 1.25f, body_make_.box_centre.z - length * 0.5f + 25.0f};
    } else {
        // A standing trailer is solid to the trucks that meet it: its deck stands clear above a truck's
        // chassis, so that a truck backs under its nose to hitch it while its cab stops at the deck,
        // and its running gear fills the rear part of the length, down to the ground the trailer was
        // placed on (the lowest point of the boxes, as before).
        first_size = {width, sy, length};
        first_at = {0.0f, sy * 1.25f, body_make_.box_centre.z};
        second_size = {width, sy, length * 0.3f};
        second_at = {0.0f, 0.0f, body_make_.box_centre.z + length * 0.35f};
    }
    axial_t first_frame, second_frame;
    first_frame.translate(first_at);
    second_frame.translate(second_at);
    compound = new cd_geo_compound_t(2);
    compound->set_name(body_make_.is_trailer ? "trailer" : "vehicle");
    compound->build_begin();
    box_parts[0] = new cd_geo_box_t(first_size, &first_frame, -1, -1);
    box_parts[1] = new cd_geo_box_t(second_size, &second_frame, -1, -1);
    for (cd_geo_t* const part : box_parts)
        compound->build_object(part);
    compound->build_end();
    geometry = compound;
    link_geom();
    contact_owner.tag = contact_kind_vehicle;
    // The boxes name the vehicle too, so filters asked about a part find its owner.
    for (cd_geo_t* const part : box_parts) {
        part->owner_record = &contact_owner;
        part->owner_word = geometry->owner_word;
    }
    body->id = body_make_.is_trailer ? 2 : 0;
    geometry->set_position(where);
    geometry->set_orientation(turn);
    geometry->pose.update_matrices();
    body->next = geometry->pose;
    if (world) {
        phys_insert_geom(world, geometry);
        inserted_into_ = world;
    }
}

bool car_phys_e::place_on_ground(int mode)
{
    physproc_t* const world = physics();
    if (!world || !geometry)
        return false;
    phys_pose_t start;
    start.position = geometry->pose.position + vec3_t{0.0f, 150.0f, 0.0f};
    start.orientation = geometry->pose.orientation;
    phys_pose_t end = start;
    end.position = geometry->pose.position - vec3_t{0.0f, 3000.0f, 0.0f};
    const phys_pair_t pair{car_phys_pair, reinterpret_cast<uintptr_t>(this)};
    phys_pose_t reached;
    const phys_contact_t* const hit = world->collide_geom(start, end, geometry, 20.0f, 1.0f, &pair, &reached);
    if (!hit)
        return true;
    const cd_geo_t* other = hit->second;
    while (other && other->parent)
        other = other->parent;
    const int32_t tag = other && other->owner_record ? other->owner_record->tag : -1;
    if (tag == contact_kind_vehicle || (mode == 0 && tag == contact_kind_player))
        return false;
    vec3_t placed = reached.position;
    placed.y += 80.0f;
    geometry->set_position(placed);
    if (body) {
        body->current->linear_velocity = vec3_t();
        body->current->angular_velocity = vec3_t();
        body->next = *body->current;
    }
    position = placed;
    body_state_.reference_position = placed;
    phys_update_geom(world, geometry);
    sense_ground_where_placed();
    return true;
}
