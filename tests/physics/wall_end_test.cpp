// A truck-sized body beside a one-sided wall, as the road's walls stand on its skirt: met from its front
// the wall pushes it back out along its face, whichever of the face's features lies nearest; nose-on
// against its upright end the truck slides off that end along its own front.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/axial.h"
#include "one_sided_geometry.h"
#include "physical_object_fixture.h"
#include "physics/cd_geo_compound.h"
#include "physics/cd_geo_mesh.h"
#include "physics/phys_contact.h"
#include "physics/physproc.h"

namespace {

// A truck: its chassis and its cab on the chassis's front as one compound, mass 3000, pushed every
// step by a force along the way it headed when placed, as a truck in gear on level ground is.
class driven_truck_e : public probe_object_e {
public:
    void apply_forces() override { body->add_force(drive, nullptr); }
    vec3_t drive;
};

class wall_end_test : public physical_object_test_t {
protected:
    static constexpr float truck_mass = 3000.0f;
    static constexpr float step_seconds = 1.0f / 60.0f;

    void SetUp() override
    {
        physical_object_test_t::SetUp();
        physics_ = std::make_unique<physproc_t>();
    }
    void TearDown() override
    {
        clear_scene();
        physics_.reset();
        physical_object_test_t::TearDown();
    }
    // Takes the wall and the trucks out of the physics.
    void clear_scene()
    {
        for (cd_geo_t* geometry : inserted_)
            physics_->remove_geom(geometry);
        inserted_.clear();
        wall_.reset();
    }

    // One step of wall, inserted: two one-sided triangles over the feet `foot0`, `foot1` and the tops
    // `top0`, `top1`, whose front is the side from which foot0, foot1 and top0 run clockwise.
    void build_wall(const vec3_t& foot0, const vec3_t& foot1, const vec3_t& top0, const vec3_t& top1)
    {
        corners_ = {foot0, foot1, top0, top1};
        wall_ = std::make_unique<one_sided_t<cd_geo_mesh_t>>(1u);
        wall_->build_begin(0);
        ASSERT_TRUE(wall_->build_mesh(corners_.data(), 4, faces_, 6, nullptr, 0, nullptr, 0));
        wall_->build_end(0.0f, 1);
        insert(wall_.get());
    }
    // The truck in `turn` with its body's centre at `centre`, pushed forward by `drive`, inserted.
    driven_truck_e* place_truck(const vec3_t& centre, const quat_t& turn, float drive)
    {
        auto object = std::make_unique<driven_truck_e>();
        axial_t chassis_frame, cab_frame;
        cab_frame.translate({0.0f, 125.0f, -240.0f});
        auto* const compound = new cd_geo_compound_t(2);
        compound->build_begin();
        compound->build_object(new cd_geo_box_t({300.0f, 100.0f, 700.0f}, &chassis_frame, -1, -1));
        compound->build_object(new cd_geo_box_t({300.0f, 150.0f, 220.0f}, &cab_frame, -1, -1));
        compound->build_end();
        object->geometry = compound;
        object->body = new phys_body_t;
        object->body->set_mass_box({300.0f, 100.0f, 700.0f}, truck_mass);
        object->body->id = 1;
        object->body->move.stair_height = 25;
        object->body->move.sub_step_length = 10.0f;
        object->link_geom();
        object->geometry->set_position(centre);
        object->geometry->set_orientation(turn);
        object->drive = turn.rotate({0.0f, 0.0f, -drive});
        object->flags |= body_callback_t::flag_apply_forces;
        driven_truck_e* const truck = add(std::move(object));
        insert(truck->geometry);
        return truck;
    }
    void insert(cd_geo_t* geometry)
    {
        physics_->insert_geom(geometry);
        inserted_.push_back(geometry);
    }

