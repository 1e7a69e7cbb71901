/*
 * Keeps a rigid body's mass and inertia, collects the forces applied to it, integrates its state
 * one explicit Euler step at a time and commits the result to its collision geometry, whose pose
 * is the body's current state. A step is expected to run as forces added, integrate (which fills
 * `next` and sets `state_integrated`), optional impulses, then commit_state (which checks and caps
 * `next`, copies it into the geometry and clears the flag). Forces added while
 * `state_in_derivative` is set go to the callback sums and last one evaluation; the others stay in
 * `force_accumulator` and `point_forces` until clear_forces.
 */
#include "physics/phys_body.h"

#include <cmath>

#include "engine/log.h"
#include "physics/body_callback.h"
#include "physics/cd_geo.h"

namespace {

// Squared lengths up to this are no force, no speed, or the same point.
constexpr float small_sq = 1e-6f;
// Angular velocity keeps this share per second of simulated time.
constexpr float angular_damping_per_second = 0.9f;
// The most speed a body keeps from one step to the next: 300 m/s and four turns a second, far beyond
// anything a vehicle or a knocked object reaches. A bad contact can hand a body an impulse that the
// next steps feed on until its motion is no number and its sweeps never end; capped, it stays a body
// moving too fast for one step.
constexpr float fastest_speed = 30000.0f;
constexpr float fastest_spin = 8.0f * 3.14159265f;

// Identity with the fourth diagonal element 0: the body-frame tensor of a unit body.
mat4_t unit_tensor()
{
    mat4_t m = mat4_t::identity();
    m[3][3] = 0.0f;
    return m;
}

// `v` scaled down to `limit` when it is longer.
vec3_t capped(const vec3_t& v, const float limit)
{
    const float length = v.length();
    // Example: a velocity of length 60000 with limit 30000 is scaled by 0.5; a zero vector is
    // returned as it is, with no division.
    return length > limit ? v * (limit / length) : v;
}

bool is_finite(const vec3_t& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// True when the integrated part of a state holds numbers only.
bool is_finite(const phys_state_t& state)
{
    const quat_t& q = state.orientation;
    return is_finite(state.angular_velocity) && is_finite(state.linear_velocity) && is_finite(state.position) &&
           std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

phys_body_t::phys_body_t() : inertia(unit_tensor()), inverse_inertia(unit_tensor()) {}

phys_body_t::~phys_body_t()
{
    if (geometry)
        clear_geom();
}

float phys_body_t::set_mass(float new_mass)
{
    mass = new_mass;
    // A mass of 0 or less gives an inverse of 0, so forces and impulses change no linear velocity.
    inverse_mass = new_mass > 0.0f ? 1.0f / new_mass : 0.0f;
    return mass;
}

float phys_body_t::set_mass_box(const vec3_t& extents, float new_mass)
{
    set_mass(new_mass);
    const float x2 = extents.x * extents.x, y2 = extents.y * extents.y, z2 = extents.z * extents.z;
    // Solid box about its centre, m(b²+c²)/12 per axis; mass 12 with extents (1, 2, 3) gives the
    // diagonal 13, 10, 5.
    const float diagonal[3] = {new_mass * (y2 + z2) / 12.0f, new_mass * (x2 + z2) / 12.0f,
                               new_mass * (x2 + y2) / 12.0f};
    // Only the body's fields change; a state already attached keeps the tensor copies that
    // set_geom made.
    inertia = mat4_t();
    inverse_inertia = mat4_t();
    for (int i = 0; i < 3; ++i) {
        inertia[i][i] = diagonal[i];
        // A zero diagonal element, as with a zero mass, gets an inverse of 0 instead of a division
        // by zero.
        inverse_inertia[i][i] = diagonal[i] > 0.0f ? 1.0f / diagonal[i] : 0.0f;
    }
    return 0.0f;
}

void phys_body_t::set_geom(cd_geo_t* new_geometry)
{
    if (geometry)
        clear_geom();
    if (!new_geometry)
        return;
    // A geometry has at most one body: its former body is detached and left with no current state.
    if (new_geometry->body)
        new_geometry->body->clear_geom();
    geometry = new_geometry;
    geometry->body = this;
    // From here on the body's current state is the geometry's pose itself, so writing through
    // `current` moves the geometry's state.
    current = &geometry->pose;
    current->angular_velocity = vec3_t();
    current->linear_velocity = vec3_t();
    current->inverse_mass = inverse_mass;
    current->inertia = inertia;
    current->inverse_inertia = inverse_inertia;
    current->update_matrices();
    // `next` starts equal to the current state, so an impulse or commit before the first
    // integration sees the same pose.
    next = *current;
}

void phys_body_t::clear_geom()
{
    if (geometry)
        geometry->body = nullptr;
    geometry = nullptr;
    current = nullptr;
    // Point forces are kept in the body frame; `force_accumulator` is left as it is.
    point_forces.clear();
}

vec3_t phys_body_t::vector_to_world(const vec3_t& v, const cd_geo_t* frame)
{
    // Vectors take only the rotation, never the position.
    return frame ? mult_normal_matrix_fast(frame->pose.rotation, v) : v;
}

vec3_t phys_body_t::point_to_body(const vec3_t& point, const cd_geo_t* frame, const phys_state_t& state) const
{
    // This geometry's frame is the body frame, so its points need no change.
    if (frame && frame == geometry)
        return point;
    vec3_t world = point;
    if (frame)
        world = mult_normal_matrix_fast(frame->pose.rotation, point) + frame->pose.position;
    // World to body: the position is subtracted first, then the inverse rotation is applied.
    return mult_normal_matrix_fast(state.inverse_rotation, world - state.position);
}

// Null when no geometry is attached and integration has not run.
const phys_state_t* phys_body_t::live_state() const { return (state_flags & state_integrated) ? &next : current; }

void phys_body_t::add_force(const vec3_t& force, const cd_geo_t* frame)
{
    const vec3_t world = vector_to_world(force, frame);
    // Written as a negated comparison so that a length that is no number is dropped too.
    if (!(world.length_sq() > small_sq))
        return;
    // Inside a derivative evaluation the force goes to `callback_force`, which derivative zeroes
    // afterwards, so it acts on that evaluation only.
    if (state_flags & state_in_derivative)
        callback_force += world;
    else
        force_accumulator += world;
    // Clearing `state_no_force` stops integrate from treating the body as resting.
    state_flags &= static_cast<uint8_t>(~state_no_force);
}

void phys_body_t::add_force_at(const vec3_t& force, const cd_geo_t* force_frame, const vec3_t& point,
                               const cd_geo_t* point_frame)
{
    if (!(force.length_sq() > small_sq))
        return;
    if (!current) {
        error("phys_body_t [%d]: a force at a point needs an attached geometry", id);
        return;
    }
    const vec3_t world = vector_to_world(force, force_frame);
    const vec3_t body_force = mult_normal_matrix_fast(current->inverse_rotation, world);
    const vec3_t body_point = point_to_body(point, point_frame, *current);
    // Inside an evaluation the torque is summed at once and no point entry is kept.
    if (state_flags & state_in_derivative) {
        callback_force += world;
        callback_torque += body_point.cross(body_force);
    } else {
        force_accumulator += world;
        phys_point_force_t* merged = nullptr;
        // Example: forces at (0, 0, 0) and (0.0005, 0, 0) are summed into the first entry and its
        // point.
        for (phys_point_force_t& entry : point_forces)
            if ((entry.point - body_point).length_sq() <= small_sq) {
                merged = &entry;
                break;
            }
        if (merged)
            merged->force += body_force;
        else
            point_forces.push_back({body_force, body_point});
    }
    state_flags &= static_cast<uint8_t>(~state_no_force);
}

void phys_body_t::apply_impulse_at(const vec3_t& impulse, const cd_geo_t* impulse_frame, const vec3_t& point,
                                   const cd_geo_t* point_frame)
{
    if (!current) {
        error("phys_body_t [%d]: an impulse needs an attached geometry", id);
        return;
    }
    if (!is_finite(impulse) || !is_finite(point)) {
        error("phys_body_t [%d]: an impulse that is no number is ignored", id);
        return;
    }
    // Between integrate and commit the impulse must change `next`, since commit copies `next` over
    // the current state.
    phys_state_t& state = (state_flags & state_integrated) ? next : *current;
    const vec3_t world = vector_to_world(impulse, impulse_frame);
    const vec3_t body_impulse = mult_normal_matrix_fast(state.inverse_rotation, world);
    state.linear_velocity += world * inverse_mass;
    const vec3_t body_point = point_to_body(point, point_frame, state);
    // Angular velocity is kept in the body frame, so the torque of the impulse is taken with
    // body-frame vectors and the body-frame inverse tensor.
    state.angular_velocity += mult_normal_matrix_fast(inverse_inertia, body_point.cross(body_impulse));
}

vec3_t phys_body_t::point_velocity(const vec3_t& point) const
{
    const phys_state_t* const state = live_state();
    if (!state)
        return vec3_t();
    // Angular velocity is in the body frame: the cross product with the body point is rotated into
    // the world, then the linear velocity is added.
    return mult_normal_matrix_fast(state->rotation, state->angular_velocity.cross(point)) + state->linear_velocity;
}

vec3_t phys_body_t::total_torque() const
{
    // Point-force torques are computed here, when asked, from the body-frame entries.
    vec3_t torque = callback_torque;
    for (const phys_point_force_t& entry : point_forces)
        torque += entry.point.cross(entry.force);
    return torque;
}

phys_body_t::derivative_t phys_body_t::derivative(const phys_state_t& state)
{
    state_flags |= state_in_derivative;
    body_callback_t* const owner = geometry ? geometry->owner_callbacks : nullptr;
    // The wheel casts read `current`, so it briefly holds the evaluated state; forces the owner
    // adds meanwhile go to the callback sums because `state_in_derivative` is set.
    if (owner && (owner->flags & body_callback_t::flag_wheel_contacts)) {
        // The owner casts its wheels from the pose under evaluation.
        const phys_state_t saved = *current;
        *current = state;
        owner->wheel_contacts();
        *current = saved;
    }
    derivative_t rates;
    rates.linear_acceleration = (force_accumulator + callback_force) * inverse_mass;
    rates.velocity = state.linear_velocity;
    // Euler's equations in the body frame: I dw/dt = torque - w x (I w).
    const vec3_t& omega = state.angular_velocity;
    const vec3_t momentum = mult_normal_matrix_fast(inertia, omega);
    rates.angular_acceleration = mult_normal_matrix_fast(inverse_inertia, total_torque() - omega.cross(momentum));
    // Quaternion rate is half the product of the world angular velocity, as a quaternion with w =
    // 0, and the orientation.
    const vec3_t half_world_omega = mult_normal_matrix_fast(state.rotation, omega) * 0.5f;
    rates.orientation_rate =
        quat_t(half_world_omega.x, half_world_omega.y, half_world_omega.z, 0.0f) * state.orientation;
    // The callback sums are zeroed so that the next evaluation starts from none;
    // `force_accumulator` is kept.
    callback_force = vec3_t();
    callback_torque = vec3_t();
    state_flags &= static_cast<uint8_t>(~state_in_derivative);
    return rates;
}

void phys_body_t::euler_step(const derivative_t& rates, float dt)
{
    // Starts from the current state, whatever state the rates were computed at.
    next = *current;
    next.angular_velocity += rates.angular_acceleration * dt;
    // The orientation is advanced component by component; update_matrices then rebuilds the
    // matrices from the new values.
    next.orientation.x += rates.orientation_rate.x * dt;
    next.orientation.y += rates.orientation_rate.y * dt;
    next.orientation.z += rates.orientation_rate.z * dt;
    next.orientation.w += rates.orientation_rate.w * dt;
    next.linear_velocity += rates.linear_acceleration * dt;
    next.position += rates.velocity * dt;
    next.update_matrices();
}

void phys_body_t::integrate(float dt)
{
    if (!current) {
        error("phys_body_t [%d]: integrate needs an attached geometry", id);
        return;
    }
    // Resting: no force added since the last clear and both speeds at most 1e-3, so no derivative
    // and no owner callback runs.
    const bool resting = (state_flags & state_no_force) && current->angular_velocity.length_sq() <= small_sq &&
                         current->linear_velocity.length_sq() <= small_sq;
    if (resting) {
        next = *current;
    } else {
        euler_step(derivative(*current), dt);
        // Damping per step is 0.9 to the power dt; dt = 0.02 gives about 0.9979.
        next.angular_velocity *= std::pow(angular_damping_per_second, dt);
    }
    // Set at rest too, so impulses until the commit go to `next`.
    state_flags |= state_integrated;
}

void phys_body_t::clear_forces()
{
    point_forces.clear();
    force_accumulator = vec3_t();
    // The callback sums are not touched here; derivative zeroes them after each evaluation.
    state_flags |= state_no_force;
}

void phys_body_t::commit_state()
{
    if (!current || !geometry) {
        error("phys_body_t [%d]: commit needs an attached geometry", id);
        return;
    }
    if (!is_finite(next)) {
        // A state that is no number would freeze the body and poison every contact it meets: the body
        // stays where it was, at rest.
        error("phys_body_t [%d]: a next state that is no number is dropped", id);
        // The body falls back to its current pose with both velocities zeroed.
        next = *current;
        next.linear_velocity = vec3_t();
        next.angular_velocity = vec3_t();
    }
    next.linear_velocity = capped(next.linear_velocity, fastest_speed);
    next.angular_velocity = capped(next.angular_velocity, fastest_spin);
    // The geometry's rotation is set only when the orientation changed; a moved position only
    // marks the frame dirty, and the pair test rebuilds it in refresh_frame before testing.
    if (!(next.orientation == current->orientation))
        geometry->set_rotation(next.orientation);
    if (!(next.position == current->position))
        geometry->frame_dirty = 1;
    *current = next;
    extra_translation = vec3_t();
    extra_rotation = quat_t();
    // From now on impulses change the current state again.
    state_flags &= static_cast<uint8_t>(~state_integrated);
}
