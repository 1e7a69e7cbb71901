#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "../../road/flat_road.h"
#include "../../road/seg_server_access.h"
#include "../../support/sample_files.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "road/collision/road_coll_seg.h"
#include "road/segments/server/seg_server_loader.h"
#include "road/collision/road_geo.h"
#include "../vehicle_fixture.h"
#include "../truck_state_access.h"

namespace {

// A straight open road 30 cm above a flat ground 1 km wide, as the world's ground lies under the roads,
// with its collision in the truck's world: road triangles of the road kind, skirts with their walls beside it.
class verge_test : public vehicle_test_t {
protected:
    static constexpr float road_x = 50000.0f;
    static constexpr float road_y = 30.0f;

    verge_test() : vehicle_test_t(100, 200) {}

    void SetUp() override
    {
        vehicle_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
        // Made after the engine's reset, so that its handle is valid.
        ctrl_ = std::make_unique<base_ctrl_e>();
        ctrl_->seg_server = new seg_server_t;
        ASSERT_EQ(ctrl_->init(-10), 0);
        ASSERT_EQ(ctrl_->init(0), 0);
        ASSERT_TRUE(flat_road::add_def(*ctrl_->seg_server, car_phys_e::ground_kind_road));
        const int32_t edge = flat_road::edge(*ctrl_, {road_x, road_y, 195000.0f}, {road_x, road_y, 5000.0f}, 1, 1);
        if (banked_) {
            ASSERT_NO_FATAL_FAILURE(bank(ctrl_->edges[edge]));
        }
        ctrl_->build_item_tree();
        road_ = std::make_unique<road_geo_t>(*ctrl_);
        world_->physics().insert_geom(road_.get());
    }
    void TearDown() override
    {
        if (road_)
            world_->physics().remove_geom(road_.get());
        vehicle_test_t::TearDown();
        road_.reset();
        if (ctrl_) {
            ctrl_->destroy(0);
            ctrl_->destroy(10);
        }
        ctrl_.reset();
    }

    // Both sides of `edge` take the sample game's first road profile, the bank, over strips of four
    // cells as the sample map lays them.
    void bank(map_edge_t& edge)
    {
        const std::string path = sample_path("defs/seg_server/road_segs.def");
        const std::unique_ptr<def_pool_t> pool = def_pool_t::parse(sample_file("defs/seg_server/road_segs.def"), path);
        const def_obj_t* const segs = pool ? pool->find("road_segs") : nullptr;
        ASSERT_NE(segs, nullptr);
        seg_server_access::defs(*ctrl_->seg_server).profiles.resize(1);
        seg_loader_t(*ctrl_->seg_server).read_profiles(*segs);
        ASSERT_STREQ(ctrl_->seg_server->defs().profiles[0].name, "bank");
        for (map_edge_side_t& side : edge.sides) {
            side.profile = 0;
            side.strip_width = 4;
        }
    }

    // Heading of the truck in the ground plane, radians, growing as it turns left (towards -X from -Z).
    static float yaw(const car_phys_e& truck)
    {
        const vec3_t forward = truck.vector_to_world({0.0f, 0.0f, -1.0f});
        return std::atan2(-forward.x, -forward.z);
    }

    // One frame of a driver holding `speed` m/s (backwards when negative, in reverse gear) and steering
    // towards heading `wanted` (radians). Records the ground kinds under the wheels and how high the truck
    // rose above the road.
    void drive_towards(test_truck_e& truck, const float wanted, const float speed = 4.0f)
    {
        const float now = forward_speed(truck) * 0.01f;
        truck.controls().throttle = std::fabs(now) < std::fabs(speed) ? 1.0f : 0.0f;
        float error = std::remainder(wanted - yaw(truck), 2.0f * static_cast<float>(M_PI));
        if (speed < 0.0f)
            error = -error;
        truck.controls().steering = std::clamp(error * 60.0f, -25.0f, 25.0f);
        run(1);
        for (const car_wheel_t& wheel : truck.body_state().wheels)
            if (wheel.in_contact)
                kinds_.insert(wheel.ground_kind);
        highest_ = std::max(highest_, truck.get_position().y);
    }

    // Puts the truck's gearbox in reverse (`backwards`) or back in first gear under the automatic.
    static void reverse(test_truck_e& truck, const bool backwards)
    {
        truck_state_access::state(truck).automatic = backwards ? 0 : 1;
        truck_state_access::engage_gear(truck, backwards ? 0 : 1);
    }

    // True when all four wheels stand on the road.
    static bool on_road(const test_truck_e& truck)
    {
        return std::all_of(std::begin(truck.body_state().wheels), std::end(truck.body_state().wheels),
                           [](const car_wheel_t& wheel) {
                               return wheel.in_contact && wheel.ground_kind == car_phys_e::ground_kind_road;
                           });
    }

