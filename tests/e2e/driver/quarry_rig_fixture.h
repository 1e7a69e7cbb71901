#pragma once
// A new career in Brenmoor whose truck hitches the gravel trailer waiting in Tarsk Quarry's yard, as a
// player does it by keys, at the frame rate of the test's parameter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/host.h"

class quarry_rig_test_t : public drive_fixture_t, public ::testing::WithParamInterface<double> {
protected:
    void TearDown() override
    {
        drive_fixture_t::TearDown();
        host_settings().frame_seconds = 1.0 / 60.0;
    }

    // The career started at `frame_rate` frames a second and the trailer waiting nearest the truck in
    // the quarry's yard hitched.
    void hitch_at_the_quarry(const double frame_rate)
    {
        host_settings().frame_seconds = 1.0 / frame_rate;
        ASSERT_NO_FATAL_FAILURE(start_career_towing("Brenmoor", tracker_));
    }

    // The weigh station east of Brenmoor: its edge on the sample map, -1 when there is none.
    int32_t weigh_station() const
    {
        const road_network_t& network = roads_.network();
        for (int32_t e = 0; e < network.edges.count; ++e)
            if (network.edges[e].kind == map_edge_prefab && network.edges[e].definition == weigh_prefab)
                return e;
        return -1;
    }

    // Runs a frame and follows the truck; false when the game ended or the truck was not drawn.
    bool step() { return game_.frame() && tracker_->update(); }

    // The trailer drawn hitched to the truck: its kingpin on the truck's fifth wheel, its legs up.
    bool towing() const
    {
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        const drawn_trailer_t* nearest = nearest_trailer(trailers, tracker_->pose().position);
        return nearest && ground_distance(nearest->kingpin, tracker_->pose().position) < 50.0f && !nearest->legs;
    }

    static constexpr int32_t weigh_prefab = 2;
    std::unique_ptr<truck_tracker_t> tracker_;
};

// A test's name for its frame rate: "15fps".
inline std::string rate_name(const ::testing::TestParamInfo<double>& info)
{
    return std::to_string(static_cast<int>(info.param)) + "fps";
}
