/*
 * Tests the physics-object entity layer through the fixture's add and engine_run_frames. It covers
 * how link_geom ties a geometry to the object's owner record, handle and body, and how the
 * collision base damps a move's velocities while the physics object passes them through. It also
 * covers how a timer holds the contact flag across frames, and how init and destroy count uses of
 * the shared triangle and detach a geometry that is still shared. Objects given to add are run
 * through the fixture's frames; the ones built on the stack call init and destroy by hand.
 */
#include <gtest/gtest.h>

#include "physical_object_fixture.h"
#include "physics/contact_owner.h"
#include "physics/phys_contact.h"
#include "physics/shared_triangle.h"

namespace {

class physical_object_test : public physical_object_test_t {};

TEST_F(physical_object_test, link_geom_names_the_object_in_its_geometry_and_attaches_the_body)
{
    auto object = std::make_unique<physics_object_e>();
    // Before a geometry is linked, the object has no position to point at.
    EXPECT_EQ(object->position_ptr(), nullptr);
    object->geometry = new cd_geo_box_t({10.0f, 10.0f, 10.0f}, nullptr, -1, -1);
    object->body = new phys_body_t;
    // The tag is set to player so the check below can show that it does not survive linking and
    // adding.
    object->contact_owner.tag = contact_kind_player;
    object->link_geom();
    physics_object_e* const linked = add(std::move(object));

    cd_geo_t* const geometry = linked->geometry;
    EXPECT_EQ(linked->contact_owner.tag, contact_kind_none);
    EXPECT_EQ(geometry->owner_record, &linked->contact_owner);
    // The geometry carries the object's handle word and its callback base, so collision code can
    // reach the object from the geometry alone.
    EXPECT_EQ(geometry->owner_word, linked->handle().word());
    EXPECT_EQ(geometry->owner_callbacks, static_cast<body_callback_t*>(linked));
    EXPECT_EQ(geometry->body, linked->body);
    // Phase 0 records the handle in the owner record too.
    EXPECT_EQ(linked->contact_owner.owner_word, linked->handle().word());
    geometry->set_position({1.0f, 2.0f, 3.0f});
    // position_ptr points into the geometry's pose, so moving the geometry changes what the object
    // reports without a frame being run.
    ASSERT_EQ(linked->position_ptr(), &geometry->pose.position);
    EXPECT_EQ(*linked->position_ptr(), (vec3_t{1.0f, 2.0f, 3.0f}));
}

TEST_F(physical_object_test, only_the_collision_base_damps_the_velocities_of_a_move)
{
    collision_object_e* const plain = add(std::make_unique<collision_object_e>());
    physics_object_e* const physical = add(std::make_unique<physics_object_e>());
    // One frame of 0.5 s runs before the filters are called.
    engine_run_frames(1, 0.5);

    vec3_t linear{100.0f, 0.0f, -10.0f}, angular{0.0f, 2.0f, 0.0f};
    EXPECT_TRUE(plain->filter_impulse(0, linear, angular, nullptr));
    // The collision base scales every component by 0.65 and returns true: 100 becomes 65, -10
    // becomes -6.5 and the angular 2 becomes 1.3.
    EXPECT_EQ(linear, (vec3_t{65.0f, 0.0f, -6.5f}));
    EXPECT_EQ(angular, (vec3_t{0.0f, 1.3f, 0.0f}));

    // The physics object returns false and leaves the already damped values as they were.
    EXPECT_FALSE(physical->filter_impulse(0, linear, angular, nullptr));
    EXPECT_EQ(linear, (vec3_t{65.0f, 0.0f, -6.5f}));
    EXPECT_FALSE(physical->on_touch({1.0f, 0.0f, 0.0f}, quat_t()));
    EXPECT_FALSE(plain->on_touch({1.0f, 0.0f, 0.0f}, quat_t()));
}

TEST_F(physical_object_test, contact_flag_holds_for_two_seconds_and_clears_on_the_frame_after_the_timer_ran_out)
{
    physics_object_e* const object = add(std::make_unique<physics_object_e>());
    object->on_contact(phys_contact_t{}, false);
    ASSERT_TRUE(object->in_contact);
    // Frames of 0.5 s take the timer from 2.0 to 1.5, 1.0, 0.5, 0.0 and -0.5; the sixth clears the flag.
    for (int frame = 1; frame <= 5; ++frame) {
        engine_run_frames(1, 0.5);
        EXPECT_TRUE(object->in_contact) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(object->contact_timer, -0.5f);
    engine_run_frames(1, 0.5);
    EXPECT_FALSE(object->in_contact);
    // A new contact starts the timer again.
    object->on_contact(phys_contact_t{}, true);
    EXPECT_TRUE(object->in_contact);
    // Passing true as the second argument still resets the timer to the full hold.
    EXPECT_EQ(object->contact_timer, physics_object_e::contact_hold_seconds);
}

TEST_F(physical_object_test, a_touched_object_takes_its_geometrys_position_on_the_next_frame)
{
    auto made = std::make_unique<physics_object_e>();
    made->geometry = new cd_geo_box_t({10.0f, 10.0f, 10.0f}, nullptr, -1, -1);
    made->body = new phys_body_t;
    made->link_geom();
    physics_object_e* const object = add(std::move(made));
    object->geometry->set_position({5.0f, 6.0f, 7.0f});

    engine_run_frames(1, 0.02);
    // Setting the geometry's position alone does not move the object; a frame copies that position
    // only after on_touch has marked the object as moved.
    EXPECT_EQ(object->position, vec3_t{}) << "no move was made";
    EXPECT_FALSE(object->on_touch({5.0f, 6.0f, 7.0f}, quat_t()));
    // on_touch returns false, so the move stands, and it sets moved; the next frame takes the
    // geometry's position and clears moved.
    EXPECT_TRUE(object->moved);
    engine_run_frames(1, 0.02);
    EXPECT_EQ(object->position, (vec3_t{5.0f, 6.0f, 7.0f}));
    EXPECT_FALSE(object->moved);
}

TEST_F(physical_object_test, dynamic_handler_clears_the_contact_counters_but_runs_no_timer)
{
    probe_object_e* const object = box_object({0.0f, 0.0f, 0.0f});
    object->solid_contact = 1;
    object->flagged_points = 2;
    object->in_contact = true;
    object->contact_timer = -1.0f;
    // This object's frame zeroes both counters but leaves the flag set and the timer below zero,
    // so no expiry runs here.
    engine_run_frames(1, 0.5);
    EXPECT_EQ(object->solid_contact, 0u);
    EXPECT_EQ(object->flagged_points, 0u);
    EXPECT_TRUE(object->in_contact);
    EXPECT_EQ(object->contact_timer, -1.0f);
}

TEST_F(physical_object_test, the_last_object_destroyed_frees_the_shared_triangle_and_the_next_makes_it_again)
{
    const vec3_t corner{1.0f, 0.0f, 0.0f};
    const vec3_t far_corner{0.0f, 0.0f, 1.0f};
    physics_object_e first, second;
    // The triangle exists only while some object holds a use; with no uses, shared_triangle_set
    // returns nullptr.
    EXPECT_EQ(shared_triangle_uses(), 0);
    EXPECT_EQ(shared_triangle_set(vec3_t{}, corner, far_corner), nullptr);
    ASSERT_EQ(first.init(0), 0);
    ASSERT_EQ(second.init(0), 0);
    EXPECT_EQ(shared_triangle_uses(), 2);
    // destroy gives back one use, and the triangle survives while the second object still holds
    // one.
    EXPECT_EQ(first.destroy(0), 0);
    EXPECT_EQ(shared_triangle_uses(), 1);
    EXPECT_NE(shared_triangle_set(vec3_t{}, corner, far_corner), nullptr);
    EXPECT_EQ(second.destroy(0), 0);
    EXPECT_EQ(shared_triangle_uses(), 0);
    EXPECT_EQ(shared_triangle_set(vec3_t{}, corner, far_corner), nullptr);

    physics_object_e third;
    ASSERT_EQ(third.init(0), 0);
    EXPECT_EQ(shared_triangle_uses(), 1);
    const cd_polyhedron_t* const triangle = shared_triangle_set(vec3_t{}, corner, far_corner);
    ASSERT_NE(triangle, nullptr);
    // The triangle has one face for each side, both built over the same three edges.
    EXPECT_EQ(triangle->faces().size(), 2u);
    EXPECT_EQ(triangle->edges().size(), 3u);
    // A second phase 0 takes no second use, and the destructor gives back the one it holds.
    ASSERT_EQ(third.init(0), 0);
    EXPECT_EQ(shared_triangle_uses(), 1);
}

// A mesh's triangle whose corners lie on one line as far as floats tell has no plane: the closest-feature
// walk between it and a box went back and forth between an edge and a face until it gave up, logging a
// cycle at every contact. Such a sliver gives no polyhedron; a thin triangle that is still a triangle does.
TEST_F(physical_object_test, the_shared_triangle_refuses_a_sliver_and_takes_a_thin_triangle)
{
    physics_object_e object;
    ASSERT_EQ(object.init(0), 0);
    const vec3_t a{-198.178986f, -44.940979f, 183.546234f};
    const vec3_t b{122.265991f, 18.4994354f, 176.006836f};
    // on_the_line sits 60% of the way from a to b, so the three corners are collinear up to float
    // rounding.
    const vec3_t on_the_line = a + (b - a) * 0.6f;
    const struct {
        const char* name;
        vec3_t c;
        bool refused;
    } cases[] = {{"a corner on the line through the other two", on_the_line, true},
                 {"two corners in one place", b, true},
                 {"a corner 3 mm off that line", on_the_line + vec3_t(0.0f, 0.3f, 0.0f), false},
                 {"an ordinary triangle", {0.0f, 100.0f, 0.0f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A nullptr from shared_triangle_set is how a refusal shows.
        EXPECT_EQ(shared_triangle_set(a, b, c.c) == nullptr, c.refused);
    }
}

TEST_F(physical_object_test, destroy_frees_the_body_and_leaves_a_shared_geometry_without_this_owner)
{
    physics_object_e object;
    cd_geo_t* const geometry = new cd_geo_box_t({10.0f, 10.0f, 10.0f}, nullptr, -1, -1);
    object.geometry = geometry;
    object.body = new phys_body_t;
    object.link_geom();
    ASSERT_EQ(object.init(0), 0);
    // The extra use stands for another holder, so destroy must detach the geometry rather than
    // free it.
    ++geometry->use_count;  // someone else holds it too

    EXPECT_EQ(object.destroy(0), 0);
    EXPECT_EQ(object.body, nullptr);
    EXPECT_EQ(object.geometry, nullptr);
    // destroy dropped one use, cleared every owner field and left the geometry alive, so the test
    // frees it itself.
    EXPECT_EQ(geometry->use_count, 1u);
    EXPECT_EQ(geometry->body, nullptr);
    EXPECT_EQ(geometry->owner_record, nullptr);
    EXPECT_EQ(geometry->owner_callbacks, nullptr);
    EXPECT_EQ(geometry->owner_word, 0u);
    delete geometry;
}

}  // namespace
