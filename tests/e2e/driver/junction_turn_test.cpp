// A new career's first haul through the first crossing on the road out of Tarsk Quarry: the gravel
// trailer waiting in the quarry's yard hitched, the rig driven by the keys out of the yard, down to the
// lit crossing and round the turn there towards Halvik, at the frame rates of a window drawn in software
// and of a fast machine. The rig is never stopped by a traffic-light post or a road's wall and keeps
// its trailer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/host.h"
#include "engine_testing/engine_test.h"

namespace {

class junction_turn_test : public drive_fixture_t, public ::testing::WithParamInterface<double> {
protected:
    void TearDown() override
    {
        drive_fixture_t::TearDown();
        host_settings().frame_seconds = 1.0 / 60.0;
    }
};

TEST_P(junction_turn_test, the_gravel_rig_turns_at_the_crossing_north_of_the_quarry_road_without_losing_its_trailer)
{
    host_settings().frame_seconds = 1.0 / GetParam();
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_career_towing("Brenmoor", tracker));

    // The way to Halvik's dock, as the job's suggested route takes it, up to 100 m past the first
    // crossing on it.
    const int32_t entry = dock_of("tarsk_quarry.def");
    const int32_t halvik = dock_of("lumen_foods.def");
    ASSERT_GE(entry, 0);
    ASSERT_GE(halvik, 0);
    std::vector<route_point_t> route;
    ASSERT_TRUE(roads_.route(entry, halvik, 400.0f, route));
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
    keep_screenshots("junction_turn_" + std::to_string(static_cast<int>(GetParam())));
}

std::string frame_rate_name(const ::testing::TestParamInfo<double>& info)
{
    return std::to_string(static_cast<int>(info.param)) + "_frames_a_second";
}

INSTANTIATE_TEST_SUITE_P(frame_rates, junction_turn_test, ::testing::Values(15.0, 60.0), frame_rate_name);

}  // namespace
