// A player lost beside the road gets back onto it: the player's truck, driven with the default keys by
// the closed-loop driver along the sample map's way from Brenmoor to the Tarsk Quarry dock, leaves the
// road at places spread along the way, onto the grass beside every kind of road and junction the way
// has, stops there and is driven back onto the road within 30 s of game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "drive_fixture.h"
#include "route_driver.h"

namespace {

// How many places the truck leaves the road at, and how far beyond the road's edge it goes (cm): short
// of the open road's wall, which stands about 8 m out.
constexpr int places = 20;
constexpr float beyond_edge = 450.0f;
// Game seconds the way back may take.
constexpr float back_seconds = 30.0f;

class getting_back_test : public drive_fixture_t {
protected:
    // The points of `route` from `first` on, at most `count` of them.
    static std::vector<route_point_t> part_of(const std::vector<route_point_t>& route, size_t first, size_t count)
    {
        first = std::min(first, route.size() - 1);
        const size_t last = std::min(route.size(), first + count);
        return {route.begin() + static_cast<std::ptrdiff_t>(first), route.begin() + static_cast<std::ptrdiff_t>(last)};
    }

    // Runs the driver for at most `seconds` of game time until `done` holds for it; the game seconds it
    // took, or a negative number when it did not come to hold.
    float steer(route_driver_t& driver, truck_tracker_t& tracker, const float seconds,
                const std::function<bool(const route_driver_t&)>& done)
    {
        const float dt = static_cast<float>(game_.frame_seconds());
        for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
            if (!game_.frame() || !tracker.update())
                return -1.0f;
            driver.step(tracker.pose(), dt);
            if (done(driver)) {
                driver.release_keys();
                return static_cast<float>(i + 1) * dt;
            }
        }
        driver.release_keys();
        return -1.0f;
    }
};

TEST_F(getting_back_test, from_the_grass_beside_every_kind_of_road_the_truck_gets_back_onto_it_within_30_seconds)
{
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("tarsk_quarry.def", tracker, route));
    const road_network_t& network = roads_.network();

    // The places: one every stretch of road along the way (the grass lies beside roads, not on
    // junctions), each with room after it for the stretch off the road and back.
    size_t ahead = 0;
    for (size_t i = 0; i < route.size(); ++i)
        if (ground_distance(route[i].middle, tracker->pose().position) <
            ground_distance(route[ahead].middle, tracker->pose().position))
            ahead = i;
    const size_t room = 14;
    std::vector<size_t> on_roads;
    for (size_t i = ahead + 8; i + 14 < route.size(); ++i)
        if (!map_edge_kind_is_prefab(network.edges[route[i].edge].kind))
            on_roads.push_back(i);
    std::vector<size_t> leaves;
    for (const size_t i : on_roads)
        if (leaves.size() < static_cast<size_t>(places) && (leaves.empty() || i >= leaves.back() + room))
            leaves.push_back(i);
    ASSERT_EQ(leaves.size(), static_cast<size_t>(places)) << "the way has room for the places";

    std::set<int32_t> kinds_met;
    size_t at = ahead;
    for (int place = 0; place < places; ++place) {
        const size_t leave = leaves[static_cast<size_t>(place)];
        // Along the way to the place; the lane keeping is the drives' own test, not this one's.
        route_driver_t along(route_driver_t::lead_in(tracker->pose(), part_of(route, at, leave - at + 1), 1200.0f));
        const size_t last = along.route().size() - 1;
        ASSERT_GE(steer(along, *tracker, 120.0f,
                        [last](const route_driver_t& driver) { return driver.nearest_index() + 1 >= last; }),
                  0.0f)
            << "place " << place << ": the truck did not come to it along the road";

        // Off to one side at a walking pace, onto the grass beside the road.
        const float side = place % 2 == 0 ? 1.0f : -1.0f;
        std::vector<route_point_t> off_road;
        for (size_t k = 1; k <= 12 && leave + k < route.size(); ++k) {
            route_point_t point = route[leave + k];
            const vec3_t right = (point.lane - point.middle).normalized();
            const float blend = std::min(1.0f, static_cast<float>(k) / 5.0f);
            point.lane = point.middle + right * (side * (point.half_width + beyond_edge) * blend);
            off_road.push_back(point);
        }
        route_driver_t::settings_t slow;
        slow.top_speed = 4.0f;
        route_driver_t out(route_driver_t::lead_in(tracker->pose(), off_road, 800.0f), slow);
        const float left_in = steer(out, *tracker, 40.0f, [](const route_driver_t& driver) {
            return driver.off_middle() > driver.nearest().half_width + 250.0f;
        });
        const route_point_t& beside = route[leave];
        const int32_t kind = network.edges[beside.edge].kind;
        const vec3_t stood = tracker->pose().position;
        ASSERT_GE(left_in, 0.0f) << "place " << place << " (edge " << beside.edge << ", kind " << kind
                                 << "): the truck did not get off the road, at " << stood.x << " " << stood.z;
        kinds_met.insert(kind);
        ASSERT_TRUE(frames(60)) << "the truck rolls to a stop beside the road";

        // Back onto the road ahead with the keys alone.
        const size_t from = std::min(leave + 3, route.size() - 2);
        route_driver_t::settings_t back_pace;
        back_pace.top_speed = 5.0f;
        route_driver_t back(route_driver_t::lead_in(tracker->pose(), part_of(route, from, 20), 1500.0f), back_pace);
        const vec3_t off_at = tracker->pose().position;
        const float took = steer(back, *tracker, back_seconds, [](const route_driver_t& driver) {
            return driver.off_middle() < driver.nearest().half_width - 100.0f;
        });
        const vec3_t now = tracker->pose().position;
        std::printf("place %d, edge %d of kind %d, %s side: off the road at %.0f %.0f %.0f, back in %.1f s\n", place,
                    beside.edge, kind, side > 0.0f ? "right" : "left", off_at.x, off_at.y, off_at.z, took);
        ASSERT_GE(took, 0.0f) << "place " << place << " (edge " << beside.edge << ", kind " << kind
                              << "): not back on the road after " << back_seconds << " s, at " << now.x << " " << now.y
                              << " " << now.z;
        at = from;
        for (size_t i = from; i < std::min(from + 20, route.size()); ++i)
            if (ground_distance(route[i].middle, now) < ground_distance(route[at].middle, now))
                at = i;
    }
    // Every kind of road on the way had a place beside it.
    std::set<int32_t> kinds_on_way;
    for (const route_point_t& point : route)
        if (!map_edge_kind_is_prefab(network.edges[point.edge].kind))
            kinds_on_way.insert(network.edges[point.edge].kind);
    EXPECT_EQ(kinds_met, kinds_on_way);
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots("getting_back");
}

}  // namespace
