// Steering by keys at the frame rates a window gets: the same taps and holds turn the drawn truck by the
// same angle at 10, 15, 30 and 60 frames a second, the truck stops turning once the wheel is back, and
// the drawn chase and top-down views follow it alike. With the wheel left alone, a rig on a straight
// holds the line it was put on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine/host.h"
#include "engine/matrix.h"

namespace {

constexpr float degrees_per_radian = 57.29578f;

// The heading of a direction in the ground plane, degrees.
float yaw_of(const vec3_t& direction) { return std::atan2(direction.x, direction.z) * degrees_per_radian; }

// `a` - `b` in degrees, within -180..180.
float turned(float a, float b)
{
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

// Where the newest frame's main view heads, from the camera it was drawn with: the way it looks, or
// the picture's top when it looks straight down; false when the frame drew no world.
bool drawn_view_heading(vec3_t& out)
{
    const gfx_frame_record_t& frame = gfx_record_last();
    for (const gfx_recorded_model_t& model : frame.models) {
        const gfx_recorded_place_t& place = model.place;
        if (place.in_ui || place.view.rect[2] - place.view.rect[0] < 600.0f)
            continue;
        mat4_t view;
        std::memcpy(view.m, place.camera, sizeof(view.m));
        mat4_t to_world;
        if (!matrix_inverse(to_world, view))
            return false;
        const vec3_t eye = mult_zero_matrix(to_world);
        out = mult_point_matrix(to_world, vec3_t(0.0f, 0.0f, -1.0f)) - eye;
        if (std::fabs(out.y) > 0.9f)
            out = mult_point_matrix(to_world, vec3_t(0.0f, 1.0f, 0.0f)) - eye;
        return true;
    }
    return false;
}

// The engine started and Up held from the start; a tap of Left a tenth of a second long (let go within
// a frame at 15 frames a second), a tap of Right shorter than a frame, and Left held for a second. The
// presses come when frames of every rate begin, as a window sees them when it polls.
constexpr const char* keys = "0 press e\n0.2 release e\n0.4 press up\n"
                             "5 press left\n5.1 release left\n"
                             "8 press right\n8.03 release right\n"
                             "11 press left\n12 release left\n";
constexpr double drive_seconds = 16.0;
constexpr int rates[] = {60, 30, 15, 10};

// One drawn frame: the game time, the truck's heading and the view's heading, degrees.
struct drawn_frame_t {
    double time;
    float truck;
    float view;
};
using drive_t = std::vector<drawn_frame_t>;

// The truck's heading in the first frame drawn at `time` or later.
float truck_at(const drive_t& drive, double time)
{
    const auto found =
        std::find_if(drive.begin(), drive.end(), [time](const drawn_frame_t& f) { return f.time >= time - 1e-6; });
    return found == drive.end() ? drive.back().truck : found->truck;
}

// The view's lag behind the truck in the first frame drawn at `time` or later.
float lag_at(const drive_t& drive, double time)
{
    const auto found =
        std::find_if(drive.begin(), drive.end(), [time](const drawn_frame_t& f) { return f.time >= time - 1e-6; });
    const drawn_frame_t& frame = found == drive.end() ? drive.back() : *found;
    return turned(frame.view, frame.truck);
}

class steering_test : public drive_fixture_t {
protected:
    // The sample map at `rate` frames a second, seen through camera key `camera`, driven by `keys`.
    drive_t drive(int rate, const char* camera)
    {
        host_settings().frame_seconds = 1.0 / rate;
        drive_t drawn;
        std::unique_ptr<truck_tracker_t> tracker;
        start_sample_game();
        follow_placed_truck(tracker);
        if (!tracker)
            return drawn;
        tap(camera);
        EXPECT_TRUE(frames(rate));
        EXPECT_TRUE(queue_input(keys));
        for (int i = 1; i <= static_cast<int>(drive_seconds * rate) && game_.frame(); ++i) {
            vec3_t view;
            if (tracker->update() && drawn_view_heading(view))
                drawn.push_back({static_cast<double>(i) / rate, yaw_of(tracker->pose().forward), yaw_of(view)});
        }
        game_.stop();
        return drawn;
    }

    std::map<int, drive_t> drives(const char* camera)
    {
        std::map<int, drive_t> by_rate;
        for (const int rate : rates) {
            by_rate[rate] = drive(rate, camera);
            EXPECT_FALSE(by_rate[rate].empty()) << "nothing drawn at " << rate << " frames a second";
        }
        return by_rate;
    }
};

TEST_F(steering_test, taps_and_holds_turn_the_drawn_truck_alike_at_every_frame_rate_and_it_stops_turning_after)
{
    const std::map<int, drive_t> by_rate = drives("2");
    // A pulse shorter than two physics steps is seen differently by steps of a sixtieth of a second (one a
    // frame at 60 frames a second) and of a fiftieth (every slower rate): its tolerance is wider.
    struct turn_t {
        const char* what;
        double from, to;
        float tolerance;
    };
    const turn_t turns[] = {{"a tap of a tenth of a second", 4.9, 7.9, 0.1f},
                            {"a tap shorter than a frame", 7.9, 10.9, 0.3f},
                            {"a second's hold", 10.9, 15.9, 0.1f}};
    const drive_t& reference = by_rate.at(60);
    ASSERT_FALSE(reference.empty());
    const auto worst_lag = [](const drive_t& drawn) {
        float worst = 0.0f;
        for (const drawn_frame_t& frame : drawn)
            if (frame.time > 10.9)
                worst = std::max(worst, std::fabs(turned(frame.view, frame.truck)));
        return worst;
    };
    for (const int rate : rates) {
        const drive_t& drawn = by_rate.at(rate);
        if (drawn.empty())
            continue;
        for (const turn_t& turn : turns) {
            const float expected = turned(truck_at(reference, turn.to), truck_at(reference, turn.from));
            const float seen = turned(truck_at(drawn, turn.to), truck_at(drawn, turn.from));
            EXPECT_NEAR(seen, expected, turn.tolerance * std::fabs(expected) + 0.05f)
                << turn.what << " at " << rate << " frames a second";
        }
        // Let go at 12 s, the wheel is back by 12.7 s and the truck, drawn two frames on, goes straight.
        EXPECT_NEAR(turned(truck_at(drawn, 15.9), truck_at(drawn, 13.2)), 0.0f, 0.3f)
            << "still turning after the wheel came back, at " << rate << " frames a second";
        // The chase view eases after the truck alike at every rate, and is behind it once it goes straight.
        EXPECT_NEAR(worst_lag(drawn), worst_lag(reference), 1.0f)
            << "the chase view's worst lag in the turn at " << rate << " frames a second";
        EXPECT_NEAR(lag_at(drawn, 15.9), 0.0f, 0.5f) << "the chase view at " << rate << " frames a second";
    }
}

TEST_F(steering_test, the_drawn_top_down_view_turns_with_the_truck_at_every_frame_rate)
{
    for (const auto& [rate, drawn] : drives("3"))
        for (const drawn_frame_t& frame : drawn)
            ASSERT_NEAR(turned(frame.view, frame.truck), 0.0f, 0.5f)
                << "the top-down view at " << frame.time << " s, " << rate << " frames a second";
}

// The first stretch of `route` from its point `from` on whose road runs `length` cm within 30 cm of a
// straight line: the indices of its first and last points, false when there is none.
bool find_straight(const std::vector<route_point_t>& route, size_t from, float length, size_t& out_first,
                   size_t& out_last)
{
    for (size_t first = from; first < route.size(); ++first) {
        size_t last = first;
        while (last + 1 < route.size() && ground_distance(route[first].lane, route[last].lane) < length)
            ++last;
        if (ground_distance(route[first].lane, route[last].lane) < length)
            return false;
        const std::vector<route_point_t> chord{route[first], route[last]};
        bool straight = true;
        for (size_t k = first; k <= last && straight; ++k)
            straight = across_route(chord, 0, route[k].middle) < 30.0f;
        if (straight) {
            out_first = first;
            out_last = last;
            return true;
        }
    }
    return false;
}

TEST_F(steering_test, a_rig_with_the_wheel_left_alone_holds_its_line_down_a_straight_for_20_seconds)
{
    // Timber from Ostervale towards Tarsk Quarry, driven to the first 500 m straight of the road.
    std::unique_ptr<truck_tracker_t> tracker;
    ASSERT_NO_FATAL_FAILURE(start_career_towing("Ostervale", tracker));
    const int32_t entry = dock_of("greywell_timber.def");
    std::vector<route_point_t> route;
    ASSERT_TRUE(roads_.route(entry, dock_of("tarsk_quarry.def"), 400.0f, route));
    leave_yard_onto(route, *tracker, entry);
    ASSERT_FALSE(HasFatalFailure());
    size_t first = 0, last = 0;
    ASSERT_TRUE(find_straight(route, 0, 50000.0f, first, last)) << "the road has a 500 m straight";
    route.resize(first + 8);
    drive_fixture_t::drive(route, *tracker, 600.0f, "to the straight");
    ASSERT_FALSE(HasFatalFailure());

    // Up held, no steering key: the rig keeps on the line it stood on, whatever its heading.
    const truck_pose_t start = tracker->pose();
    const vec3_t along = vec3_t{start.forward.x, 0.0f, start.forward.z}.normalized();
    hold_key("Up", true);
    float worst = 0.0f;
    for (int i = 0; i < static_cast<int>(20.0f / game_.frame_seconds()); ++i) {
        ASSERT_TRUE(frames(1));
        ASSERT_TRUE(tracker->update());
        const vec3_t moved = tracker->pose().position - start.position;
        worst = std::max(worst, std::fabs(moved.x * along.z - moved.z * along.x));
    }
    hold_key("Up", false);
    const float driven = (tracker->pose().position - start.position).dot(along);
    EXPECT_GT(driven, 15000.0f) << "the rig drove on down the straight";
    // Half a metre either way is the room a truck has in its lane.
    EXPECT_LT(worst, 50.0f) << "the rig wandered off its line over " << driven / 100.0f << " m";
}

}  // namespace
