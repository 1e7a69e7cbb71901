// The weigh station east of Brenmoor as a player who knows nothing meets it with a loaded rig: a new
// career in Brenmoor, the gravel trailer hitched at Tarsk Quarry's yard and towed down the roads at road
// speed. Driven by keys, at the game's frame step and at 15 frames a second (a software-painted window),
// the rig crosses the scales' lay-by at 40 km/h three metres off the scales' line and goes on straight out
// of its end, as a driver does who is not stopping, past the start of the next road's verge wall: the
// rig keeps going with its trailer hitched. Then a driver who stops on the scales and backs off them with the wheel
// turned jack-knifes the rig: the trailer is lost across the tractor, and the truck drives out from under it. Every
// check reads what the engine drew.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "quarry_rig_fixture.h"
#include "engine/host.h"
#include "engine_testing/engine_test.h"

namespace {

class weigh_station_test : public quarry_rig_test_t {
protected:
    // A new career in Brenmoor at `frame_rate` frames a second: the trailer waiting nearest the truck in
    // the quarry's yard hitched, the rig driven out of the yard and down the roads at road speed, to a
    // stop on its lane 80 m short of the weigh station.
    void tow_to_the_station(const double frame_rate)
    {
        hitch_at_the_quarry(frame_rate);
        ASSERT_FALSE(HasFatalFailure());

        const road_network_t& network = roads_.network();
        station_ = weigh_station();
        ASSERT_GE(station_, 0);
        const vec3_t node0 = network.nodes[network.edges[station_].nodes[0]].position;
        const vec3_t node1 = network.nodes[network.edges[station_].nodes[1]].position;
        lane_ = (node1 - node0).normalized();
        right_ = {-lane_.z, 0.0f, lane_.x};
        middle_ = (node0 + node1) * 0.5f;
        vec3_t scales;
        ASSERT_TRUE(weigh_scales(scales));
        scales_x_ = scales.x;

        const int32_t entry = dock_of("tarsk_quarry.def");
        std::vector<route_point_t> route;
        ASSERT_TRUE(roads_.route(entry, network.edges[station_].nodes[0], 400.0f, route));
        leave_yard_onto(route, *tracker_, entry);
        ASSERT_FALSE(HasFatalFailure());
        while (route.size() > 2 && ground_distance(route.back().lane, node0) < 8000.0f)
            route.pop_back();
        route_driver_t::settings_t road_speed;
        road_speed.top_speed = 14.0f;
        drive(route, *tracker_, 400.0f, "from the quarry to the weigh station", road_speed);
    }

    // A point in the station's frame: `x` across its lane (negative to the right of the way in, the
    // scales' side), `z` along it from its middle.
    vec3_t at(const float x, const float z) const { return middle_ - right_ * x + lane_ * z; }

    // Where the truck stands in the station's frame, for a failure's message.
    std::string whereabouts() const
    {
        const vec3_t where = tracker_->pose().position - middle_;
        return std::to_string(static_cast<int>(-where.dot(right_))) + " across and " +
               std::to_string(static_cast<int>(where.dot(lane_))) + " along the station";
    }

    // Follows `line` with the closed-loop driver at up to `top_speed` m/s for at most `seconds`, until
    // it arrives, keeping behind the traffic going its way; fails when the truck stands still 3 s with
    // the way clear, or "Trailer lost" is drawn.
    void drive_line(const std::vector<route_point_t>& line, const float top_speed, const float seconds)
    {
        route_driver_t::settings_t settings;
        settings.top_speed = top_speed;
        route_driver_t driver(line, settings);
        const float dt = static_cast<float>(game_.frame_seconds());
        int standing = 0;
        for (int i = 0; i < static_cast<int>(seconds / dt) && !driver.arrived(); ++i) {
            ASSERT_TRUE(step());
            const float clear_speed = driver.speed_clear_of(tracker_->pose(), drawn_vehicles());
            driver.cap_speed(clear_speed);
            driver.step(tracker_->pose(), dt);
            standing = std::fabs(driver.speed()) < 0.3f && clear_speed > 0.0f ? standing + 1 : 0;
            ASSERT_LT(standing * dt, 3.0f) << "the truck stood still at " << whereabouts();
            ASSERT_EQ(screen_text().find("Trailer lost"), std::string::npos)
                << "the trailer was lost at " << whereabouts();
        }
        driver.release_keys();
        ASSERT_TRUE(driver.arrived()) << "not there after " << seconds << " s, at " << whereabouts();
    }

