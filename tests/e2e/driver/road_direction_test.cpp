// The police's road-direction check as a player meets it: a minute on the right-hand lane of an open
// road and a minute on the verge beside it, both with the traffic's heading, draw no ticket; on the
// left-hand lane against the traffic the ticket comes. With the lowest detail the police fine at
// once, so a ticket shows on the screen the moment an offence is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "route_driver.h"

namespace {

constexpr const char* ticket_text = "driving against the traffic";

class road_direction_test : public drive_fixture_t {
protected:
    // Follows `line` for `seconds` of game time (or to its end) at most `top_speed` m/s; fails at a ticket
    // drawn. The keys are let go at the end. The number of route points the truck passed.
    size_t follow(const std::vector<route_point_t>& line, truck_tracker_t& tracker, const float seconds,
                  const float top_speed, const char* leg)
    {
        route_driver_t::settings_t settings;
        settings.top_speed = top_speed;
        route_driver_t driver(route_driver_t::lead_in(tracker.pose(), line, 1200.0f), settings);
        const float dt = static_cast<float>(game_.frame_seconds());
        for (int i = 0; i < static_cast<int>(seconds / dt) && !driver.arrived(); ++i) {
            EXPECT_TRUE(game_.frame());
            EXPECT_TRUE(tracker.update()) << leg << ": the truck was not drawn";
            driver.step(tracker.pose(), dt);
            const std::string drawn = drawn_text();
            if (drawn.find(ticket_text) != std::string::npos) {
                ADD_FAILURE() << leg << ": a ticket after " << static_cast<float>(i) * dt << " s at "
                              << tracker.pose().position.x << " " << tracker.pose().position.z;
                break;
            }
        }
        driver.release_keys();
        return driver.nearest_index();
    }

    // The points of `route` from `first` on, moved `across` cm to the right of the road's middle (a
    // negative distance goes left), as far as the route stays on open roads.
    std::vector<route_point_t> beside(const std::vector<route_point_t>& route, size_t first, float across) const
    {
        std::vector<route_point_t> line;
        for (size_t i = first; i < route.size(); ++i) {
            if (roads_.network().edges[route[i].edge].kind != map_edge_road)
                break;
            route_point_t point = route[i];
            const vec3_t right = (point.lane - point.middle).normalized();
            point.lane = point.middle + right * across;
            line.push_back(point);
        }
        return line;
    }

    // The first index of `route` from `from` on that begins a run of `length` points on open roads.
    size_t open_road_run(const std::vector<route_point_t>& route, size_t from, size_t length) const
    {
        size_t run = 0;
        for (size_t i = from; i < route.size(); ++i) {
            run = roads_.network().edges[route[i].edge].kind == map_edge_road ? run + 1 : 0;
            if (run == length)
                return i + 1 - length;
        }
        return route.size();
    }
};

TEST_F(road_direction_test, the_right_hand_lane_and_its_verge_draw_no_ticket_and_the_left_hand_lane_does)
{
    add_player_settings("set g_details \"0\"\n");
    ASSERT_NO_FATAL_FAILURE(start_sample_game());
    const int32_t halvik = dock_of("lumen_foods.def");
    ASSERT_GE(halvik, 0);
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));

    // From Brenmoor towards Halvik: its long open road east of the town.
    std::vector<route_point_t> route;
    const vec3_t behind = tracker->pose().position - tracker->pose().forward * 10000.0f;
    ASSERT_TRUE(roads_.route(roads_.nearest_node(behind), halvik, 400.0f, route));
    // A minute on the right-hand lane, onto the open road.
    size_t at = follow(route, *tracker, 60.0f, 12.0f, "the right-hand lane");
    if (HasFailure())
        return;
    // A minute on the verge, 2 m past the surface's edge, at a crawl; 80 points are 320 m.
    const size_t verge_start = open_road_run(route, at + 4, 80);
    ASSERT_LT(verge_start, route.size()) << "the way to Halvik has 320 m of open road ahead";
    const std::vector<route_point_t> verge = beside(route, verge_start, route[verge_start].half_width + 200.0f);
    at = verge_start + follow(verge, *tracker, 60.0f, 5.0f, "the verge");
    if (HasFailure())
        return;

    // On along the lane to the next long open road, then over onto its left-hand lane, against the
    // traffic: the check's counter needs a dozen failed tests, one a second.
    const size_t left_start = open_road_run(route, at + 4, 60);
    ASSERT_LT(left_start, route.size()) << "240 m of open road ahead";
    follow(std::vector<route_point_t>(route.begin() + static_cast<std::ptrdiff_t>(at),
                                      route.begin() + static_cast<std::ptrdiff_t>(left_start) + 1),
           *tracker, 120.0f, 12.0f, "on to the next open road");
    if (HasFailure())
        return;
    const std::vector<route_point_t> left =
        beside(route, left_start, -(route[left_start].lane - route[left_start].middle).length());
    route_driver_t::settings_t slow;
    slow.top_speed = 5.0f;
    route_driver_t driver(route_driver_t::lead_in(tracker->pose(), left, 1200.0f), slow);
    const float dt = static_cast<float>(game_.frame_seconds());
    bool ticket = false;
    for (int i = 0; i < static_cast<int>(40.0f / dt) && !driver.arrived() && !ticket; ++i) {
        ASSERT_TRUE(game_.frame());
        ASSERT_TRUE(tracker->update());
        driver.step(tracker->pose(), dt);
        ticket = drawn_text().find(ticket_text) != std::string::npos;
    }
    driver.release_keys();
    EXPECT_TRUE(ticket) << "no ticket on the left-hand lane against the traffic";
    tap("F10");
    ASSERT_TRUE(frames(20));
}

}  // namespace
