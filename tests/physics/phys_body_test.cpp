/*
 * Tests phys_body_t on its own: mass and inertia setup, binding to a geometry, force accumulation,
 * the integrate, clear_forces and commit_state cycle, impulses between integration and commit,
 * rest and no-number handling, the speed caps, wheel callbacks during the derivative, and a long
 * run compared bit for bit. The fixture binds a body of mass 10 to a 100 x 200 x 300 box whose
 * pose becomes the body's current state. step() repeats the order in which the process drives a
 * body, and two helpers measure world angular momentum and rotational energy for the conservation
 * checks.
 */
#include "physics/phys_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/geometry.h"
#include "engine_testing/engine_test.h"
#include "physics/body_callback.h"
#include "physics/cd_geo_box.h"

namespace {

// A body of mass 10 on a 100 x 200 x 300 box geometry, at rest at the origin.
class phys_body_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        body_.set_mass_box({100, 200, 300}, 10.0f);
        body_.set_geom(&box_);
    }

    // One physics step as the process runs it: integrate, clear the forces, commit.
    void step(float dt)
    {
        body_.integrate(dt);
        body_.clear_forces();
        body_.commit_state();
    }

    // World angular momentum and rotational energy of the current state.
    vec3_t world_momentum() const
    {
        const phys_state_t& s = *body_.current;
        // The body-frame momentum (inertia times angular velocity) is turned into the world frame
        // by the state's rotation.
        return mult_normal_matrix_fast(s.rotation, mult_normal_matrix_fast(body_.inertia, s.angular_velocity));
    }
    float energy() const
    {
        const phys_state_t& s = *body_.current;
        // Rotational energy is half of ω · Iω.
        return 0.5f * s.angular_velocity.dot(mult_normal_matrix_fast(body_.inertia, s.angular_velocity));
    }

    cd_geo_box_t box_{{100, 200, 300}, nullptr, -1, -1};
    phys_body_t body_;
};

TEST_F(phys_body_test, zero_mass_gives_a_zero_inverse_mass)
{
    phys_body_t body;
    // set_mass returns the mass it was given; a mass of zero leaves a zero inverse mass rather
    // than dividing by zero.
    EXPECT_EQ(body.set_mass(0.0f), 0.0f);
    EXPECT_EQ(body.inverse_mass, 0.0f);
    EXPECT_EQ(body.set_mass(4.0f), 4.0f);
    EXPECT_EQ(body.inverse_mass, 0.25f);
    // A zero box with zero mass gives a zero inverse inertia on x, while the y entry only has to
    // be finite.
    body.set_mass_box({0, 0, 0}, 0.0f);
    EXPECT_EQ(body.inverse_mass, 0.0f);
    EXPECT_EQ(body.inverse_inertia[0][0], 0.0f);
    EXPECT_TRUE(std::isfinite(body.inverse_inertia[1][1]));
}

TEST_F(phys_body_test, mass_box_gives_the_solid_box_inertia)
{
    // Solid box inertia is m (b² + c²) / 12, e.g. 10 x (40000 + 90000) / 12 ≈ 108333 about x.
    EXPECT_FLOAT_EQ(body_.inertia[0][0], 10.0f * (200 * 200 + 300 * 300) / 12.0f);
    EXPECT_FLOAT_EQ(body_.inertia[1][1], 10.0f * (100 * 100 + 300 * 300) / 12.0f);
    EXPECT_FLOAT_EQ(body_.inertia[2][2], 10.0f * (100 * 100 + 200 * 200) / 12.0f);
    EXPECT_FLOAT_EQ(body_.inverse_inertia[2][2], 1.0f / body_.inertia[2][2]);
    EXPECT_EQ(body_.inertia[0][1], 0.0f);
    EXPECT_EQ(body_.current->inverse_mass, 0.1f);
}

TEST_F(phys_body_test, set_geom_zeroes_the_geometry_velocities)
{
    cd_geo_box_t other({10, 10, 10}, nullptr, -1, -1);
    // Velocities on the new geometry's pose are zeroed when the body is bound to it, and the old
    // box loses its link to the body.
    other.pose.linear_velocity = {5, 5, 5};
    other.pose.angular_velocity = {1, 2, 3};
    body_.set_geom(&other);
    EXPECT_EQ(other.pose.linear_velocity, vec3_t());
    EXPECT_EQ(other.pose.angular_velocity, vec3_t());
    EXPECT_EQ(box_.body, nullptr);
    EXPECT_EQ(other.body, &body_);
    EXPECT_EQ(body_.current, &other.pose);
}

