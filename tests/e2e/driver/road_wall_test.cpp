// The player's truck, driven with the default keys by the closed-loop driver, leaves the sample map's
// north road over the verge, is held by the wall on the skirt a few metres out, backs away from it and
// drives back onto the road. Out of the weigh station onto the road to Halvik, where guard rails line
// both its edges, it drives on at road speed past the rails' start and beside them, on its lane and
// along either edge of the road, never slowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "drive_fixture.h"
#include "route_driver.h"

namespace {

using road_wall_test = drive_fixture_t;

TEST_F(road_wall_test, a_truck_driven_off_an_open_road_is_held_by_the_wall_a_few_metres_out_and_comes_back)
{
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));

    // Out of Brenmoor onto the north road, the way to Tarsk Quarry's back gate, up to its bend.
    std::vector<route_point_t> route;
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    const int32_t bend_top = roads_.nearest_node({46900.0f, 80.0f, -112000.0f});
    ASSERT_TRUE(roads_.route(roads_.nearest_node(behind), bend_top, 400.0f, route));
    const road_network_t& network = roads_.network();
    // The first stretch of open road 70 points (about 280 m) long; the truck leaves it 40 m in.
    size_t off = 0;
    for (size_t run = 0; off < route.size() && run < 70; ++off)
        run = network.edges[route[off].edge].kind == map_edge_road ? run + 1 : 0;
    ASSERT_LT(off, route.size()) << "the way has a long open road";
    off -= 60;
    drive(std::vector<route_point_t>(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(off) + 1), *tracker,
          300.0f, "onto the north road");
    if (HasFatalFailure())
        return;

    // Off to the right at a walking pace: a line bending from the lane to 20 m beyond the road's edge.
    const float half_width = route[off].half_width;
    std::vector<route_point_t> off_road;
    for (size_t k = 1; k <= 30; ++k) {
        route_point_t point = route[off + k];
        const vec3_t right = (point.lane - point.middle).normalized();
        const float lane = ground_distance(point.lane, point.middle);
        const float blend = std::min(1.0f, static_cast<float>(k) / 6.0f);
        point.lane = point.middle + right * (lane + (half_width + 2000.0f - lane) * blend);
        off_road.push_back(point);
    }
    route_driver_t::settings_t slow;
    slow.top_speed = 4.0f;
    route_driver_t driver(off_road, slow);
    const float dt = static_cast<float>(game_.frame_seconds());
    float farthest = 0.0f;
    float highest = 0.0f;
    // Frames the truck has spent beyond the road's edge on the verge, pressing on towards the line 20 m
    // out: held by the wall, it scrapes along it.
    int out_there = 0;
    for (int i = 0; i < static_cast<int>(30.0f / dt) && out_there * dt < 4.0f; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
        const vec3_t where = tracker->pose().position;
        const size_t at = nearest_route_point(route, off, where);
        const float out = across_route(route, at, where);
        farthest = std::max(farthest, out);
        highest = std::max(highest, where.y - route[at].middle.y);
        out_there += out > half_width + 200.0f ? 1 : 0;
    }
    tap("F10");
    ASSERT_TRUE(frames(10));
    driver.release_keys();
    std::printf("the wall held the truck %.0f cm from the road's middle (its surface reaches %.0f)\n", farthest,
                half_width);
    EXPECT_GE(out_there * dt, 4.0f) << "the truck left the road over the verge";
    EXPECT_LT(farthest, half_width + 900.0f) << "the wall 8 m beyond the road's edge held it";
    EXPECT_LT(highest, 250.0f) << "nothing lifted it";

    // Back away from the wall towards the lane 30 m behind until the truck stands on the road, then
    // forwards onto the lane and along the road, on its surface all the way.
    const vec3_t held_at = tracker->pose().position;
    const size_t beside = nearest_route_point(route, off, held_at);
    const route_point_t& back_to = route[std::max(off, beside - 8)];
    const auto on_road = [&](const truck_pose_t& pose, const float margin) {
        return across_route(route, nearest_route_point(route, off, pose.position), pose.position) < half_width - margin;
    };
    manoeuvre(line_between(held_at, back_to.lane, back_to.edge), *tracker, true, 90.0f,
              [&](const truck_pose_t& pose) { return on_road(pose, 100.0f); });
    if (HasFatalFailure())
        return;
    const size_t rejoin = nearest_route_point(route, off, tracker->pose().position) + 3;
    ASSERT_LT(rejoin + 40, route.size());
    const std::vector<route_point_t> onward(route.begin() + static_cast<std::ptrdiff_t>(rejoin),
                                            route.begin() + static_cast<std::ptrdiff_t>(rejoin) + 40);
    manoeuvre(route_driver_t::lead_in(tracker->pose(), onward, 1500.0f), *tracker, false, 60.0f,
              [&](const truck_pose_t& pose) {
                  const route_point_t& at = route[nearest_route_point(route, off, pose.position)];
                  const vec3_t along = (route[rejoin + 1].middle - route[rejoin].middle).normalized();
                  return on_road(pose, 50.0f) && ground_distance(pose.position, at.lane) < 100.0f &&
                         pose.forward.dot(along) > 0.97f;
              });
    if (HasFatalFailure())
        return;
    const size_t now = nearest_route_point(route, off, tracker->pose().position) + 2;
    ASSERT_LT(now + 20, route.size());
    drive(std::vector<route_point_t>(route.begin() + static_cast<std::ptrdiff_t>(now),
                                     route.begin() + static_cast<std::ptrdiff_t>(now) + 20),
          *tracker, 120.0f, "back along the north road");
    keep_screenshots("road_wall");
}

