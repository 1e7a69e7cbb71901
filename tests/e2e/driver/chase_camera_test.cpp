// The chase camera stays out of what the world draws: a truck driven round every dock's lot, past its
// shed and its waiting trailers, is seen from a camera that the engine placed outside every building
// (walls and roof) and every trailer it drew, each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine/matrix.h"
#include "route_driver.h"

namespace {

mat4_t matrix_of(const float values[16])
{
    mat4_t m;
    std::memcpy(m.m, values, sizeof(m.m));
    return m;
}

// Whether `point` lies within the bounds of the vertices `geometry` holds, drawn with `world`.
bool within_drawn(const float world[16], const gfx_recorded_geometry_t& geometry, const vec3_t& point)
{
    if (geometry.positions.empty())
        return false;
    mat4_t to_local;
    if (!matrix_inverse(to_local, matrix_of(world)))
        return false;
    const vec3_t local = mult_point_matrix(to_local, point);
    vec3_t low{1e30f, 1e30f, 1e30f};
    vec3_t high{-1e30f, -1e30f, -1e30f};
    const float* const p = geometry.positions.data();
    for (size_t i = 0; i + 2 < geometry.positions.size(); i += 3) {
        low = {std::min(low.x, p[i]), std::min(low.y, p[i + 1]), std::min(low.z, p[i + 2])};
        high = {std::max(high.x, p[i]), std::max(high.y, p[i + 1]), std::max(high.z, p[i + 2])};
    }
    return local.x > low.x && local.x < high.x && local.y > low.y && local.y < high.y && local.z > low.z &&
           local.z < high.z;
}

bool is_building(const std::string_view shader)
{
    return shader == "/shaders/scenery/walls.shd" || shader == "/shaders/scenery/roof.shd";
}

// What the last frame's main view was drawn from stands in: a drawn building or trailer, "" for none.
std::string drawn_thing_around_camera()
{
    mat4_t to_world;
    if (!main_view_camera(to_world))
        return "";
    const gfx_frame_record_t& frame = gfx_record_last();
    const vec3_t camera = mult_zero_matrix(to_world);
    for (const gfx_recorded_proto_t& proto : frame.protos)
        if (in_main_view(proto.place) && is_building(proto.shader_path) &&
            within_drawn(proto.frame, proto.geometry, camera))
            return std::string(proto.shader_path);
    for (const gfx_recorded_model_t& model : frame.models)
        if (in_main_view(model.place) &&
            (is_building(model.shader_path) || model.call.model_path.starts_with("/makes/trailer/")) &&
            within_drawn(model.world, model.geometry, camera))
            return std::string(model.call.model_path) + " " + std::string(model.call.part_name);
    return "";
}

class chase_camera_test : public drive_fixture_t, public ::testing::WithParamInterface<const char*> {};

TEST_P(chase_camera_test, round_a_dock_lot_the_chase_camera_is_never_inside_a_building_or_a_trailer)
{
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_career_behind_truck(GetParam(), tracker));
    const truck_pose_t start = tracker->pose();
    // From before the waiting trailers, with them behind the truck, ahead across the lot and round to
    // the left past their noses, the shed behind the truck, and on towards the entry.
    const std::vector<route_point_t> line = line_through(start, start,
                                                         {{0.0f, 8.0f, 0.0f},
                                                          {-6.0f, 14.0f, -60.0f},
                                                          {-12.0f, 16.0f, -90.0f},
                                                          {-14.0f, 18.0f, -30.0f},
                                                          {-14.0f, 22.0f, 0.0f}});
    route_driver_t::settings_t settings;
    settings.top_speed = 3.0f;
    route_driver_t driver(line, settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    int inside = 0;
    for (int i = 0; i < static_cast<int>(40.0f / dt) && !driver.arrived(); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
        const std::string around = drawn_thing_around_camera();
        if (!around.empty() && inside++ == 0) {
            ADD_FAILURE() << "the camera stands inside " << around << ", the truck at " << tracker->pose().position.x
                          << " " << tracker->pose().position.z;
            tap("F10");
        }
        if (i == 1300)
            tap("F10");
    }
    driver.release_keys();
    EXPECT_TRUE(driver.arrived()) << "the truck did not come round the lot";
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("chase_camera/") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(every_dock, chase_camera_test, ::testing::Values("Brenmoor", "Halvik", "Ostervale"));

}  // namespace