TEST_F(phys_body_test, body_at_the_rest_limit_keeps_its_state_exactly)
{
    // The largest speed whose square does not exceed 1e-6.
    float speed = std::sqrt(1e-6f);
    // The float square root can round up, so the speed steps down one float at a time until its
    // square is at most 1e-6.
    while (speed * speed > 1e-6f)
        speed = std::nextafter(speed, 0.0f);
    body_.current->linear_velocity = {speed, 0, 0};
    body_.current->angular_velocity = {0, speed, 0};
    body_.integrate(0.02f);
    // The whole next state is byte-equal to the current one: a body at the limit is not nudged at
    // all.
    EXPECT_EQ(std::memcmp(&body_.next, body_.current, sizeof(phys_state_t)), 0);
    EXPECT_TRUE(body_.state_flags & phys_body_t::state_integrated);
}

TEST_F(phys_body_test, tiny_forces_are_ignored_and_leave_the_body_at_rest)
{
    body_.add_force({0.0009f, 0, 0}, nullptr);
    // Both forces are below the size the body accumulates, so state_no_force stays set and the
    // step changes nothing.
    body_.add_force_at({0, 0.0009f, 0}, nullptr, {50, 0, 0}, nullptr);
    EXPECT_TRUE(body_.state_flags & phys_body_t::state_no_force);
    step(0.02f);
    EXPECT_EQ(body_.current->position, vec3_t());
    EXPECT_EQ(body_.current->linear_velocity, vec3_t());
}

TEST_F(phys_body_test, forces_at_nearby_points_merge_into_one_entry)
{
    body_.add_force_at({0, 10, 0}, nullptr, {50, 0, 0}, nullptr);
    // 50.0005 lies close enough to 50 to merge with the first entry (10 + 5 = 15), while the force
    // at -50 keeps an entry of its own.
    body_.add_force_at({0, 5, 0}, nullptr, {50.0005f, 0, 0}, nullptr);
    body_.add_force_at({0, 5, 0}, nullptr, {-50, 0, 0}, nullptr);
    ASSERT_EQ(body_.point_forces.size(), 2u);
    EXPECT_EQ(body_.point_forces[0].force, vec3_t(0, 15, 0));
    EXPECT_EQ(body_.force_accumulator, vec3_t(0, 20, 0));
    // (50, 0, 0) x (0, 15, 0) gives +750 about z and (-50, 0, 0) x (0, 5, 0) gives -250, so the
    // total is 500.
    EXPECT_FLOAT_EQ(body_.total_torque().z, 50 * 15 - 50 * 5);
    body_.clear_forces();
    EXPECT_TRUE(body_.point_forces.empty());
    EXPECT_EQ(body_.force_accumulator, vec3_t());
}

TEST_F(phys_body_test, world_point_is_taken_into_the_body_frame)
{
    box_.set_position({100, 0, 0});
    quat_t turn;
    turn.set({0, 1, 0}, 90.0f);
    box_.set_orientation(turn);
    // The world point lies (0, 0, -50) from the body's position at (100, 0, 0).
    body_.add_force_at({0, 10, 0}, nullptr, {100, 0, -50}, nullptr);
    ASSERT_EQ(body_.point_forces.size(), 1u);
    // World offset (0, 0, -50) is body +x after a quarter turn about y.
    EXPECT_NEAR(body_.point_forces[0].point.x, 50.0f, 1e-4f);
    EXPECT_NEAR(body_.point_forces[0].point.z, 0.0f, 1e-4f);
}

TEST_F(phys_body_test, gravity_moves_the_body_by_one_euler_step)
{
    body_.add_force({0, -981.0f * 10.0f, 0}, nullptr);
    step(0.5f);
    // The acceleration is -9810 / 10 = -981, so one step of 0.5 s gives -490.5.
    EXPECT_FLOAT_EQ(body_.current->linear_velocity.y, -490.5f);
    EXPECT_EQ(body_.current->position, vec3_t());  // the position moves with the old velocity
    // Committing a changed state marks the geometry's frame as needing to be rebuilt.
    EXPECT_EQ(box_.frame_dirty, 1);
    body_.add_force({0, -981.0f * 10.0f, 0}, nullptr);
    step(0.5f);
    // The second step moves by the first step's velocity: -490.5 x 0.5 = -245.25.
    EXPECT_FLOAT_EQ(body_.current->position.y, -245.25f);
}

