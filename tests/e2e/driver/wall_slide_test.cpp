// A truck driven off the sample map's road over the verge into the open road's leaning wall, at the bend
// where a play-tester left it, at a shallow and at a middling angle, is not held there: with Up held and
// full steering towards the road it scrapes along the wall, turns away from it and is back on the road
// within 20 s, at a software-painted window's 15 frames a second and at 60.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "drive_fixture.h"
#include "route_driver.h"

namespace {

// Game seconds the way back from the wall may take.
constexpr float seconds_to_get_back = 20.0f;

struct wall_approach_t {
    // Degrees between the road's way and the line the truck leaves it on.
    float degrees;
    double frame_rate;
};

// The case as the test lists name it (without it a listing shows the struct's raw bytes).
void PrintTo(const wall_approach_t& approach, std::ostream* out)
{
    *out << approach.degrees << " degrees at " << approach.frame_rate << " frames a second";
}

class wall_slide_test : public drive_fixture_t, public ::testing::WithParamInterface<wall_approach_t> {
protected:
    void TearDown() override
    {
        drive_fixture_t::TearDown();
        host_settings().frame_seconds = 1.0 / 60.0;
    }
};

TEST_P(wall_slide_test, a_truck_pressed_against_the_wall_slides_along_it_and_steers_back_onto_the_road)
{
    const wall_approach_t approach = GetParam();
    host_settings().frame_seconds = 1.0 / approach.frame_rate;
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));

    // Out of Brenmoor to the bend where a play-tester left the road, 40 m short of the place beside it.
    const vec3_t tester_place(64119.0f, 257.0f, -63541.0f);
    std::vector<route_point_t> route;
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    ASSERT_TRUE(roads_.route(roads_.nearest_node(behind), roads_.nearest_node(tester_place + vec3_t(0, 0, -20000)),
                             400.0f, route));
    size_t off = nearest_route_point(route, 0, tester_place);
    ASSERT_GT(off, 10u);
    ASSERT_LT(off + 10, route.size());
    off -= 10;
    drive(std::vector<route_point_t>(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(off) + 1), *tracker,
          300.0f, "to the bend");
    if (HasFatalFailure())
        return;

    // Off to the right on a straight line at the approach's angle to the road, 40 m long: the wall stands
    // about 8 m beyond the road's edge and stops the truck on it.
    const float half_width = route[off].half_width;
    const vec3_t along = (route[off + 1].middle - route[off].middle).normalized();
    const vec3_t right = (route[off].lane - route[off].middle).normalized();
    const float angle = approach.degrees * 3.14159265f / 180.0f;
    const vec3_t out_line = along * std::cos(angle) + right * std::sin(angle);
    const vec3_t from = tracker->pose().position + along * 800.0f;
    route_driver_t::settings_t slow;
    slow.top_speed = 4.0f;
    route_driver_t driver(line_between(from, from + out_line * 4000.0f, route[off].edge), slow);
    const float dt = static_cast<float>(game_.frame_seconds());
    int held = 0;
    for (int i = 0; i < static_cast<int>(40.0f / dt) && held * dt < 2.0f; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
        const vec3_t where = tracker->pose().position;
        const bool beyond_the_verge =
            across_route(route, nearest_route_point(route, off, where), where) > half_width + 300.0f;
        held = beyond_the_verge && driver.speed() < 1.0f ? held + 1 : 0;
    }
    driver.release_keys();
    const vec3_t stuck = tracker->pose().position;
    const float facing = std::acos(std::clamp(tracker->pose().forward.dot(along), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    ASSERT_GE(held * dt, 2.0f) << "the wall held the truck beyond the verge";
    tap("F10");
    ASSERT_TRUE(frames(2));
    std::printf("held at %.0f cm from the road's middle, %.0f degrees off the road's way\n",
                across_route(route, nearest_route_point(route, off, stuck), stuck), facing);

    // Up with full steering towards the road (to the left) until the truck stands on the road.
    hold_key("up", true);
    hold_key("left", true);
    float back = -1.0f;
    for (int i = 0; i < static_cast<int>(seconds_to_get_back / dt); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        const vec3_t where = tracker->pose().position;
        if (across_route(route, nearest_route_point(route, off, where), where) < half_width - 100.0f) {
            back = static_cast<float>(i + 1) * dt;
            break;
        }
    }
    hold_key("up", false);
    hold_key("left", false);
    ASSERT_TRUE(frames(2));
    const vec3_t last = tracker->pose().position;
    EXPECT_GT(back, 0.0f) << "still off the road after " << seconds_to_get_back << " s, "
                          << across_route(route, nearest_route_point(route, off, last), last) << " cm from its middle, "
                          << ground_distance(last, stuck) << " cm from where the wall held it";
    std::printf("back on the road after %.1f s\n", back);
    keep_screenshots("wall_slide");
}

std::string wall_approach_name(const ::testing::TestParamInfo<wall_approach_t>& info)
{
    return std::to_string(static_cast<int>(info.param.degrees)) + "deg_" +
           std::to_string(static_cast<int>(info.param.frame_rate)) + "fps";
}

INSTANTIATE_TEST_SUITE_P(into_the_wall, wall_slide_test,
                         ::testing::Values(wall_approach_t{20.0f, 60.0}, wall_approach_t{45.0f, 60.0},
                                           wall_approach_t{20.0f, 15.0}, wall_approach_t{45.0f, 15.0}),
                         wall_approach_name);

}  // namespace
