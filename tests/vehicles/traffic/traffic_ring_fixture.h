#pragma once
#include <array>
#include <memory>

#include "../../road/linked_network.h"
#include "../../road/road_fixture.h"
#include "../../road/seg_server_access.h"
#include "common/game_bridge.h"
#include "road/controller/game_ctrl.h"
#include "road/segments/server/seg_server.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/links/traffic_player.h"
#include "test_car_def.h"
#include "traffic_in_bridge.h"

// The player's truck as the traffic reads it: standing at `viewer`.
class ring_player_e : public entity_t, public traffic_player_t {
public:
    float traffic_speed_mph() const override { return 0.0f; }
    float traffic_speed() const override { return 0.0f; }
    vec3_t traffic_viewer_position() const override { return viewer; }
    void show_ticket(int32_t offence, int32_t) override { tickets.push_back(offence); }

    vec3_t viewer{};
    std::vector<int32_t> tickets;
};

// A ring of four straight two-lane roads around a square of 600 m, the player in its middle, a game
// controller on it and a traffic with one car model whose roads the controller has built.
class traffic_ring_test_t : public road_test_t, protected traffic_in_bridge_t<ring_player_e> {
protected:
    static constexpr float side = 60000.0f;

    void SetUp() override
    {
        road_test_t::SetUp();
        // Made after the engine's reset, so that its handle is valid.
        ctrl = std::make_unique<game_ctrl_e>();
        make_traffic_in_bridge();
        bridge->register_base_ctrl(ctrl->handle());
        player->viewer = {side * 0.5f, 0.0f, side * 0.5f};
        ctrl->bridge = bridge.get();
        ctrl->seg_server = new seg_server_t;
        seg_server_access::defs(*ctrl->seg_server).road_defs.emplace_back().lanes = {{2, 2}, 200, 350};
        const std::array<vec3_t, 4> corners{vec3_t{0, 0, 0}, vec3_t{side, 0, 0}, vec3_t{side, 0, side},
                                            vec3_t{0, 0, side}};
        for (const vec3_t& corner : corners)
            facing_node(*ctrl, corner, {1, 0, 0});
        for (int32_t i = 0; i < 4; ++i)
            linked_edge(*ctrl, map_edge_road, {i, (i + 1) % 4, -1, -1});

        traffic->set_player_points(player->viewer, player->viewer, player->viewer);
        traffic->load_resources();
        ai_car_def_t car = test_car_def();
        car.speed = 40;
        car.day_probability = car.night_probability = car.city_probability = car.country_probability = 1.0f;
        for (int i = 0; i < 2; ++i)
            traffic->catalogue().add(car);
        for (int32_t i = 0; i < 4; ++i)
            traffic->register_road(ctrl->edges[i].traffic_road, i, 0, -1);
    }
    void TearDown() override
    {
        traffic->destroy(0);
        ctrl->destroy(0);
        release_traffic_in_bridge();
        ctrl.reset();
        road_test_t::TearDown();
    }

    std::unique_ptr<game_ctrl_e> ctrl;
};