TEST_F(phys_body_test, angular_velocity_decays_by_0_9_per_second_and_linear_does_not)
{
    body_.current->angular_velocity = {0, 2.0f, 0};
    body_.current->linear_velocity = {30, 0, 0};
    step(0.5f);
    // Over 0.5 s the spin keeps 0.9^0.5, about 0.949 of itself.
    EXPECT_FLOAT_EQ(body_.current->angular_velocity.y, 2.0f * std::pow(0.9f, 0.5f));
    EXPECT_FLOAT_EQ(body_.current->linear_velocity.x, 30.0f);
}

TEST_F(phys_body_test, impulse_between_integration_and_commit_changes_the_next_state)
{
    body_.integrate(0.02f);
    // An impulse of 10 on mass 10 adds 1 cm/s to the next state only; the current state changes
    // when it is committed.
    body_.apply_impulse_at({10, 0, 0}, nullptr, {0, 0, 0}, nullptr);
    EXPECT_EQ(body_.current->linear_velocity, vec3_t());
    EXPECT_FLOAT_EQ(body_.next.linear_velocity.x, 1.0f);
    body_.commit_state();
    EXPECT_FLOAT_EQ(body_.current->linear_velocity.x, 1.0f);

    // With no integration pending, the impulse goes into the current state; the lever (50, 0, 0) x
    // (0, 0, 10) gives -500 about y.
    body_.apply_impulse_at({0, 0, 10}, nullptr, {50, 0, 0}, &box_);
    EXPECT_FLOAT_EQ(body_.current->linear_velocity.z, 1.0f);
    EXPECT_FLOAT_EQ(body_.current->angular_velocity.y, -500.0f * body_.inverse_inertia[1][1]);
    // The origin is the body's centre here, so its point velocity is just the linear velocity.
    EXPECT_FLOAT_EQ(body_.point_velocity({0, 0, 0}).z, 1.0f);
}

TEST_F(phys_body_test, a_state_that_is_no_number_is_never_kept)
{
    const float nan = std::nanf("");
    body_.current->position = {5, 6, 7};
    body_.current->linear_velocity = {1, 2, 3};
    body_.integrate(0.02f);
    // Each impulse holds a no-number, in the impulse or in its point, so each must be dropped
    // whole.
    body_.apply_impulse_at({nan, 0, 0}, nullptr, {0, 0, 0}, nullptr);
    body_.apply_impulse_at({10, 0, 0}, nullptr, {0, nan, 0}, nullptr);
    EXPECT_TRUE(std::isfinite(body_.next.linear_velocity.x) && std::isfinite(body_.next.angular_velocity.z))
        << "an impulse that is no number changes nothing";

    // A no-number in the next state at commit keeps the old position and zeroes both velocities.
    body_.next.angular_velocity.y = nan;
    body_.commit_state();
    EXPECT_EQ(body_.current->position, (vec3_t{5, 6, 7})) << "the body stays where it was";
    EXPECT_EQ(body_.current->linear_velocity, vec3_t());
    EXPECT_EQ(body_.current->angular_velocity, vec3_t());
}

TEST_F(phys_body_test, a_knock_no_vehicle_could_take_leaves_the_body_at_300_m_s_and_four_turns_a_second)
{
    // A knock off the centre that would throw the body at 6 km/s spinning 3000 turns a second.
    body_.integrate(0.02f);
    body_.apply_impulse_at({6.0e6f, 0, 8.0e6f}, nullptr, {0, 0, 150}, &box_);
    body_.commit_state();
    const phys_state_t& state = *body_.current;
    // Linear speed is capped at 30000 cm/s and spin at 8π rad/s, keeping the direction of the
    // knock.
    EXPECT_NEAR(state.linear_velocity.length(), 30000.0f, 1.0f);
    EXPECT_NEAR(state.linear_velocity.z / state.linear_velocity.x, 8.0f / 6.0f, 1e-4f) << "the direction is kept";
    EXPECT_NEAR(state.angular_velocity.length(), 8.0f * 3.14159265f, 1e-3f);
    // 600 steps of 1/60 s are ten seconds of free motion.
    for (int i = 0; i < 600; ++i)
        step(1.0f / 60.0f);
    EXPECT_LE(body_.current->angular_velocity.length(), 8.0f * 3.14159265f + 1e-3f) << "no step feeds the spin";
}

