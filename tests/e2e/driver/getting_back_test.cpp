// A player lost beside the road gets back onto it: the player's truck, driven with the default keys by
// the closed-loop driver along the sample map's way from Brenmoor to the Tarsk Quarry dock, leaves the
// road at places spread along the way, onto the grass beside every kind of road and junction the way
// has, stops there and is driven back onto the road within 30 s of game time. From the places a new
// game starts at (each city's trader yard, the free game's street before Brenmoor's crossing) the
// truck is driven off the yards' edges onto the lower ground beside them, past the corners of Brenmoor's
// crossing and of the crossing north of the quarry road, into the quarry yard's far corners and against
// the leaning walls of the yards' entry roads, and back onto the yard or the road within 30 s with the
// keys alone (backing off first where the way back lies behind it, forwards off a wall's end); from the
// dark field 10 m and 28 m beyond a verge, square and at an angle, at the 15 frames a second of a window
// drawn in software too. Through the gaps the open roads' walls leave (a street's end, a station or a junction
// laid into the road, a yard beside its entry road) the truck goes out into the field beyond a wall and
// comes back onto the road through it, square at speed or at an angle slowly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "engine/host.h"
#include "drive_fixture.h"
#include "route_driver.h"

namespace {

// How many places the truck leaves the road at, and how far beyond the road's edge it goes (cm): short
// of the open road's wall, which stands about 8 m out.
constexpr int places = 20;
constexpr float beyond_edge = 450.0f;
// Game seconds the way back may take.
constexpr float back_seconds = 30.0f;

// A mark of a way, in a frame of the ground (a start's, a road's): metres to its right and ahead of it,
// and the heading there in degrees to the right of straight ahead.
struct mark_t {
    float right;
    float ahead;
    float heading;
};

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

    // True when a vehicle drawn coming towards the truck is on the road within 200 m ahead of it, or
    // beside it.
    static bool coming_the_other_way(const truck_pose_t& pose)
    {
        const vec3_t right = pose.forward.cross({0.0f, 1.0f, 0.0f}).normalized();
        for (const drawn_vehicle_t& vehicle : drawn_vehicles()) {
            if (vehicle.forward.dot(pose.forward) > -0.5f)
                continue;
            for (const vec3_t& point : vehicle.points) {
                const vec3_t to = point - pose.position;
                if (to.dot(pose.forward) > -1000.0f && to.dot(pose.forward) < 20000.0f &&
                    std::fabs(to.dot(right)) < 1200.0f)
                    return true;
            }
        }
        return false;
    }

    // The world point of `mark` and its heading, in the frame of `start`.
    static truck_pose_t placed(const truck_pose_t& start, const mark_t& mark)
    {
        return pose_beside(start, mark.right, mark.ahead, mark.heading);
    }