// A way out of the weigh station onto the road to Halvik and on beside its guard rails along a line
// `across` cm to the right of the road's middle (negative to the left), at `speed` m/s, never slower
// than `kept` of it beside them; `along_edge` for a truck whose side reaches past the road's edge line.
struct past_the_rails_t {
    const char* name;
    float across;
    float speed;
    float kept;
    bool along_edge;
};

// The truck is 2.74 m wide. Beside the rails the road bends left, and the driver holds the truck some
// 30 cm outside its line there: the right edge's line lies that much further in, so that the truck's
// side reaches 10 to 25 cm past the road's edge line, as a play-tester drove it, short of the rail
// standing 50 cm beyond it. Along either edge the truck goes some 7 m/s in this bend; a rail's blunt
// end or a scrape stops it or throws it off its line, so there it must keep more than half the speed.
const past_the_rails_t past_the_rails[] = {
    {"on_its_lane", 175.0f, 10.4f, 0.8f, false},
    {"along_its_right_edge", 300.0f, 10.4f, 0.5f, true},
    {"along_its_left_edge", -330.0f, 10.4f, 0.5f, true},
};
constexpr float truck_half_width = 137.0f;
constexpr float rail_setback = 50.0f;

// A row's name where the test's parameter is printed.
void PrintTo(const past_the_rails_t& row, std::ostream* out) { *out << row.name; }

class past_the_rails_test : public drive_fixture_t, public ::testing::WithParamInterface<past_the_rails_t> {};