// Adds a force each derivative evaluation, as vehicles do for their wheels.
class wheel_owner_t : public body_callback_t {
public:
    // The flag asks the body to call wheel_contacts while it evaluates its derivative.
    explicit wheel_owner_t(phys_body_t* body) : body_(body) { flags = flag_wheel_contacts; }
    void wheel_contacts() override
    {
        ++calls;
        body_->add_force_at({0, 100, 0}, nullptr, {0, 0, 0}, nullptr);
    }
    int calls = 0;

private:
    phys_body_t* body_;
};

TEST_F(phys_body_test, wheel_contacts_add_forces_inside_the_derivative_only)
{
    wheel_owner_t owner(&body_);
    box_.owner_callbacks = &owner;
    body_.add_force({1, 0, 0}, nullptr);
    // 100 up at the centre over 1 s on mass 10 gives 10 cm/s, from a single call, after which the
    // forces added in the callback are cleared.
    step(1.0f);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_FLOAT_EQ(body_.current->linear_velocity.y, 10.0f);
    EXPECT_TRUE(body_.point_forces.empty());
    EXPECT_EQ(body_.callback_force, vec3_t());
}

TEST_F(phys_body_test, spin_off_the_principal_axes_keeps_its_momentum_direction_and_never_gains_energy)
{
    // Spinning about no principal axis makes the body precess, the case where explicit integration
    // tends to gain energy.
    body_.current->angular_velocity = {2.0f, 1.0f, -1.5f};
    const vec3_t start = world_momentum();
    float last_energy = energy();
    float last_momentum = start.length();
    for (int i = 0; i < 2000; ++i) {
        step(0.001f);
        // The relative slack of 1e-6 allows for float rounding only.
        ASSERT_LE(energy(), last_energy * 1.000001f) << i;
        ASSERT_LE(world_momentum().length(), last_momentum * 1.000001f) << i;
        last_energy = energy();
        last_momentum = world_momentum().length();
    }
    const vec3_t end = world_momentum();
    EXPECT_LT(vec3_angle(start, end), 0.02f);
    // 2000 steps of 0.001 s are 2 s, so the decay leaves 0.9² of the momentum.
    EXPECT_NEAR(end.length() / start.length(), std::pow(0.9f, 2.0f), 0.02f);
}

// FNV-1a over the bytes of the integrated part of a state.
uint64_t state_hash(const phys_state_t& s)
{
    const float values[13] = {s.angular_velocity.x, s.angular_velocity.y, s.angular_velocity.z, s.orientation.x,
                              s.orientation.y,      s.orientation.z,      s.orientation.w,      s.linear_velocity.x,
                              s.linear_velocity.y,  s.linear_velocity.z,  s.position.x,         s.position.y,
                              s.position.z};
    // The 64-bit FNV-1a offset basis; the factor below is the 64-bit FNV prime.
    uint64_t hash = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (size_t i = 0; i < sizeof values; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

TEST_F(phys_body_test, gravity_and_torque_for_1000_steps_end_on_a_fixed_state)
{
    for (int i = 0; i < 1000; ++i) {
        body_.add_force({0, -981.0f * 10.0f, 0}, nullptr);
        // The two forces form a couple: each gives +200000 about x, so the body spins with no net
        // force.
        body_.add_force_at({0, 0, 2000.0f}, &box_, {0, 100, 0}, &box_);
        body_.add_force_at({0, 0, -2000.0f}, &box_, {0, -100, 0}, &box_);
        step(0.02f);
    }
    const phys_state_t& s = *body_.current;
    // The velocity lags one step behind, so the fall is g T (T - dt) / 2 with T = 20 and dt =
    // 0.02.
    EXPECT_NEAR(s.position.y, -981.0f * 20.0f * 19.98f / 2.0f, 1.0f);
    EXPECT_NEAR(s.angular_velocity.length(), 8.0f * 3.14159265f, 1e-3f)
        << "the torque spins it up to four turns a second";
    // The hash pins every bit of the final state, so any change to the order of the arithmetic
    // shows up here.
    EXPECT_EQ(state_hash(s), 5663144163204296528ull);
}

}  // namespace
