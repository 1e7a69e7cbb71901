// A box driven slowly and at a slant into a one-sided wall leaning over it, as a truck's cab meets a
// road's skirt wall: each step's slide along the wall must leave it clear enough of the wall for the
// next step's sweep to start free, wherever in the world the wall stands. A float far from the origin
// resolves only some thousandths of a centimetre, less than the thousandth of the push into the plane
// a slide used to keep off it, and the box stood at the wall for good.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "one_sided_geometry.h"
#include "physics/cd_geo_mesh.h"
#include "physproc_fixture.h"

namespace {

// The two triangles of a wall over its feet 0, 1 and its tops 2, 3; the mesh keeps pointing at them.
constexpr uint16_t wall_faces[6] = {0, 1, 2, 2, 1, 3};

class slide_clearance_test : public physproc_test_t {
protected:
    void TearDown() override
    {
        clear_scene();
        physproc_test_t::TearDown();
    }
    // Takes every wall, floor and box out of the physics, and frees the walls.
    void clear_scene()
    {
        for (cd_geo_t* geometry : inserted_)
            process_->remove_geom(geometry);
        inserted_.clear();
        walls_.clear();
    }

    // A one-sided wall over the feet `foot0`, `foot1` and the tops `top0`, `top1`, inserted; its front
    // is the side from which foot0, foot1 and top0 run clockwise.
    void build_wall(const vec3_t& foot0, const vec3_t& foot1, const vec3_t& top0, const vec3_t& top1)
    {
        const std::array<vec3_t, 4> corners = {foot0, foot1, top0, top1};
        walls_.push_back(std::make_unique<one_sided_t<cd_geo_mesh_t>>(1u));
        cd_geo_mesh_t* const wall = walls_.back().get();
        wall->build_begin(1);
        ASSERT_TRUE(wall->build_mesh(corners.data(), 4, wall_faces, 6, nullptr, 0, nullptr, 0));
        wall->build_end(0.0f, 1);
        insert(wall);
    }
    // A box body of edge lengths `size` turned by `turn` with its centre at `centre`, inserted.
    phys_body_t* turned_body(const vec3_t& centre, const vec3_t& size, const quat_t& turn)
    {
        cd_geo_box_t* const box = probe(centre, size);
        bodies_.push_back(std::make_unique<phys_body_t>());
        phys_body_t* const made = bodies_.back().get();
        made->set_mass_box(size, 100.0f);
        made->id = 1;
        made->set_geom(box);
        box->set_position(centre);
        box->set_orientation(turn);
        insert(box);
        return made;
    }

    std::vector<std::unique_ptr<one_sided_t<cd_geo_mesh_t>>> walls_;
};

// Half the extent of a box of edge lengths `size`, turned by `turn`, along the unit `normal`.
float reach_along(const vec3_t& normal, const vec3_t& size, const quat_t& turn)
{
    return 0.5f * (size.x * std::fabs(normal.dot(turn.rotate({1.0f, 0.0f, 0.0f}))) +
                   size.y * std::fabs(normal.dot(turn.rotate({0.0f, 1.0f, 0.0f}))) +
                   size.z * std::fabs(normal.dot(turn.rotate({0.0f, 0.0f, 1.0f}))));
}

// The box, heading 27 degrees off square into a wall along z that leans 11 degrees over it and touching
// it, creeps 2 cm a step for four seconds: it must slide along the wall most of the way its motion along the
// wall would take it, and never cross the wall. In the corner rows a floor under the box turns the slide
// down the leaning wall into a slide along the edge where the two meet.
TEST_F(slide_clearance_test, a_box_creeping_into_a_leaning_wall_slides_along_it_near_and_far_from_the_origin)
{
    const struct {
        const char* name;
        vec3_t origin;
        bool floor;
    } cases[] = {
        {"plane near the origin", {300.0f, 300.0f, -200.0f}, false},
        {"plane far from the origin", {78000.0f, 300.0f, -18728.0f}, false},
        {"corner near the origin", {300.0f, 300.0f, -200.0f}, true},
        {"corner far from the origin", {78000.0f, 300.0f, -18728.0f}, true},
    };
    // The wall runs along z through the origin; its top, 500 cm above its foot, leans 100 cm towards -x,
    // over the box. Its front faces -x and down.
    const vec3_t normal = vec3_t(-5.0f, -1.0f, 0.0f).normalized();
    const vec3_t size{600.0f, 300.0f, 250.0f};
    constexpr float half_turn = -0.5f * 27.0f * 0.017453292f;
    const quat_t turn(0.0f, std::sin(half_turn), 0.0f, std::cos(half_turn));
    const vec3_t heading = turn.rotate({1.0f, 0.0f, 0.0f});
    constexpr float speed = 120.0f;
    constexpr float start_gap = 0.0005f;
    constexpr float step_seconds = 1.0f / 60.0f;
    constexpr int steps = 240;
    const float along_wall = heading.z * speed * step_seconds * steps;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vec3_t o = c.origin;
        build_wall(o + vec3_t(60, -300, 2000), o + vec3_t(60, -300, -2000), o + vec3_t(-40, 200, 2000),
                   o + vec3_t(-40, 200, -2000));
        if (c.floor)
            insert(probe(o + vec3_t(-1000.0f, -200.5f, 0.0f), {4000.0f, 100.0f, 4000.0f}));
        // The box's centre level with the origin, its nearest edge as far from the wall as a slide along it
        // left it.
        const float reach = reach_along(normal, size, turn);
        const vec3_t centre = o + vec3_t((start_gap + reach) / normal.x, 0.0f, 0.0f);
        phys_body_t* const box = turned_body(centre, size, turn);
        for (int i = 0; i < steps; ++i) {
            box->current->linear_velocity = heading * speed;
            process_->step(step_seconds);
        }
        const vec3_t moved = box->current->position - centre;
        EXPECT_GT(moved.z, 0.8f * along_wall) << "the wall held the box";
        EXPECT_GT(normal.dot(box->current->position - o) - reach, -0.01f) << "the box went into the wall";
        clear_scene();
    }
}

}  // namespace
