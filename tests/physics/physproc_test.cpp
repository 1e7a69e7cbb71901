/*
 * Tests physproc_t through the fixture's wall, probe and body helpers. It checks where inserted
 * geometries are filed, how the pair filter is set and copied, and what one step does to bodies,
 * their owners and the collision counters. owner_t registers itself as a body's geometry owner and
 * pushes the body with a fixed force on each step, so the tests can see which bodies the step
 * calls back, moves, stops or reports contacts for. run_world repeats one scene twice to show that
 * the results match bit for bit, and the last test checks the p_verbose profile output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/cvar.h"
#include "physics/body_callback.h"
#include "physproc_fixture.h"

namespace {

using physproc_test = physproc_test_t;

// An owner that pushes its body with a constant force each step and counts what it is told.
class owner_t : public body_callback_t {
public:
    explicit owner_t(phys_body_t* body) : body_(body)
    {
        // Setting flag_apply_forces is what makes the step call apply_forces, and registering on
        // the geometry is how the step finds this owner.
        flags = flag_apply_forces;
        body->geometry->owner_callbacks = this;
    }
    void apply_forces() override
    {
        ++applied;
        body_->add_force(force, nullptr);
    }
    // Returning true cancels the move the step was about to make.
    bool on_touch(const vec3_t&, const quat_t&) override { return cancel; }
    void on_contact(const phys_contact_t&, bool) override { ++contacts; }

    vec3_t force;
    bool cancel = false;
    int applied = 0;
    int contacts = 0;

private:
    phys_body_t* body_;
};

// Sets the body's velocity in its current state.
void launch(phys_body_t* body, const vec3_t& velocity) { body->current->linear_velocity = velocity; }

TEST_F(physproc_test, geometries_go_to_the_list_their_body_and_bounds_call_for)
{
    phys_body_t* second = body({0, 0, 0}, {10, 10, 10}, 5);
    phys_body_t* first = body({100, 0, 0}, {10, 10, 10}, 2);
    phys_body_t* third = body({200, 0, 0}, {10, 10, 10}, 5);
    cd_geo_box_t* fixed = wall({0, 100, 0}, {10, 10, 10});
    std::vector<phys_body_t*> order;
    for (phys_body_t* listed : process_->bodies())
        order.push_back(listed);
    // Ids 5, 2 and 5 are inserted in that order; the list is ordered by id, and of the two id-5
    // bodies the later one, third, comes first.
    EXPECT_EQ(order, (std::vector<phys_body_t*>{first, third, second})) << "a new body goes before equal ids";
    // The wall has no body, so it goes to the static list; both it and a body's geometry are in
    // the hash.
    EXPECT_EQ(process_->static_geoms().count(), 1u);
    EXPECT_TRUE(process_->in_hash(fixed));
    EXPECT_TRUE(process_->in_hash(first->geometry));
}

TEST_F(physproc_test, removing_a_geometry_twice_or_inserting_it_twice_is_reported_and_changes_nothing)
{
    cd_geo_box_t* box = probe({0, 0, 0}, {10, 10, 10});
    process_->insert_geom(box);
    process_->insert_geom(box);
    EXPECT_EQ(process_->static_geoms().count(), 1u);
    // The second insert only logs, and the count stays at 1.
    EXPECT_EQ(engine_log_matching("trying to insert geom already in physproc").size(), 1u);
    process_->remove_geom(box);
    EXPECT_FALSE(process_->in_hash(box));
    process_->remove_geom(box);
    EXPECT_EQ(engine_log_matching("trying to remove geom not inserted into physproc").size(), 1u);
    // Both reports end in the text matched here, so the pattern finds one line for each.
    EXPECT_EQ(engine_log_matching("'?\?')").size(), 2u);
}

int ignore_all(uintptr_t, const cd_geo_t*, const cd_geo_t*) { return phys_pair_ignore; }

TEST_F(physproc_test, a_new_process_finds_every_pair_solid_until_its_filter_is_replaced)
{
    // Until it is replaced, the filter is phys_pair_all_solid with user 0.
    EXPECT_EQ(process_->pair().function, phys_pair_all_solid);
    EXPECT_EQ(process_->pair().user, 0u);
    phys_set_pair(process_.get(), {ignore_all, 42});
    EXPECT_EQ(process_->pair().function, ignore_all);
    EXPECT_EQ(process_->pair().user, 42u);

    phys_pair_t copy{phys_pair_all_solid, 0};
    // phys_pair_set copies both the function and its user value.
    phys_pair_set(&copy, process_->pair());
    EXPECT_EQ(copy.function, ignore_all);
    EXPECT_EQ(copy.user, 42u);
    phys_pair_set(nullptr, copy);  // nowhere to copy to: nothing happens
}

TEST_F(physproc_test, a_step_without_bodies_leaves_the_collision_counters_alone)
{
    wall({0, 0, 0}, {100, 100, 100});
    cd_geo_box_t* box = probe({-200, 0, 0}, {10, 10, 10});
    // Sweeping the probe from x -200 to the wall at the origin raises the pair-test count, which
    // gives a baseline.
    process_->collide_geom({{-200, 0, 0}, quat_t()}, {{0, 0, 0}, quat_t()}, box, 10.0f, 1.0f, nullptr, nullptr);
    const uint32_t pairs = cd_test_counts().pair_tests;
    ASSERT_GT(pairs, 0u);
    process_->step(0.02f);
    // With no bodies the step runs no pair tests, yet it still counts as a step.
    EXPECT_EQ(cd_test_counts().pair_tests, pairs);
    EXPECT_EQ(process_->step_count(), 1);
}

TEST_F(physproc_test, a_held_body_gets_no_callback_and_does_not_move)
{
    phys_body_t* held = body({0, 0, 0}, {10, 10, 10}, 1);
    owner_t owner(held);
    launch(held, {100, 0, 0});
    // A held body gets no apply_forces call and keeps its position despite its velocity of 100.
    held->body_flags |= phys_body_t::body_held;
    process_->step(0.1f);
    EXPECT_EQ(owner.applied, 0);
    EXPECT_EQ(held->current->position, vec3_t(0, 0, 0));
    held->body_flags &= ~static_cast<uint32_t>(phys_body_t::body_held);
    process_->step(0.1f);
    EXPECT_EQ(owner.applied, 1);
    // Once released, one 0.1 s step at 100 along x moves it 10.
    EXPECT_NEAR(held->current->position.x, 10.0f, 1e-3f);
}

// A step of many bodies asks each owner for its lines one body ahead of its step. The first body in the
// list and every other one have no owner, and one body is held: a body the step passes by still has its
// owner asked, and an owner's step moves its body as in a step of few bodies.
TEST_F(physproc_test, a_step_of_many_bodies_asks_each_owner_ahead_once_and_moves_each_body_as_before)
{
    // Counts how often the step asks it for its lines.
    class asked_owner_t : public owner_t {
    public:
        using owner_t::owner_t;
        void prefetch_step() const override { ++asked; }
        mutable int asked = 0;
    };
    // Three more bodies than are asked ahead, so the list is longer than the look-ahead window.
    const int count = static_cast<int>(physproc_t::bodies_asked_ahead) + 3;
    std::vector<std::unique_ptr<asked_owner_t>> owners;
    std::vector<phys_body_t*> moved;
    for (int i = 0; i < count; ++i) {
        phys_body_t* const made = body({i * 100.0f, 0, 0}, {10, 10, 10}, static_cast<uint16_t>(i + 1));
        launch(made, {0, 0, 100});
        // Even indices, including the first body, get no owner.
        if (i % 2 == 0)
            continue;
        owners.push_back(std::make_unique<asked_owner_t>(made));
        // Body 3 has an owner but is held, so its owner must still be asked once even though the
        // body does not move.
        if (i == 3)
            made->body_flags |= phys_body_t::body_held;
        else
            moved.push_back(made);
    }
    process_->step(0.1f);
    for (const auto& owner : owners)
        EXPECT_EQ(owner->asked, 1);
    for (const phys_body_t* made : moved)
        EXPECT_NEAR(made->current->position.z, 10.0f, 1e-3f);
}

TEST_F(physproc_test, a_falling_body_comes_to_rest_on_the_floor_and_its_owner_hears_of_it)
{
    // The floor's top face is at y 0, so the box, 100 tall, rests with its centre at 50.
    wall({0, -50, 0}, {2000, 100, 2000});
    phys_body_t* falling = body({0, 200, 0}, {100, 100, 100}, 1);
    owner_t owner(falling);
    // With a mass of 100, this force gives a downward acceleration of 981, and 60 steps of 0.02 s
    // give the body 1.2 s to land and settle.
    owner.force = {0, -981.0f * 100.0f, 0};
    for (int i = 0; i < 60; ++i)
        process_->step(0.02f);
    EXPECT_GE(falling->current->position.y, 50.0f - 1e-3f);
    EXPECT_LE(falling->current->position.y, 52.0f);
    EXPECT_GT(owner.contacts, 0);
}

TEST_F(physproc_test, a_body_driven_into_a_wall_slides_along_it)
{
    // The wall's near face is at x 80, so the box, 100 wide, stops with its centre at 30, while
    // 1000 × 0.1 carries it 100 along z.
    wall({130, 0, 0}, {100, 400, 2000});
    phys_body_t* mover = body({0, 0, 0}, {100, 100, 100}, 1);
    launch(mover, {1000, 0, 1000});
    process_->step(0.1f);
    EXPECT_LE(mover->current->position.x, 30.0f);
    EXPECT_GE(mover->current->position.x, 28.5f);
    EXPECT_NEAR(mover->current->position.z, 100.0f, 0.5f);
}

TEST_F(physproc_test, a_body_steps_onto_a_kerb_lower_than_its_step_height_but_not_onto_a_higher_one)
{
    const struct {
        float kerb_height;
        float expected_x;
        float expected_y;
    } cases[] = {
        {20.0f, 100.0f, 20.0f},
        {30.0f, 30.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The kerb's bottom is at -50, level with the mover's base, and its top is kerb_height
        // above that. With stair_height 25 the 20 kerb is climbed, so the mover covers the full
        // 100 along x and rises 20, while the 30 kerb stops it at x 30 where the kerb's face meets
        // the box.
        cd_geo_box_t* kerb = wall({130, -50 + c.kerb_height / 2, 0}, {100, c.kerb_height, 400});
        phys_body_t* mover = body({0, 0, 0}, {100, 100, 100}, 1);
        mover->move.stair_height = 25;
        launch(mover, {1000, 0, 0});
        process_->step(0.1f);
        EXPECT_NEAR(mover->current->position.x, c.expected_x, 1.5f) << "kerb " << c.kerb_height;
        EXPECT_NEAR(mover->current->position.y, c.expected_y, 1.0f) << "kerb " << c.kerb_height;
        // Both geometries leave the process, so the next case's kerb and mover meet nothing left
        // over from this one.
        remove(kerb);
        remove(mover->geometry);
    }
}

TEST_F(physproc_test, an_owner_that_cancels_the_move_keeps_its_body_in_place_and_hears_no_contact)
{
    // Without the cancel, the box would reach the wall's face at x 55.
    wall({60, 0, 0}, {10, 100, 100});
    phys_body_t* mover = body({0, 0, 0}, {10, 10, 10}, 1);
    owner_t owner(mover);
    owner.cancel = true;
    launch(mover, {1000, 0, 0});
    process_->step(0.1f);
    EXPECT_EQ(mover->current->position, vec3_t(0, 0, 0));
    // The move is cancelled before any contact is reported.
    EXPECT_EQ(owner.contacts, 0);
}

// Final states of a few bodies falling and sliding over a floor for 100 steps.
std::vector<phys_state_t> run_world()
{
    // The run uses a process of its own, so nothing from the fixture's process affects it.
    physproc_t process;
    cd_geo_box_t floor({4000, 100, 4000}, nullptr, -1, -1);
    floor.set_position({0, -50, 0});
    process.insert_geom(&floor);
    std::vector<std::unique_ptr<cd_geo_box_t>> boxes;
    std::vector<std::unique_ptr<phys_body_t>> bodies;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(std::make_unique<cd_geo_box_t>(vec3_t(80, 60, 120), nullptr, -1, -1));
        bodies.push_back(std::make_unique<phys_body_t>());
        bodies.back()->set_mass_box({80, 60, 120}, 500.0f);
        bodies.back()->id = static_cast<uint16_t>(i);
        bodies.back()->set_geom(boxes.back().get());
        // Bodies start 150 apart in x and at rising heights, each with its own velocity and spin.
        boxes.back()->set_position({i * 150.0f, 100.0f + i * 40.0f, 0});
        bodies.back()->current->linear_velocity = {300.0f - i * 200.0f, -200.0f, 150.0f};
        bodies.back()->current->angular_velocity = {0.5f, 1.0f * i, 0.2f};
        process.insert_geom(boxes.back().get());
    }
    for (int step = 0; step < 100; ++step)
        process.step(0.02f);
    std::vector<phys_state_t> states;
    for (auto& made : bodies) {
        states.push_back(*made->current);
        // Every geometry leaves the process before the process and the boxes go out of scope.
        process.remove_geom(made->geometry);
    }
    process.remove_geom(&floor);
    bodies.clear();
    return states;
}

TEST_F(physproc_test, the_same_bodies_stepped_twice_end_in_identical_states)
{
    const std::vector<phys_state_t> first = run_world();
    const std::vector<phys_state_t> second = run_world();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // memcmp compares the bits, so even a rounding difference fails the test.
        EXPECT_EQ(std::memcmp(&first[i].position, &second[i].position, sizeof(vec3_t)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&first[i].orientation, &second[i].orientation, sizeof(quat_t)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&first[i].linear_velocity, &second[i].linear_velocity, sizeof(vec3_t)), 0);
        EXPECT_GE(first[i].position.y, 0.0f) << "no body falls through the floor";
    }
}

TEST_F(physproc_test, the_profile_prints_only_when_p_verbose_asks_and_t_adds_the_step_time)
{
    phys_body_t* mover = body({0, 0, 0}, {10, 10, 10}, 1);
    launch(mover, {100, 0, 0});
    cvar_t* verbose = api::cvar_get("p_verbose");
    ASSERT_NE(verbose, nullptr);
    // An empty or zero p_verbose prints nothing.
    for (const char* quiet : {"", "0"}) {
        verbose->set(quiet);
        process_->step(0.02f);
        EXPECT_TRUE(engine_log_matching("physics proc").empty()) << "p_verbose '" << quiet << "'";
    }
    verbose->set("d");
    process_->step(0.02f);
    // The value d prints four profile lines, one for each pattern matched here.
    ASSERT_EQ(engine_log_matching("\\b++ physics proc[  1]          (bld:det/phy:cb)").size(), 1u);
    EXPECT_EQ(engine_log_matching("\\b++ proc cdet(s)[").size(), 1u);
    EXPECT_EQ(engine_log_matching("\\b++ physics API [").size(), 1u);
    EXPECT_EQ(engine_log_matching("\\b++ API cdet(s) [").size(), 1u);
    verbose->set("t");
    process_->step(0.02f);
    const auto timed = engine_log_matching("\\b++ physics proc[  1] ");
    // The line printed under d is still in the log, so two lines match; the line printed under t
    // adds the time in ms before the closing text.
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_NE(timed.back().find(" ms  (bld:det/phy:cb)"), std::string::npos);
}

}  // namespace