    std::unique_ptr<physproc_t> physics_;
    std::unique_ptr<one_sided_t<cd_geo_mesh_t>> wall_;
    std::vector<cd_geo_t*> inserted_;
    std::array<vec3_t, 4> corners_;
    const uint16_t faces_[6] = {0, 1, 2, 2, 1, 3};
};

// Where a truck stood that could not drive forward, taken from its contact: the wall starts beside its
// cab and leans towards the road, so the cab's upper corner reaches a few centimetres across the wall's
// plane just short of its upright end, and its front edge touches that end. The closest features are
// the end edge and the cab's top edge, whose normal points straight back against the truck's heading:
// pushed along it, each contact took back much of what the engine gave the truck forward, and on its
// wheels it stood still. Coordinates are the stopped truck's, less a point near the wall's foot.
TEST_F(wall_end_test, a_truck_whose_cab_corner_meets_the_end_of_the_wall_it_stands_beside_keeps_its_forward_speed)
{
    build_wall({1.594f, 0.187f, -1.217f}, {732.188f, 9.178f, -758.559f}, {-23.047f, 500.187f, -98.135f},
               {707.547f, 509.178f, -855.477f});
    const quat_t turn(0.003813f, -0.389042f, 0.004946f, 0.921199f);
    const vec3_t forward = turn.rotate({0.0f, 0.0f, -1.0f});
    driven_truck_e* const truck = place_truck({-366.086f, 120.363f, 78.852f}, turn, 0.0f);
    phys_contact_t contact;
    contact.first = truck->geometry;
    contact.second = wall_.get();
    contact.second_item = 0;

    // Each step the engine adds 5 cm/s forward and the truck meets the wall where it stands; the
    // physics' own move is left out, as the truck's wheels held it in place.
    constexpr int steps = 60;
    for (int i = 0; i < steps; ++i) {
        truck->body->current->linear_velocity += forward * 5.0f;
        truck->body->integrate(0.0f);
        truck->on_contact(contact, true);
        truck->body->commit_state();
    }
    ASSERT_FALSE(truck->impacts.empty());
    EXPECT_GT(truck->body->current->linear_velocity.dot(forward), 0.95f * 5.0f * steps)
        << "the wall took the truck's forward speed";
}

// A truck driven square at a wall 300 cm ahead of its front at 3 m/s/s: met from its front the wall
// stops it where it meets it, met from behind it lets the truck through.
TEST_F(wall_end_test, a_wall_met_from_its_front_stops_a_truck_and_one_met_from_behind_lets_it_through)
{
    // A wall 400 high and 2000 wide across z = 0; the truck's front starts at z = 300, heading -z.
    const vec3_t left{-1000.0f, -100.0f, 0.0f}, right{1000.0f, -100.0f, 0.0f};
    const vec3_t up{0.0f, 400.0f, 0.0f};
    {
        SCOPED_TRACE("from its front");
        build_wall(right, left, right + up, left + up);
        driven_truck_e* const truck = place_truck({0.0f, 0.0f, 650.0f}, quat_t(), truck_mass * 300.0f);
        int steps = 0;
        while (truck->impacts.empty() && steps++ < 120)
            physics_->step(step_seconds);
        ASSERT_FALSE(truck->impacts.empty()) << "the truck never met the wall";
        EXPECT_GT(truck->body->current->position.z - 350.0f, -1.0f) << "the truck went into the wall";
        EXPECT_GT(truck->body->current->linear_velocity.z, -10.0f) << "the wall left the truck its speed into it";
    }
    clear_scene();
    {
        SCOPED_TRACE("from behind");
        build_wall(left, right, left + up, right + up);
        driven_truck_e* const truck = place_truck({0.0f, 0.0f, 650.0f}, quat_t(), truck_mass * 300.0f);
        for (int i = 0; i < 200; ++i)
            physics_->step(step_seconds);
        EXPECT_LT(truck->body->current->position.z + 350.0f, 0.0f) << "the wall held the truck from behind";
    }
}

// A truck nose-on against a wall's upright end, the end 60 cm right of its nose's middle and its nose's
// right corner past the wall's line where the wall has not begun, driven forward at 3 m/s with the wheel
// turned 20 degrees away from the wall and turning on that way: its nose slides off the end along its own
// front and it drives away, upright wall or leaning, square to it or turned in at 20 or 45 degrees. Slid
// along the wall's plane instead, which lies across its heading, it stood at the end for good.
TEST_F(wall_end_test, a_truck_nose_on_against_the_end_of_a_wall_drives_off_it_with_the_wheel_turned_away)
{
    constexpr float radians = 0.017453292f;
    constexpr float speed = 300.0f;
    constexpr float turned_away = -20.0f * radians;
    constexpr int steps = 300;
    for (const float lean : {0.0f, 100.0f})
        for (const float degrees : {0.0f, 20.0f, 45.0f}) {
            SCOPED_TRACE(testing::Message() << "lean " << lean << " cm, turned in " << degrees << " degrees");
            // The wall runs from its end at the origin along -z, its front facing -x where the road is.
            build_wall({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3000.0f}, {-lean, 500.0f, 0.0f}, {-lean, 500.0f, -3000.0f});
            const float in = degrees * radians;
            const quat_t turn(0.0f, std::sin(-0.5f * in), 0.0f, std::cos(-0.5f * in));
            const vec3_t forward = turn.rotate({0.0f, 0.0f, -1.0f});
            const vec3_t right = turn.rotate({1.0f, 0.0f, 0.0f});
            // The chassis's front face half a centimetre short of the end, 60 cm above the wall's foot.
            const vec3_t centre = vec3_t(0.0f, 60.0f, 0.0f) - forward * 350.5f - right * 60.0f;
            driven_truck_e* const truck = place_truck(centre, turn, 0.0f);
            const vec3_t heading(std::sin(in + turned_away), 0.0f, -std::cos(in + turned_away));
            for (int i = 0; i < steps; ++i) {
                truck->body->current->linear_velocity = heading * speed;
                truck->body->current->angular_velocity = {0.0f, 0.3f, 0.0f};
                physics_->step(step_seconds);
            }
            const vec3_t moved = truck->body->current->position - centre;
            EXPECT_GT(std::hypot(moved.x, moved.z), 0.5f * speed * step_seconds * steps)
                << "the wall's end held the truck, " << moved.x << " " << moved.z << " from where it stood";
            clear_scene();
        }
}

}  // namespace