    // A smooth line from `from` through the marks, in the frame of `start`.
    static std::vector<route_point_t> way(const truck_pose_t& start, truck_pose_t from,
                                          const std::vector<mark_t>& marks)
    {
        std::vector<route_point_t> line;
        for (const mark_t& mark : marks) {
            const truck_pose_t to = placed(start, mark);
            const std::vector<route_point_t> leg = curve_to(from, to.position, to.forward, 0);
            line.insert(line.end(), leg.begin(), leg.end());
            from = to;
        }
        return line;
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

        // Off to one side at a walking pace, onto the grass beside the road. Going off to the left
        // crosses the other lane at that pace: the driver first lets what comes the other way go by.
        const float side = place % 2 == 0 ? 1.0f : -1.0f;
        for (int frame = 0; side < 0.0f && frame < 1800 && coming_the_other_way(tracker->pose()); ++frame) {
            ASSERT_TRUE(game_.frame());
            ASSERT_TRUE(tracker->update());
        }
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

// On the way to Halvik the road bends right round 120 m before the yard. A player on the grass outside
// the bend who holds the wheel straight runs into the wall as the road bends away from the truck's line,
// and stands there nose-on with Up held; steering back towards the road, the truck gets onto it.
TEST_F(getting_back_test, from_the_wall_outside_the_bend_before_halvik_the_truck_gets_back_onto_the_road)
{
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("lumen_foods.def", tracker, route));

    // Where the bend begins, the road heading north; the truck leaves the road 30 m before it.
    const vec3_t bend_begins{211000.0f, 1300.0f, -125000.0f};
    size_t bend = 0;
    for (size_t i = 0; i < route.size(); ++i)
        if (ground_distance(route[i].middle, bend_begins) < ground_distance(route[bend].middle, bend_begins))
            bend = i;
    ASSERT_LT(ground_distance(route[bend].middle, bend_begins), 500.0f) << "the way passes the bend";
    size_t leave = bend;
    while (leave > 0 && ground_distance(route[leave].middle, route[bend].middle) < 3000.0f)
        --leave;
    route_driver_t::settings_t road_speed;
    road_speed.top_speed = 50.0f / 3.6f;
    route_driver_t along(route_driver_t::lead_in(tracker->pose(), part_of(route, 0, leave + 1), 1200.0f), road_speed);
    const size_t last = along.route().size() - 1;
    ASSERT_GE(steer(along, *tracker, 400.0f,
                    [last](const route_driver_t& driver) { return driver.nearest_index() + 1 >= last; }),
              0.0f)
        << "the truck did not come to the bend along the road";

    // Off to the left onto the grass outside the bend, 10 m from the road's middle, and on straight
    // ahead as the road bends away, Up held, until the wall holds the truck.
    const vec3_t ahead = (route[bend + 1].middle - route[bend].middle).normalized();
    const vec3_t left = vec3_t{ahead.z, 0.0f, -ahead.x};
    const truck_pose_t outside{route[bend].middle + left * 1000.0f, ahead};
    std::vector<route_point_t> out = curve_to(tracker->pose(), outside.position, ahead, 0);
    const std::vector<route_point_t> on = line_between(outside.position, outside.position + ahead * 6000.0f, 0);
    out.insert(out.end(), on.begin(), on.end());
    route_driver_t::settings_t slow;
    slow.top_speed = 6.0f;
    route_driver_t straight_on(out, slow);
    int standing = 0;
    steer(straight_on, *tracker, 60.0f, [&](const route_driver_t& driver) {
        standing = std::fabs(driver.speed()) < 0.5f ? standing + 1 : 0;
        return standing > 120;
    });
    const vec3_t held_at = tracker->pose().position;
    ASSERT_GT(standing, 120) << "the wall did not hold the truck, at " << held_at.x << " " << held_at.z;
    tap("F10");
    ASSERT_TRUE(frames(10));

    // Back onto the road ahead with the keys alone, Up held.
    route_driver_t::settings_t pace;
    pace.top_speed = 8.0f;
    route_driver_t back(route_driver_t::lead_in(tracker->pose(), part_of(route, bend + 2, 20), 1500.0f), pace);
    const float took = steer(back, *tracker, back_seconds, [](const route_driver_t& driver) {
        return driver.off_middle() < driver.nearest().half_width - 100.0f;
    });
    const vec3_t now = tracker->pose().position;
    std::printf("held by the wall outside the bend at %.0f %.0f %.0f, back in %.1f s\n", held_at.x, held_at.y,
                held_at.z, took);
    ASSERT_GE(took, 0.0f) << "not back on the road after " << back_seconds << " s, at " << now.x << " " << now.y << " "
                          << now.z;
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots("getting_back_outside_the_bend_before_Halvik");
}

// A place in the field beyond an open road's wall, reached through a gap the walls leave where the road
// begins on the way from Brenmoor to Tarsk Quarry (`gap`: 0 Brenmoor's east street's end, 1 the service
// station laid into the road, 2 the end of the lane the junction east of Brenmoor's north arm runs on into, the way
// turned through it onto the quarry's road): the truck leaves there to one side (1 right, -1 left), drives on beside
// the road `out` metres from its middle to `along` metres past the gap, and turns back onto the road at `approach`
// degrees to it, at `speed` m/s.
struct beyond_the_wall_t {
    const char* name;
    size_t gap;
    float side;
    float out;
    float along;
    float approach;
    float speed;
    // How far before the gap the truck is 8 m out from the road's middle: left at the junction, whose
    // lane the gap ends, already on the crossing, so that it passes outside the lane's traffic lights,
    // which stand on its left 10 m before the gap, and on its right wide of a car that waits at the
    // lane's stop line, rather than nose-on into it.
    float leaving = 14.0f;
};

const beyond_the_wall_t beyond_the_walls[] = {
    {"left_of_the_east_streets_end_square_at_speed", 0, -1.0f, 25.0f, 30.0f, 90.0f, 8.0f},
    {"far_right_of_the_service_station_square_at_speed", 1, 1.0f, 70.0f, 60.0f, 90.0f, 10.0f},
    {"left_of_the_service_station_at_an_angle_slowly", 1, -1.0f, 25.0f, 40.0f, 45.0f, 3.0f},
    {"right_of_the_junction_at_an_angle_slowly", 2, 1.0f, 25.0f, 40.0f, 45.0f, 3.0f, 24.0f},
    {"left_of_the_junction_square", 2, -1.0f, 40.0f, 50.0f, 90.0f, 6.0f, 24.0f},
};

// A row's name where the test's parameter is printed.
void PrintTo(const beyond_the_wall_t& row, std::ostream* out) { *out << row.name; }

class beyond_the_wall_test : public getting_back_test, public ::testing::WithParamInterface<beyond_the_wall_t> {};

TEST_P(beyond_the_wall_test, from_the_field_beyond_an_open_roads_wall_the_truck_gets_back_onto_it_within_30_seconds)
{
    const beyond_the_wall_t& row = GetParam();
    std::unique_ptr<truck_tracker_t> tracker;
    std::vector<route_point_t> route;
    ASSERT_NO_FATAL_FAILURE(start_on_the_way_to("tarsk_quarry.def", tracker, route));
    const road_network_t& network = roads_.network();
    const auto open = [&](const size_t i) { return network.edges[route[i].edge].kind == map_edge_road; };
    // Where the way comes onto an open road from a city street or a junction.
    std::vector<size_t> gaps;
    for (size_t i = 1; i + 60 < route.size(); ++i)
        if (open(i) && !open(i - 1))
            gaps.push_back(i);
    ASSERT_EQ(gaps.size(), 3u) << "the way's gaps";
    const size_t gap = gaps[row.gap];

    // Along the way to 40 m before the gap.
    size_t ahead = 0;
    for (size_t i = 0; i < gap; ++i)
        if (ground_distance(route[i].middle, tracker->pose().position) <
            ground_distance(route[ahead].middle, tracker->pose().position))
            ahead = i;
    route_driver_t along(
        route_driver_t::lead_in(tracker->pose(), part_of(route, ahead, gap - 10 - ahead + 1), 1200.0f));
    const size_t last = along.route().size() - 1;
    ASSERT_GE(steer(along, *tracker, 180.0f,
                    [last](const route_driver_t& driver) { return driver.nearest_index() + 1 >= last; }),
              0.0f)
        << "the truck did not come to the gap along the road";

    // Off through the gap before the road's walls begin, out into the field and on beside the road.
    const truck_pose_t gap_frame{route[gap].middle, (route[gap + 2].middle - route[gap].middle).normalized()};
    const float s = row.side;
    route_driver_t::settings_t slow;
    slow.top_speed = 5.0f;
    route_driver_t out(way(gap_frame, tracker->pose(),
                           {{s * 8.0f, -row.leaving, s * 45.0f},
                            {s * 20.0f, 0.0f, s * 30.0f},
                            {s * row.out, row.along - 22.0f, 0.0f},
                            {s * row.out, row.along - 12.0f, 0.0f}}),
                       slow);
    int standing = 0;
    steer(out, *tracker, 90.0f, [&](const route_driver_t& driver) {
        standing = std::fabs(driver.speed()) < 0.1f ? standing + 1 : 0;
        return driver.arrived() || standing > 120;
    });
    ASSERT_TRUE(frames(60)) << "the truck rolls to a stop there";
    const truck_pose_t there = tracker->pose();
    // The road beside the truck now, in the frame of its nearest point.
    size_t beside = gap;
    for (size_t i = gap; i + 2 < std::min(route.size(), gap + 60); ++i)
        if (ground_distance(route[i].middle, there.position) < ground_distance(route[beside].middle, there.position))
            beside = i;
    const truck_pose_t road{route[beside].middle, (route[beside + 2].middle - route[beside].middle).normalized()};
    const vec3_t across = vec3_t{-road.forward.z, 0.0f, road.forward.x} * s;
    const float beyond = (there.position - road.position).dot(across) / 100.0f;
    ASSERT_GT(beyond, 20.0f) << "the truck did not get out beyond the wall, at " << there.position.x << " "
                             << there.position.z;
    tap("F10");
    ASSERT_TRUE(frames(10));

    // Back onto the road with the keys alone: round towards it, then straight across the wall's line at
    // the row's angle to the road, to 2 m past its middle.
    const float onto = 12.0f + (beyond - 8.0f) / std::tan(row.approach * 3.14159265f / 180.0f);
    route_driver_t::settings_t pace;
    pace.top_speed = row.speed;
    route_driver_t back(
        way(road, there, {{s * (beyond - 10.0f), 12.0f, -s * row.approach}, {-s * 2.0f, onto, -s * row.approach}}),
        pace);
    const float took = steer(back, *tracker, back_seconds, [&](const route_driver_t&) {
        const vec3_t at = tracker->pose().position;
        for (size_t i = gap; i < std::min(route.size(), gap + 60); ++i)
            if (ground_distance(route[i].middle, at) < route[i].half_width - 100.0f)
                return true;
        return false;
    });
    const vec3_t now = tracker->pose().position;
    std::printf("%s: in the field %.0f m out at %.0f %.0f %.0f, back in %.1f s\n", row.name, beyond, there.position.x,
                there.position.y, there.position.z, took);
    ASSERT_GE(took, 0.0f) << row.name << ": not back on the road after " << back_seconds << " s, at " << now.x << " "
                          << now.y << " " << now.z;
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("getting_back_") + row.name);
}

