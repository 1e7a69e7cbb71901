#include <gtest/gtest.h>

#include "../../frame/sample_game_fixture.h"
#include "common/game_bridge.h"
#include "engine/command_line.h"
#include "engine/process.h"
#include "frame/game_process.h"
#include "physics/phys_body.h"
#include "physics/vclip.h"
#include "vehicles/player/car_player.h"

namespace {

// The game on the sample data, started as "kavrenta -map mainland" starts it, with the truck it spawns
// for the player.
class player_sample_game_test : public sample_game_test_t {};

// The truck the game spawns is the player's: a hit dents its corners, as only the player's truck takes
// damage, instead of the small overall damage every other vehicle takes.
TEST_F(player_sample_game_test, the_spawned_truck_is_the_players_and_a_hit_dents_its_corner)
{
    cdl_set({"kavrenta", "-map", "mainland"});
    game_process_t* const game = game_process_t::create_and_start();
    ASSERT_NE(game->world(), nullptr);
    auto* const truck = dynamic_cast<car_player_e*>(get_game_bridge()->avatar().resolve());
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->body_make().is_player, 1);
    EXPECT_EQ(truck->body_make().is_trailer, 0);

    for (int frame = 0; frame < 60; ++frame)
        process_run_frame(0.02);
    ASSERT_NE(truck->body, nullptr);
    ASSERT_EQ(truck->body_state().damage, 0.0f);

    // Front corner 0 meets a wall head-on at 2100 cm/s: 2000 beyond the 100 a touch takes for free.
    const vec3_t corner = truck->body_state().corners[0].direction;
    truck->body->current->linear_velocity = truck->vector_to_world(corner * -2100.0f);
    vclip_contact_t hit;
    hit.normal = truck->vector_to_world(corner);
    static_cast<car_truck_e*>(truck)->apply_impact(&hit, nullptr, 0);
    EXPECT_NEAR(truck->body_state().corners[0].amount, 2000.0f * 7.692308e-8f, 1e-6f);
    EXPECT_EQ(truck->body_state().corners[2].amount, 0.0f) << "a rear corner faces away from the hit";
    EXPECT_EQ(truck->body_state().damage, 0.0f) << "the player's truck is damaged through its corners";
}

}  // namespace
