// A new career's first haul through the first crossing on the road out of Tarsk Quarry: the gravel
// trailer waiting in the quarry's yard hitched, the rig driven by the keys out of the yard, down to the
// lit crossing and round the turn there, left towards Halvik or right towards Ostervale, at the frame
// rates of a window drawn in software and of a fast machine; along the way's own line, or as a player
// cuts the corner: the wheel put over as the cab reaches the crossing, which swings the trailer's inside
// wheels back over the verge where the arm's traffic-light post stands. The rig is never stopped by a
// traffic-light post or a road's wall and keeps its trailer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/host.h"
#include "engine_testing/engine_test.h"

namespace {

// A turn at the crossing: the trader whose dock the way leads to, whether the way turns right there,
// the frame rate, and whether the rig cuts the corner.
struct crossing_turn_t {
    const char* name;
    const char* trader_file;
    bool right;
    double frame_rate;
    bool cut_corner;
};

const crossing_turn_t crossing_turns[] = {
    {"left_towards_Halvik_at_15_frames_a_second", "lumen_foods.def", false, 15.0, false},
    {"left_towards_Halvik_at_60_frames_a_second", "lumen_foods.def", false, 60.0, false},
    {"left_towards_Halvik_cutting_the_corner_at_15_frames_a_second", "lumen_foods.def", false, 15.0, true},
    {"right_towards_Ostervale_cutting_the_corner_at_15_frames_a_second", "greywell_timber.def", true, 15.0, true},
};

// A row's name where the test's parameter is printed.
void PrintTo(const crossing_turn_t& row, std::ostream* out) { *out << row.name; }

// The crossing's points `begin` to `end` of `route` (`begin` past its first) as a player with keys
// drives a tight turn: the wheel put over 6 m before the crossing's edge, as the cab reaches it, round
// an arc of about 8 m to 60 degrees, then on across the crossing onto the lane out at its far edge.
void cut_the_corner(std::vector<route_point_t>& route, const size_t begin, const size_t end, const vec3_t& way_in,
                    const vec3_t& way_out)
{
    const float radius = 800.0f;
    const vec3_t edge_in = route[begin - 1].lane;
    const truck_pose_t wheel_over{edge_in - way_in * 600.0f, way_in};
    const truck_pose_t half_round{wheel_over.position + way_in * (radius * 0.866f) + way_out * (radius * 0.5f),
                                  (way_in + way_out * 1.732f).normalized()};
    const int32_t crossing = route[begin].edge;
    size_t keep = begin - 1;
    while (keep > 0 && (route[keep].lane - wheel_over.position).dot(way_in) > 0.0f)
        --keep;
    std::vector<route_point_t> line(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(keep + 1));
    for (const auto& part : {curve_to(wheel_over, half_round.position, half_round.forward, crossing),
                             curve_to(half_round, route[end].lane, way_out, crossing)})
        line.insert(line.end(), part.begin(), part.end());
    line.insert(line.end(), route.begin() + static_cast<std::ptrdiff_t>(end + 1), route.end());
    route = line;
}

class junction_turn_test : public drive_fixture_t, public ::testing::WithParamInterface<crossing_turn_t> {
protected:
    void TearDown() override
    {
        drive_fixture_t::TearDown();
        host_settings().frame_seconds = 1.0 / 60.0;
    }
};

TEST_P(junction_turn_test, the_gravel_rig_turns_at_the_crossing_north_of_the_quarry_road_without_losing_its_trailer)
{
    const crossing_turn_t& row = GetParam();
    host_settings().frame_seconds = 1.0 / row.frame_rate;
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_career_towing("Brenmoor", tracker));

    // The way to the trader's dock, as the job's suggested route takes it, up to 100 m past the first
    // crossing on it.
    const int32_t entry = dock_of("tarsk_quarry.def");
    const int32_t destination = dock_of(row.trader_file);
    ASSERT_GE(entry, 0);
    ASSERT_GE(destination, 0);
    std::vector<route_point_t> route;
    ASSERT_TRUE(roads_.route(entry, destination, 400.0f, route));
    const road_network_t& network = roads_.network();
    size_t crossing_begin = 0, crossing_end = 0;
    for (size_t i = 0; i < route.size(); ++i)
        if (network.edges[route[i].edge].kind == map_edge_cross) {
            crossing_begin = crossing_end == 0 ? i : crossing_begin;
            crossing_end = i;
        } else if (crossing_end > 0) {
            break;
        }
    ASSERT_GT(crossing_end, 0u) << "the way to Halvik crosses no crossing";
    size_t last = crossing_end;
    while (last + 1 < route.size() && ground_distance(route[last].lane, route[crossing_end].lane) < 10000.0f)
        ++last;
    route.resize(last + 1);
    // The turn is a real one: the way into the crossing and the way out of it differ by a right angle.
    size_t before = crossing_begin;
    while (before > 0 && ground_distance(route[before].lane, route[crossing_begin].lane) < 3000.0f)
        --before;
    const vec3_t way_in = (route[crossing_begin].lane - route[before].lane).normalized();
    const vec3_t way_out = (route[last].lane - route[crossing_end].lane).normalized();
    EXPECT_LT(std::fabs(way_in.dot(way_out)), 0.2f) << "the route goes straight over the crossing";
    EXPECT_EQ(way_in.cross(way_out).y < 0.0f, row.right) << "the route turns the other way at the crossing";
    if (row.cut_corner)
        cut_the_corner(route, crossing_begin, crossing_end, way_in, way_out);

    leave_yard_onto(route, *tracker, entry);
    ASSERT_FALSE(HasFatalFailure());
    route_driver_t::settings_t road_speed;
    road_speed.top_speed = 50.0f / 3.6f;
    drive(route, *tracker, 300.0f, "from the quarry round the turn at the crossing", road_speed);
    ASSERT_FALSE(HasFatalFailure()) << log_tail();
    ASSERT_TRUE(frames(30));

    // The trailer is still on the fifth wheel (a lost one stands metres behind it: the frame the truck
    // is tracked by runs a little from where it draws the kingpin), and nothing says it was lost.
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    const drawn_trailer_t* towed = nearest_trailer(trailers, tracker->pose().position);
    ASSERT_NE(towed, nullptr);
    EXPECT_LT(ground_distance(towed->kingpin, tracker->pose().position), 150.0f) << "the trailer was left behind";
    EXPECT_EQ(screen_text().find("Trailer lost"), std::string::npos) << screen_text();
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("junction_turn_") + row.name);
}

std::string crossing_turn_name(const ::testing::TestParamInfo<crossing_turn_t>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(turns, junction_turn_test, ::testing::ValuesIn(crossing_turns), crossing_turn_name);

}  // namespace