    int32_t station_ = -1;
    vec3_t lane_, right_, middle_;
    float scales_x_ = 0.0f;
};

TEST_P(weigh_station_test, a_loaded_rig_crosses_the_scales_at_road_speed_and_goes_on_hitched)
{
    tow_to_the_station(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(towing()) << "no trailer hitched on the way to the station";

    // From the lane into the lay-by, three metres off the scales' line towards its far side (as far off as
    // the scales' window still shows), over the scales at 40 km/h and straight on out of its end, past the
    // start of the next road's verge wall, to a stop 40 m past the station.
    const float off_the_scales = scales_x_ - 300.0f;
    std::vector<route_point_t> line = curve_to(tracker_->pose(), at(-175.0f, -6000.0f), lane_, station_);
    const std::vector<route_point_t> into =
        curve_to(truck_pose_t{at(-175.0f, -6000.0f), lane_}, at(off_the_scales, -1500.0f), lane_, station_);
    line.insert(line.end(), into.begin(), into.end());
    const std::vector<route_point_t> over =
        line_between(at(off_the_scales, -1500.0f), at(off_the_scales, 7000.0f), station_);
    line.insert(line.end(), over.begin(), over.end());
    drive_line(line, 11.0f, 60.0f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(frames(30));
    // The rig may still roll out at a walking pace: read where the last frame drew it.
    tracker_->update();
    EXPECT_GT((tracker_->pose().position - middle_).dot(lane_), 5000.0f) << "the rig stopped short: " << whereabouts();
    EXPECT_TRUE(towing()) << "the trailer is not hitched behind the truck past the station";
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("weigh_station_") + std::to_string(static_cast<int>(GetParam())) + "fps");
}

TEST_P(weigh_station_test, a_rig_jackknifed_backing_off_the_scales_drives_out_from_under_its_lost_trailer)
{
    tow_to_the_station(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    // Into the lay-by at a walking pace along the scales' line, stopped on them, then backed with the
    // wheel held left until the trailer is lost across the tractor: the rule the game gives a jack-knife.
    std::vector<route_point_t> line = curve_to(tracker_->pose(), at(-175.0f, -6000.0f), lane_, station_);
    const std::vector<route_point_t> into =
        curve_to(truck_pose_t{at(-175.0f, -6000.0f), lane_}, at(scales_x_, -2000.0f), lane_, station_);
    line.insert(line.end(), into.begin(), into.end());
    const std::vector<route_point_t> over = line_between(at(scales_x_, -2000.0f), at(scales_x_, 1000.0f), station_);
    line.insert(line.end(), over.begin(), over.end());
    manoeuvre(line, *tracker_, false, 90.0f, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(frames(30));
    hold_key("down", true);
    hold_key("left", true);
    const float dt = static_cast<float>(game_.frame_seconds());
    bool lost = false;
    for (int i = 0; i < static_cast<int>(20.0f / dt) && !lost; ++i) {
        ASSERT_TRUE(step());
        lost = screen_text().find("Trailer lost") != std::string::npos;
    }
    hold_key("down", false);
    hold_key("left", false);
    ASSERT_TRUE(lost) << "the rig backed 20 s with the wheel turned and the trailer stayed hitched";
    // The driver brakes the truck still where the trailer was lost: let roll on backwards, it would come
    // out from under the trailer behind it and find the trailer across its way ahead.
    hold_key("up", true);
    vec3_t last = tracker_->pose().position;
    bool still = false;
    for (int i = 0; i < static_cast<int>(5.0f / dt) && !still; ++i) {
        ASSERT_TRUE(step());
        still = ground_distance(tracker_->pose().position, last) < 30.0f * dt;
        last = tracker_->pose().position;
    }
    hold_key("up", false);
    ASSERT_TRUE(still) << "the truck did not come to a stop under its lost trailer";
    ASSERT_TRUE(frames(10));
    tap("F10");
    ASSERT_TRUE(frames(10));
    // The trailer lies where it was lost, across the tractor, its legs down.
    const truck_pose_t jackknifed = tracker_->pose();
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    const drawn_trailer_t* trailer = nearest_trailer(trailers, jackknifed.position);
    ASSERT_NE(trailer, nullptr);
    EXPECT_LT(std::fabs(trailer->forward.dot(jackknifed.forward)), 0.5f) << "the trailer does not lie across the truck";

    // Straight ahead with the keys: the truck drives out from under the trailer, 15 m on, and stops.
    std::vector<route_point_t> out =
        line_between(jackknifed.position, jackknifed.position + jackknifed.forward * 1500.0f, station_);
    manoeuvre(out, *tracker_, false, 30.0f, nullptr);
    ASSERT_FALSE(HasFatalFailure()) << "the truck is held under its lost trailer";
    EXPECT_GT(ground_distance(tracker_->pose().position, jackknifed.position), 1200.0f);
    tap("F10");
    ASSERT_TRUE(frames(10));
    keep_screenshots(std::string("weigh_station_jackknife_") + std::to_string(static_cast<int>(GetParam())) + "fps");
}

INSTANTIATE_TEST_SUITE_P(frame_rates, weigh_station_test, ::testing::Values(60.0, 15.0), rate_name);

}  // namespace