    // Drives off the road to the right at 45 degrees, over the verge, until the wall on the skirt holds
    // the truck a few metres out; backs away from it and drives back onto the road under input.
    void leave_and_come_back()
    {
        test_truck_e* truck = truck_at({road_x + 175.0f, road_y + 300.0f, 185000.0f});
        truck_state_access::state(*truck).automatic = 1;
        const float quarter = static_cast<float>(M_PI) / 4.0f;
        for (int i = 0; i < 150; ++i)
            drive_towards(*truck, 0.0f);
        ASSERT_TRUE(on_road(*truck));
        highest_ = truck->get_position().y;
        const float on_road_height = highest_;

        // Off to the right for ten seconds: unheld, the truck would be 28 m out. Held, it scrapes along
        // the wall.
        float farthest = 0.0f;
        for (int frame = 0; frame < 500; ++frame) {
            drive_towards(*truck, -quarter);
            farthest = std::max(farthest, truck->get_position().x - road_x);
        }
        EXPECT_GT(farthest, flat_road::half_width + 300.0f) << "the truck left the road over the verge";
        EXPECT_LT(farthest, flat_road::half_width + 900.0f) << "the wall 8 m beyond the road's edge held it";
        EXPECT_TRUE(kinds_.count(road_coll_skirt)) << "it crossed the verge";
        EXPECT_FALSE(kinds_.count(road_coll_wall)) << "no wheel stands on the wall";
        // The sample bank rises 80 cm beside the road; the truck climbs that, and nothing more.
        EXPECT_LT(highest_ - on_road_height, 100.0f) << "the wall never lifts it";

        // Back away from the wall, then forwards onto the road and along it again.
        reverse(*truck, true);
        for (int frame = 0; frame < 200; ++frame)
            drive_towards(*truck, 0.0f, -2.0f);
        reverse(*truck, false);
        for (int frame = 0; frame < 1500 && truck->get_position().x > road_x + 100.0f; ++frame)
            drive_towards(*truck, quarter);
        for (int i = 0; i < 250; ++i)
            drive_towards(*truck, 0.0f);
        EXPECT_LT(std::fabs(truck->get_position().x - road_x), flat_road::half_width) << "back on the road";
        EXPECT_TRUE(on_road(*truck));
        EXPECT_NEAR(truck->get_position().y, road_y + 100.0f, 100.0f) << "on the road's surface";
        EXPECT_FALSE(truck->body_state().wrecked);
    }

    // From the field 20 m beyond the road's edge, beyond the wall, the truck drives back onto the road
    // heading `heading` (square to it, or at an angle) within 30 s from `z` along it; the wall lets it
    // through.
    void come_back_from_beyond_the_wall(const float heading, const float z = 185000.0f)
    {
        test_truck_e* truck = truck_at({road_x + flat_road::half_width + 2000.0f, road_y + 300.0f, z});
        truck_state_access::state(*truck).automatic = 1;
        int frame = 0;
        for (; frame < static_cast<int>(30.0f / dt) && !on_road(*truck); ++frame)
            drive_towards(*truck, heading);
        EXPECT_TRUE(on_road(*truck)) << "held " << truck->get_position().x - road_x - flat_road::half_width
                                     << " cm beyond the road's edge";
        EXPECT_LT(frame * dt, 30.0f);
        EXPECT_FALSE(truck->body_state().wrecked);
    }

    bool banked_ = false;
    std::unique_ptr<base_ctrl_e> ctrl_;
    std::unique_ptr<road_geo_t> road_;
    std::set<int32_t> kinds_;
    float highest_ = -1e9f;
};

TEST_F(verge_test, a_truck_leaves_the_road_over_the_verge_is_held_by_the_wall_and_comes_back_under_input)
{
    leave_and_come_back();
}

TEST_F(verge_test, a_truck_beyond_the_wall_drives_back_onto_the_road_through_it_square_or_at_an_angle)
{
    come_back_from_beyond_the_wall(static_cast<float>(M_PI) / 2.0f);
    come_back_from_beyond_the_wall(static_cast<float>(M_PI) / 4.0f, 120000.0f);
}

// The same road between the sample map's banks: the truck crosses the bank to the wall and back.
class banked_verge_test : public verge_test {
protected:
    banked_verge_test() { banked_ = true; }
};

TEST_F(banked_verge_test, a_truck_leaves_a_road_over_the_sample_bank_to_the_wall_and_comes_back_under_input)
{
    leave_and_come_back();
}

TEST_F(banked_verge_test, a_truck_beyond_the_wall_drives_back_over_the_sample_bank_onto_the_road)
{
    come_back_from_beyond_the_wall(static_cast<float>(M_PI) / 2.0f);
}

}  // namespace