TEST_P(past_the_rails_test, out_of_the_weigh_station_the_truck_drives_on_beside_the_guard_rails_at_road_speed)
{
    const past_the_rails_t& row = GetParam();
    // No traffic, so that a drive along the left edge meets none coming the other way.
    add_player_settings("set g_traffic \"0\"\n");
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));

    // From Brenmoor past the weigh station onto the road to Halvik, whose first leg has the rails.
    std::vector<route_point_t> route;
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    ASSERT_TRUE(
        roads_.route(roads_.nearest_node(behind), roads_.nearest_node({160000.0f, 900.0f, -70000.0f}), 400.0f, route));
    const road_network_t& network = roads_.network();
    size_t rails = 0;
    for (size_t i = 1; i < route.size() && rails == 0; ++i) {
        const map_edge_t& edge = network.edges[route[i].edge];
        if (edge.kind == map_edge_road && edge.sides[0].railing >= 0 && edge.sides[1].railing >= 0 &&
            network.edges[route[i - 1].edge].kind == map_edge_prefab)
            rails = i;
    }
    ASSERT_GT(rails, 25u) << "the way has a railed road out of a station";
    // Where the play-tester's truck scraped the right rail some 370 m on, and 120 m past it: the driver
    // plans its stop at the line's end from some 110 m out, so the truck keeps the row's speed up to
    // the scraped place.
    const size_t scraped = nearest_route_point(route, rails, {137726.0f, 664.0f, -43396.0f});
    ASSERT_LT(scraped + 30, route.size()) << "the way goes on past the scraped place";
    const size_t last = scraped + 30;

    // On the lane to 80 m before the station's end.
    drive(std::vector<route_point_t>(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(rails) - 19), *tracker,
          300.0f, "to the weigh station");
    if (HasFatalFailure())
        return;

    // Over to the row's line within 30 m, then on along it past the rails' start and beside them.
    std::vector<route_point_t> line(route.begin() + static_cast<std::ptrdiff_t>(rails) - 20,
                                    route.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    for (size_t k = 0; k < line.size(); ++k) {
        route_point_t& point = line[k];
        const vec3_t right = (point.lane - point.middle).normalized();
        const float lane = ground_distance(point.lane, point.middle);
        const float blend = std::min(1.0f, static_cast<float>(k) / 8.0f);
        point.lane = point.middle + right * (lane + (row.across - lane) * blend);
    }
    route_driver_t::settings_t pace;
    pace.top_speed = row.speed;
    route_driver_t driver(line, pace);
    const float dt = static_cast<float>(game_.frame_seconds());
    // The slowest the truck went from 10 m before the rails' start on to the scraped place, once up to
    // the row's speed, and the farthest its side reached from the road's middle beside the rails.
    const size_t rails_start = 20;
    const size_t scraped_on_line = scraped - (rails - rails_start);
    float slowest = 1e9f;
    float farthest_side = -1e9f;
    bool up_to_speed = false;
    for (int i = 0; i < static_cast<int>(120.0f / dt) && !driver.arrived(); ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
        up_to_speed = up_to_speed || driver.speed() > 0.95f * row.speed;
        const size_t on_line = driver.nearest_index();
        if (up_to_speed && on_line >= rails_start - 3 && on_line <= scraped_on_line)
            slowest = std::min(slowest, driver.speed());
        if (on_line >= rails_start && on_line <= scraped_on_line) {
            const vec3_t where = tracker->pose().position;
            const float across = across_route(line, nearest_route_point(line, 0, where), where);
            farthest_side = std::max(farthest_side, across + truck_half_width);
        }
    }
    driver.release_keys();
    const vec3_t at = tracker->pose().position;
    const float half_width = route[rails].half_width;
    std::printf("%s: its line %.0f cm from the middle, its side out to %.0f cm (the road's edge at %.0f), at least "
                "%.1f m/s past the rails' start\n",
                row.name, row.across, static_cast<double>(farthest_side), static_cast<double>(half_width),
                static_cast<double>(slowest));
    ASSERT_TRUE(driver.arrived()) << row.name << ": held at " << at.x << " " << at.y << " " << at.z;
    EXPECT_GT(slowest, row.kept * row.speed) << row.name << ": slowed past the rails' start";
    EXPECT_LT(farthest_side, half_width + rail_setback) << row.name << ": the truck's side reached the rail's line";
    if (row.along_edge) {
        EXPECT_GT(farthest_side, half_width) << row.name << ": the truck's side stayed on the road";
    }
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("past_the_rails_") + row.name);
}

std::string past_the_rails_name(const ::testing::TestParamInfo<past_the_rails_t>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(out_of_the_weigh_station, past_the_rails_test, ::testing::ValuesIn(past_the_rails),
                         past_the_rails_name);

}  // namespace