std::string beyond_the_wall_name(const ::testing::TestParamInfo<beyond_the_wall_t>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(through_the_gaps, beyond_the_wall_test, ::testing::ValuesIn(beyond_the_walls),
                         beyond_the_wall_name);

// Where a truck counts as back, in the same frame: a rectangle of metres.
struct area_t {
    float right_from;
    float right_to;
    float ahead_from;
    float ahead_to;
};

// A place a lost player comes to from a start the game offers, and the way back they take: backing
// straight for `backing` metres, as from a wall or a post the truck stands nose-on against, then
// forwards through the marks `back`.
struct lost_place_t {
    const char* name;
    // The headquarters of a new career, whose start place is in its trader's yard, ahead of a waiting
    // trailer and facing the yard's entry; null: a free game on the sample map, on Brenmoor's south
    // street 30 m before its crossing.
    const char* city;
    std::vector<mark_t> out;
    float backing;
    std::vector<mark_t> back;
    area_t home;
    // The truck first hitches the trailer waiting nearest the start and tows it there and back.
    bool towing = false;
    // Frames a second the game runs at: a window drawn in software runs at 10 to 30.
    double frame_rate = 60.0;
    // The most speed (m/s) the way back forwards aims at: a walking pace, or far more, Up held as a
    // player in the field holds it.
    float back_pace = 3.0f;
    // The traders (their definition files) between whose docks the truck first drives at road speed, from
    // the career's yard to 30 m before the way's first crossing, on its lane: the marks and the home area
    // are then seen from there, as from the free game's start before Brenmoor's crossing. None: from the
    // start.
    const char* crossing_from = nullptr;
    const char* crossing_towards = nullptr;
};

// The yard of every city's start, seen from the start: 30 m across, the gate road's middle 1.75 m left
// and the yard's middle 12.75 m left, and 50 m long from 10 m ahead; the ground beside it lies 30 cm
// lower. The waiting trailers fill its left half from 13 m to 28 m ahead, its shed stands beside its
// right edge from 38 m to 49 m ahead, its sign 1 m beyond its far edge, 9 m left of the entry road's
// middle. The gate road's walls stand 12.5 m either side of its middle up to the yard, the entry road's
// from the yard's far edge on.
constexpr area_t on_the_yard{-25.0f, -1.0f, 13.0f, 57.0f};
constexpr area_t on_the_entry_road{-16.25f, -9.25f, 62.0f, 160.0f};
// The yard's open middle, clear of its corners.
constexpr area_t amid_the_yard{-20.0f, -5.0f, 25.0f, 55.0f};
// A crossing seen from 30 m before it on its lane (Brenmoor's from the free game's start): 40 m square from
// 30 m ahead, its middle 1.75 m left.
constexpr area_t on_the_crossing{-20.5f, 17.0f, 31.5f, 68.5f};

// Right off the gate road before the yard onto the ground beside the yard's near corner; back onto the
// yard between its trailers and its shed.
const std::vector<mark_t> right_of_the_gate{{3.0f, 5.0f, 30.0f}, {10.0f, 12.0f, 30.0f}, {14.0f, 20.0f, 0.0f}};
const std::vector<mark_t> onto_the_yard_from_the_right{{9.0f, 29.0f, -45.0f}, {-5.0f, 34.0f, -70.0f}};
// Out of the yard's far end to the right, steering on into the entry road's right wall until it holds
// the truck; steering away from it, forwards.
const std::vector<mark_t> into_the_entry_roads_right_wall{{7.0f, 80.0f, 45.0f}, {21.0f, 94.0f, 45.0f}};
const std::vector<mark_t> away_from_the_right_wall{{-8.0f, 135.0f, -30.0f}, {-13.0f, 150.0f, 0.0f}};

// From a career's start in the yard with its trailer hitched (the frame of the start below): off the
// yard's left edge short of where the entry road's left wall begins, on into the field beyond that wall,
// and back square over it onto the entry road.
const std::vector<mark_t> towing_beyond_the_entry_roads_left_wall{
    {-7.75f, 6.5f, -40.0f}, {-23.75f, 18.5f, -40.0f}, {-32.75f, 34.5f, 0.0f}, {-32.75f, 49.5f, 0.0f}};
const std::vector<mark_t> towing_square_onto_the_entry_road{{-20.75f, 63.5f, 90.0f}, {1.25f, 63.5f, 90.0f}};

// The same yard seen from where a career starts in it: straight ahead of the first trailer slot, its
// truck facing the yard's entry, 24.5 m ahead; the yard reaches 15.5 m to the left and 14.5 m to the
// right, the waiting trailers stand behind the truck from 3.5 m on, the shed on the right from 2.5 m to
// 13.5 m ahead, the dock's sign 18.5 m left and 21.5 m ahead. The entry road's walls stand 13.5 m
// either side of its middle (half a metre left) from the yard's far edge on.
constexpr area_t on_the_yard_from_the_start{-12.75f, 11.25f, -22.5f, 21.5f};
constexpr area_t on_the_entry_road_from_the_start{-4.0f, 3.0f, 26.5f, 124.5f};
constexpr area_t amid_the_yard_from_the_start{-7.75f, 7.25f, -10.5f, 19.5f};
// Ahead across the yard before the trailers' noses and off its left edge, round onto the ground beside
// the trailers; back round to the left over the edge onto the yard.
const std::vector<mark_t> left_of_the_yard_from_the_start{
    {0.0f, 9.5f, 0.0f}, {-7.0f, 16.5f, -90.0f}, {-22.5f, 16.5f, -90.0f}, {-29.5f, 9.5f, 180.0f}};
const std::vector<mark_t> onto_the_yard_from_its_left{{-22.0f, 2.0f, 90.0f}, {-10.0f, 2.0f, 90.0f}};
// Out of the yard's entry along the entry road, then off it to the left over the verge until its wall
// holds the truck; forwards along the road again.
const std::vector<mark_t> against_the_entry_roads_wall_from_the_start{
    {-0.75f, 26.5f, 0.0f}, {-5.75f, 36.5f, -30.0f}, {-17.75f, 50.5f, -40.0f}};
const std::vector<mark_t> along_the_entry_road_from_the_wall{{-5.75f, 60.5f, 20.0f}, {-0.75f, 70.5f, 0.0f}};
// Off the yard's left edge as above, on past the dock's sign into the field beside the entry road, 20 m
// beyond its left wall; back onto the entry road through that wall, square to it or at an angle.
const std::vector<mark_t> beyond_the_entry_roads_left_wall_from_the_start{
    {0.0f, 9.5f, 0.0f}, {-7.0f, 16.5f, -90.0f}, {-20.0f, 16.5f, -90.0f}, {-27.5f, 24.0f, 0.0f}, {-32.75f, 39.5f, 0.0f}};
const std::vector<mark_t> square_onto_the_entry_road_from_the_field{{-22.75f, 51.5f, 90.0f}, {1.25f, 51.5f, 90.0f}};
const std::vector<mark_t> at_an_angle_onto_the_entry_road_from_the_field{{-25.75f, 48.5f, 45.0f},
                                                                         {1.25f, 75.5f, 45.0f}};

// Off the yard's left edge as above and out into the dark field beside the entry road, 10 m or 28 m
// beyond the verge's outer edge (17.5 m from the road's middle), standing there; back onto the entry
// road over the verge, square to it or at 45 degrees.
const std::vector<mark_t> ten_metres_into_the_field_from_the_start{
    {0.0f, 9.5f, 0.0f}, {-7.0f, 16.5f, -90.0f}, {-20.0f, 16.5f, -90.0f}, {-27.5f, 24.0f, 0.0f}, {-28.5f, 39.5f, 0.0f}};
const std::vector<mark_t> far_into_the_field_from_the_start{
    {0.0f, 9.5f, 0.0f}, {-7.0f, 16.5f, -90.0f}, {-39.0f, 16.5f, -90.0f}, {-46.5f, 24.0f, 0.0f}, {-46.5f, 39.5f, 0.0f}};
const std::vector<mark_t> square_from_ten_metres_into_the_field{{-18.5f, 51.5f, 90.0f}, {1.25f, 51.5f, 90.0f}};
const std::vector<mark_t> at_an_angle_from_ten_metres_into_the_field{{-21.5f, 48.5f, 45.0f}, {1.25f, 71.25f, 45.0f}};
const std::vector<mark_t> square_from_far_into_the_field{{-36.5f, 51.5f, 90.0f}, {1.25f, 51.5f, 90.0f}};
const std::vector<mark_t> at_an_angle_from_far_into_the_field{{-39.5f, 48.5f, 45.0f}, {1.25f, 89.25f, 45.0f}};

// The pace of a way back with Up held.
constexpr float up_held = 25.0f;

const lost_place_t lost_places[] = {
    {"Brenmoor_left_of_the_yard", "Brenmoor", left_of_the_yard_from_the_start, 0.0f, onto_the_yard_from_its_left,
     on_the_yard_from_the_start},
    {"Halvik_left_of_the_yard", "Halvik", left_of_the_yard_from_the_start, 0.0f, onto_the_yard_from_its_left,
     on_the_yard_from_the_start},
    {"Ostervale_left_of_the_yard", "Ostervale", left_of_the_yard_from_the_start, 0.0f, onto_the_yard_from_its_left,
     on_the_yard_from_the_start},
    {"Brenmoor_right_of_the_gate", "Brenmoor", right_of_the_gate, 0.0f, onto_the_yard_from_the_right, on_the_yard},
    {"Halvik_right_of_the_gate", "Halvik", right_of_the_gate, 0.0f, onto_the_yard_from_the_right, on_the_yard},
    {"Ostervale_right_of_the_gate", "Ostervale", right_of_the_gate, 0.0f, onto_the_yard_from_the_right, on_the_yard},
    {"Brenmoor_against_the_entry_roads_wall", "Brenmoor", against_the_entry_roads_wall_from_the_start, 0.0f,
     along_the_entry_road_from_the_wall, on_the_entry_road_from_the_start},
    // Halvik's entry road is straight, so the same way leaves its lane just where the road's wall
    // begins, 20 m beyond the yard: the truck stands nose-on against the wall's end and drives forwards
    // off it, the wheel turned back towards the road. It once stood there for good with Up held.
    {"Halvik_against_the_entry_roads_wall", "Halvik", against_the_entry_roads_wall_from_the_start, 0.0f,
     along_the_entry_road_from_the_wall, on_the_entry_road_from_the_start},
    {"Halvik_into_the_entry_roads_right_wall", "Halvik", into_the_entry_roads_right_wall, 0.0f,
     away_from_the_right_wall, on_the_entry_road},
    {"Ostervale_into_the_entry_roads_right_wall", "Ostervale", into_the_entry_roads_right_wall, 0.0f,
     away_from_the_right_wall, on_the_entry_road},
    // Past the yard into the field beside its entry road, whose wall stands between.
    {"Brenmoor_beyond_the_entry_roads_left_wall_square", "Brenmoor", beyond_the_entry_roads_left_wall_from_the_start,
     0.0f, square_onto_the_entry_road_from_the_field, on_the_entry_road_from_the_start},
    {"Halvik_beyond_the_entry_roads_left_wall_at_an_angle", "Halvik", beyond_the_entry_roads_left_wall_from_the_start,
     0.0f, at_an_angle_onto_the_entry_road_from_the_field, on_the_entry_road_from_the_start},
    {"Ostervale_beyond_the_entry_roads_left_wall_square", "Ostervale", beyond_the_entry_roads_left_wall_from_the_start,
     0.0f, square_onto_the_entry_road_from_the_field, on_the_entry_road_from_the_start},
    {"Brenmoor_towing_beyond_the_entry_roads_left_wall_square", "Brenmoor", towing_beyond_the_entry_roads_left_wall,
     0.0f, towing_square_onto_the_entry_road, on_the_entry_road_from_the_start, true},
    // From the dark field beside the road out of Tarsk Quarry's yard, which Brenmoor's career starts in,
    // and beside Halvik's, at the frame rates of a window drawn in software and of a fast one.
    {"Brenmoor_10_m_into_the_field_square_at_15_fps", "Brenmoor", ten_metres_into_the_field_from_the_start, 0.0f,
     square_from_ten_metres_into_the_field, on_the_entry_road_from_the_start, false, 15.0, up_held},
    {"Brenmoor_10_m_into_the_field_at_an_angle_at_15_fps", "Brenmoor", ten_metres_into_the_field_from_the_start, 0.0f,
     at_an_angle_from_ten_metres_into_the_field, on_the_entry_road_from_the_start, false, 15.0, up_held},
    {"Brenmoor_28_m_into_the_field_square_at_15_fps", "Brenmoor", far_into_the_field_from_the_start, 0.0f,
     square_from_far_into_the_field, on_the_entry_road_from_the_start, false, 15.0, up_held},
    {"Brenmoor_28_m_into_the_field_at_an_angle_at_60_fps", "Brenmoor", far_into_the_field_from_the_start, 0.0f,
     at_an_angle_from_far_into_the_field, on_the_entry_road_from_the_start, false, 60.0, up_held},
    {"Halvik_10_m_into_the_field_at_an_angle_at_15_fps", "Halvik", ten_metres_into_the_field_from_the_start, 0.0f,
     at_an_angle_from_ten_metres_into_the_field, on_the_entry_road_from_the_start, false, 15.0, up_held},
    // Out over the quarry yard's far left corner onto the grass beside the entry road's lane, where the
    // road's wall once began and held the truck nose-on: nothing stands there now (the wall begins 20 m
    // beyond the yard), and the truck drives forwards back onto the road.
    {"the_quarry_yards_far_left_corner",
     "Brenmoor",
     {{-7.75f, 14.5f, -20.0f}, {-14.75f, 30.5f, -10.0f}},
     0.0f,
     {{-11.0f, 40.0f, 25.0f}, {-3.0f, 52.0f, 25.0f}},
     on_the_entry_road_from_the_start},
    // Into the quarry yard's far right corner and on; it backs into the yard.
    {"the_quarry_yards_far_right_corner",
     "Brenmoor",
     {{-3.0f, 30.0f, 0.0f}, {-1.0f, 48.0f, 10.0f}, {3.0f, 64.0f, 15.0f}},
     21.0f,
     {{-12.0f, 52.0f, -80.0f}},
     amid_the_yard},
    // Into Brenmoor's crossing and off its corners onto the ground between its arms; on the right past
    // the street's traffic-light post, which stands on the verge 20 m ahead and 5 m to the right.
    {"the_crossings_near_right_corner",
     nullptr,
     {{1.0f, 22.0f, 0.0f}, {12.0f, 30.0f, 60.0f}, {26.0f, 36.0f, 0.0f}},
     0.0f,
     {{24.0f, 46.0f, -45.0f}, {10.0f, 50.0f, -90.0f}},
     on_the_crossing},
    {"the_crossings_near_left_corner",
     nullptr,
     {{-2.0f, 12.0f, -30.0f}, {-18.0f, 26.0f, -45.0f}, {-26.0f, 36.0f, 0.0f}},
     0.0f,
     {{-24.0f, 46.0f, 45.0f}, {-10.0f, 50.0f, 90.0f}},
     on_the_crossing},
    {"the_crossings_far_right_corner",
     nullptr,
     {{0.0f, 40.0f, 0.0f}, {14.0f, 62.0f, 45.0f}, {26.0f, 74.0f, 45.0f}},
     16.0f,
     {{6.0f, 56.0f, -60.0f}},
     on_the_crossing},
    {"the_crossings_far_left_corner",
     nullptr,
     {{0.0f, 40.0f, 0.0f}, {-14.0f, 62.0f, -45.0f}, {-26.0f, 74.0f, -45.0f}},
     16.0f,
     {{-6.0f, 56.0f, 60.0f}},
     on_the_crossing},
    // Down the quarry's road from Brenmoor's start in the quarry yard, over the crossing north of the
    // quarry road and off its south corners, beside the end of its south arm and the roads to Brenmoor
    // (on the right) and to Halvik (on the left), whose walls begin 20 m beyond the crossing's edges.
    {"the_quarry_crossings_south_west_corner",
     "Brenmoor",
     {{0.0f, 40.0f, 0.0f}, {14.0f, 62.0f, 45.0f}, {26.0f, 74.0f, 45.0f}},
     16.0f,
     {{6.0f, 56.0f, -60.0f}},
     on_the_crossing,
     false,
     60.0,
     3.0f,
     "tarsk_quarry.def",
     "lumen_foods.def"},
    {"the_quarry_crossings_south_east_corner",
     "Brenmoor",
     {{0.0f, 40.0f, 0.0f}, {-14.0f, 62.0f, -45.0f}, {-26.0f, 74.0f, -45.0f}},
     16.0f,
     {{-6.0f, 56.0f, 60.0f}},
     on_the_crossing,
     false,
     60.0,
     3.0f,
     "tarsk_quarry.def",
     "lumen_foods.def"},
    // Off the same corner sharply left and on into the left arm, knocking its sign down on the way; backs
    // out onto the crossing. The sign's box, knocked, once spun ever faster until a physics step never
    // ended.
    {"the_quarry_crossings_south_east_corner_on_along_the_left_arm",
     "Brenmoor",
     {{0.0f, 36.0f, 0.0f}, {-14.0f, 44.0f, -70.0f}, {-24.0f, 48.0f, -45.0f}, {-44.0f, 68.0f, -45.0f}},
     34.0f,
     {{-6.0f, 56.0f, 60.0f}},
     on_the_crossing,
     false,
     60.0,
     3.0f,
     "tarsk_quarry.def",
     "lumen_foods.def"},
    // Off the same crossing's far left corner, heading south-east over the ground beyond its south arm,
    // which leads nowhere: a traffic-light pole stood there, 10 m beyond the crossing's south edge and 7 m
    // east of the arm's middle, facing no traffic, and held the truck nose-on; on with Up held, past it.
    {"the_quarry_crossings_dead_south_arm_with_up_held",
     "Brenmoor",
     {{0.0f, 40.0f, 0.0f}, {0.0f, 72.5f, -47.0f}, {-12.0f, 85.0f, -47.0f}},
     0.0f,
     {{-23.0f, 95.25f, -47.0f}},
     {-32.0f, -18.0f, 90.0f, 104.0f},
     false,
     60.0,
     up_held,
     "tarsk_quarry.def",
     "lumen_foods.def"},
    // From the crossing's south-east apron, heading out over its corner towards the grass south of the
    // left arm, with Up held: the arm's wall began at the crossing's edge and held the truck nose-on there;
    // on past where it stood.
    {"the_quarry_crossings_south_east_apron_with_up_held",
     "Brenmoor",
     {{0.0f, 40.0f, 0.0f}, {-10.0f, 50.0f, -35.0f}, {-21.5f, 59.5f, -23.0f}},
     0.0f,
     {{-25.8f, 69.6f, -23.0f}, {-30.1f, 79.7f, -23.0f}},
     {-34.0f, -23.0f, 66.0f, 84.0f},
     false,
     60.0,
     up_held,
     "tarsk_quarry.def",
     "lumen_foods.def"},
    // From the crossing over the left arm's lane nose-on at 45 degrees into the arm's wall near its start,
    // 20 m beyond the crossing's edge, at a window's 15 frames a second; forwards only with Up held,
    // turning off along the arm. A truck left there with a wheel off the uneven ground did not move with
    // Up held.
    {"the_quarry_crossings_left_arm_wall_forwards_at_15_fps",
     "Brenmoor",
     {{0.0f, 38.0f, 0.0f}, {-10.0f, 44.0f, -45.0f}, {-36.0f, 56.0f, -70.0f}, {-56.0f, 70.0f, -45.0f}},
     0.0f,
     {{-66.0f, 58.0f, -90.0f}, {-80.0f, 56.0f, -90.0f}},
     {-95.0f, -60.0f, 40.0f, 57.0f},
     false,
     15.0,
     up_held,
     "tarsk_quarry.def",
     "lumen_foods.def"},
};

// A row's name where the test's parameter is printed.
void PrintTo(const lost_place_t& row, std::ostream* out) { *out << row.name; }

class lost_place_test : public getting_back_test, public ::testing::WithParamInterface<lost_place_t> {
protected:
    void TearDown() override
    {
        getting_back_test::TearDown();
        host_settings().frame_seconds = 1.0 / 60.0;
    }

    // Hitches the job trailer waiting nearest the truck once the yard's trailers are drawn.
    void hitch_the_nearest_trailer(truck_tracker_t& tracker)
    {
        std::string error;
        ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
        std::vector<drawn_trailer_t> trailers = drawn_trailers();
        for (int i = 0; i < 300 && trailers.empty(); ++i) {
            ASSERT_TRUE(frames(1) && tracker.update());
            trailers = drawn_trailers();
        }
        ASSERT_FALSE(trailers.empty()) << "no trailer waits in the yard";
        const drawn_trailer_t waiting = *nearest_trailer(trailers, tracker.pose().position);
        const int32_t yard = roads_.nearest_node(waiting.kingpin);
        ASSERT_GE(yard, 0);
        hitch_waiting_trailer(tracker, waiting.kingpin, waiting.forward, roads_.network().nodes[yard].links[0]);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(frames(30) && tracker.update());
    }

    // Drives the truck out of the yard of the dock of `from` along the way to the dock of `towards`, at
    // road speed, to stand 30 m before the way's first crossing; `frame` is then that place on the lane,
    // facing along the way.
    void drive_to_before_the_first_crossing(const char* from, const char* towards, truck_tracker_t& tracker,
                                            truck_pose_t& frame)
    {
        std::string error;
        ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
        const int32_t entry = dock_of(from);
        const int32_t destination = dock_of(towards);
        ASSERT_GE(entry, 0) << from;
        ASSERT_GE(destination, 0) << towards;
        std::vector<route_point_t> route;
        ASSERT_TRUE(roads_.route(entry, destination, 400.0f, route));
        size_t crossing = 0;
        while (crossing < route.size() && roads_.network().edges[route[crossing].edge].kind != map_edge_cross)
            ++crossing;
        ASSERT_LT(crossing, route.size()) << "the way crosses no crossing";
        size_t before = crossing;
        while (before > 0 && ground_distance(route[before].lane, route[crossing].lane) < 3000.0f)
            --before;
        vec3_t along = route[crossing].lane - route[before].lane;
        along.y = 0.0f;
        frame = {route[before].lane, along.normalized()};
        route.resize(before + 1);
        leave_yard_onto(route, tracker, entry);
        ASSERT_FALSE(HasFatalFailure());
        route_driver_t::settings_t road_speed;
        road_speed.top_speed = 50.0f / 3.6f;
        drive(route, tracker, 120.0f, "from the yard to before the crossing", road_speed);
    }

    // True when `where` lies in `area` of the frame of `start`.
    static bool inside(const truck_pose_t& start, const area_t& area, const vec3_t& where)
    {
        const vec3_t ahead = vec3_t{start.forward.x, 0.0f, start.forward.z}.normalized();
        const vec3_t offset = where - start.position;
        const float right = (offset.x * -ahead.z + offset.z * ahead.x) / 100.0f;
        const float along = (offset.x * ahead.x + offset.z * ahead.z) / 100.0f;
        return right >= area.right_from && right <= area.right_to && along >= area.ahead_from && along <= area.ahead_to;
    }
};

TEST_P(lost_place_test, a_truck_lost_beside_a_start_gets_back_within_30_seconds)
{
    const lost_place_t& place = GetParam();
    host_settings().frame_seconds = 1.0 / place.frame_rate;
    std::unique_ptr<truck_tracker_t> tracker;
    if (place.city) {
        std::string error;
        ASSERT_TRUE(start_career(nullptr, place.city, error)) << error;
        tracker = placed_truck();
        ASSERT_TRUE(tracker) << log_tail();
        tap("2");
        ASSERT_TRUE(frames(10));
    } else {
        ASSERT_NO_FATAL_FAILURE(start_sample_game());
        ASSERT_NO_FATAL_FAILURE(follow_placed_truck(tracker));
    }
    ASSERT_TRUE(tracker->update());
    truck_pose_t start = tracker->pose();
    if (place.crossing_from) {
        ASSERT_NO_FATAL_FAILURE(
            drive_to_before_the_first_crossing(place.crossing_from, place.crossing_towards, *tracker, start));
    }
    if (place.towing) {
        ASSERT_NO_FATAL_FAILURE(hitch_the_nearest_trailer(*tracker));
    }

    // There at a walking pace, until the truck stands at the way's end or is held on its way; a truck
    // that a wall turns aside scrapes along it for a minute.
    route_driver_t::settings_t slow;
    slow.top_speed = 3.0f;
    route_driver_t out(way(start, tracker->pose(), place.out), slow);
    int standing = 0;
    steer(out, *tracker, 60.0f, [&](const route_driver_t& driver) {
        standing = std::fabs(driver.speed()) < 0.1f ? standing + 1 : 0;
        return driver.arrived() || standing > 120;
    });
    ASSERT_TRUE(frames(60)) << "the truck rolls to a stop there";
    const vec3_t lost_at = tracker->pose().position;
    ASSERT_FALSE(inside(start, place.home, lost_at)) << "the truck did not leave";
    tap("F10");
    ASSERT_TRUE(frames(10));

    // Back with the keys alone: backing off first where the way asks, then forwards.
    const auto home = [&](const route_driver_t&) { return inside(start, place.home, tracker->pose().position); };
    float took = 0.0f;
    if (place.backing > 0.0f) {
        route_driver_t::settings_t backwards;
        backwards.backwards = true;
        backwards.top_speed = 1.5f;
        const truck_pose_t& pose = tracker->pose();
        route_driver_t backing(line_between(pose.position, pose.position - pose.forward * (place.backing * 100.0f), 0),
                               backwards);
        took = steer(backing, *tracker, back_seconds,
                     [&](const route_driver_t& driver) { return home(driver) || driver.arrived(); });
        ASSERT_GE(took, 0.0f) << place.name << ": the truck did not back off";
    }
    if (!inside(start, place.home, tracker->pose().position)) {
        route_driver_t::settings_t pace = slow;
        pace.top_speed = place.back_pace;
        route_driver_t back(way(start, tracker->pose(), place.back), pace);
        const float forwards = steer(back, *tracker, back_seconds - took, home);
        took = forwards < 0.0f ? forwards : took + forwards;
    }
    const vec3_t now = tracker->pose().position;
    std::printf("%s: lost at %.0f %.0f %.0f, back in %.1f s\n", place.name, lost_at.x, lost_at.y, lost_at.z, took);
    ASSERT_GE(took, 0.0f) << place.name << ": not back after " << back_seconds << " s, at " << now.x << " " << now.y
                          << " " << now.z;
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("getting_back_") + place.name);
}

std::string place_name(const ::testing::TestParamInfo<lost_place_t>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(from_the_starts, lost_place_test, ::testing::ValuesIn(lost_places), place_name);

}  // namespace
