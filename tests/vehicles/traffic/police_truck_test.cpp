#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../frame/frame_fixture.h"
#include "../police_state_access.h"
#include "../vehicle_fixture.h"
#include "../traffic_cars_access.h"
#include "traffic_in_bridge.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "engine/psm.h"
#include "engine/log.h"
#include "engine/snd_record.h"
#include "road/links/ctrl_parts.h"
#include "vehicles/traffic/car_police.h"
#include "vehicles/links/police_player.h"
#include "vehicles/traffic/traffic.h"

namespace {

// The player's truck as the police sees it: a position and speed the test sets, a position history
// along the x axis, and the tickets, pager lines and radar it was given.
class pursued_player_e : public entity_t,
                         public ctrl_truck_t,
                         public police_player_t,
                         public ticket_owner_t,
                         public pager_owner_t {
public:
    vec3_t truck_position() const override { return at; }
    // The police reads only truck_speed_mph; truck_speed stays 0 so speeding depends on mph alone.
    float truck_speed() const override { return 0.0f; }
    float truck_speed_mph() const override { return mph; }
    void get_fuel(float& out_capacity, float& out_percent) const override { out_capacity = out_percent = 0.0f; }
    void set_fuel(float) override {}
    float damage() const override { return 0.0f; }
    void repair(float) override {}
    int32_t trailer_job() const override { return -1; }
    void show_hud(bool) override {}
    void get_history(int i, vec3_t& out_position, quat_t& out_orientation) const override
    {
        // The index is used unchecked, so the police must ask only for entries 0 to
        // history_entries - 1.
        out_position = history[static_cast<size_t>(i)];
        out_orientation = quat_t();
    }
    int32_t get_history_index() const override { return newest; }
    void set_radar_interval(float seconds) override { radar = seconds; }
    // Counted rather than just flagged, so a test can tell that a single settled case ends police
    // action exactly once.
    void end_police() override { ++police_ends; }
    float offence_clock() const override { return 0.0f; }
    bool recovery_active() const override { return false; }
    void show_ticket(int32_t offence, int32_t car) override { tickets.push_back({offence, car}); }
    void pager_message(const char* text, int) override { pages.emplace_back(text); }

    vec3_t at;
    float mph = 0.0f;
    std::vector<vec3_t> history = std::vector<vec3_t>(history_entries);
    int32_t newest = 0;
    // -1 means the radar interval has not been set yet; the escape test expects 0 once the radar
    // lamp is turned off.
    float radar = -1.0f;
    int police_ends = 0;
    std::vector<std::pair<int32_t, int32_t>> tickets;
    std::vector<std::string> pages;
};

// A police truck with its body (outside any physics world), registered in a bridge with the traffic
// and the player's truck.
class police_truck_test : public frame_test_t, protected traffic_in_bridge_t<pursued_player_e> {
protected:
    void SetUp() override
    {
        frame_test_t::SetUp();
        make_traffic_in_bridge();
        police = std::make_unique<car_police_e>();
        bridge->register_police(police->handle());
        // The bridge and player handle are written straight into the truck's state, and built is
        // set without loading a make, so pursue and handler run here with no sample data.
        police_state_access::state(*police).bridge = bridge.get();
        police_state_access::state(*police).player = player->handle();
        police->create_body(0);
        police_state_access::state(*police).built = true;
        // Entry i lies at x = 1000 i, so entry 5 is at x 5000 and entry 14 at x 14000; the jump
        // tests rely on these places.
        for (int i = 0; i < police_player_t::history_entries; ++i)
            player->history[static_cast<size_t>(i)] = {1000.0f * static_cast<float>(i), 0.0f, 0.0f};
    }
    void TearDown() override
    {
        release_traffic_in_bridge();
        police.reset();
        frame_test_t::TearDown();
    }

    std::unique_ptr<car_police_e> police;
};

TEST_F(police_truck_test, a_pursuit_chases_the_player_within_3536_and_stops_it_with_a_ticket_within_2500)
{
    traffic->police().offences().set_pending(150);
    player->at = {0.0f, 0.0f, 20000.0f};
    // The last argument is the traffic car that appears in the ticket; 20000 squared gives the
    // give_up_distance of 4e8.
    police->begin_pursuit(150, 3, false, 9);
    EXPECT_FLOAT_EQ(police->police_state().give_up_distance, 4e8f);
    EXPECT_EQ(player->pages, std::vector<std::string>{"@@ui_begin_pursuit@@"});

    // Distances from the police truck at the origin: still following, chasing, caught.
    player->at = {0.0f, 0.0f, 4000.0f};
    police->pursue();
    EXPECT_TRUE(police->police_state().pursuit_on);
    EXPECT_FALSE(police->police_state().direct_chase) << "4000 is beyond the chase distance";
    player->at = {0.0f, 0.0f, 3000.0f};
    police->pursue();
    EXPECT_TRUE(police->police_state().direct_chase) << "within about 3536 the player is chased directly";
    EXPECT_TRUE(player->tickets.empty());
    player->at = {0.0f, 0.0f, 2400.0f};
    // 2400 is inside the 2500 ticket distance: the pursuit stops and the truck brakes with 2. The
    // ticket settles the pending offence and ends police action once.
    police->pursue();
    EXPECT_FALSE(police->police_state().pursuit_on);
    EXPECT_EQ(player->tickets, (std::vector<std::pair<int32_t, int32_t>>{{150, 9}}));
    EXPECT_FLOAT_EQ(police->body_state().controls.brake, 2.0f);
    EXPECT_EQ(traffic->police().offences().pending(), -1) << "the traffic's offence is settled";
    EXPECT_EQ(player->police_ends, 1);
}

TEST_F(police_truck_test, a_player_beyond_five_times_the_starting_distance_escapes_and_the_truck_leaves)
{
    traffic->police().offences().set_pending(120);
    player->at = {0.0f, 0.0f, 20000.0f};
    police->begin_pursuit(120, 3, false, -1);
    // The player escapes only when the squared distance passes five times give_up_distance, that
    // is 2e9, which lies between 44000 and 45000.
    player->at = {0.0f, 0.0f, 44000.0f};  // 1.936e9, below 5 x 4e8
    police->pursue();
    EXPECT_FALSE(police->police_state().removed);
    player->at = {0.0f, 0.0f, 45000.0f};  // 2.025e9
    police->pursue();
    EXPECT_TRUE(police->police_state().removed);
    EXPECT_EQ(player->pages.back(), "@@ui_cancel_pursuit@@");
    EXPECT_EQ(traffic->police().offences().pending(), -1);
    EXPECT_FALSE(bridge->has_police()) << "the police slot is given back";
    EXPECT_FLOAT_EQ(player->radar, 0.0f) << "the radar lamp is off";
    EXPECT_TRUE(player->tickets.empty());
}

TEST_F(police_truck_test, a_pursuit_lagging_10_s_behind_a_far_player_jumps_onto_its_history_entry)
{
    player->at = {0.0f, 0.0f, 20000.0f};
    police->begin_pursuit(150, 5, false, -1);
    // A pursuit_timer past 10 s marks the pursuit as lagging; with the player 20000 away, more
    // than 10000, the truck is moved onto history entry 5, the one begin_pursuit named.
    police_state_access::state(*police).pursuit_timer = 10.5f;
    police->pursue();
    EXPECT_EQ(police->get_position(), player->history[5]) << "the player is more than 10000 away";

    player->at = {0.0f, 0.0f, 9000.0f};
    police->set_transform({}, quat_t());
    police_state_access::state(*police).pursuit_timer = 10.5f;
    police->pursue();
    EXPECT_EQ(police->get_position(), vec3_t()) << "within 10000 the pursuit drives on";
}

TEST_F(police_truck_test, a_lagging_pursuit_never_jumps_into_the_players_rig)
{
    // The player stands 10 m from the entry the pursuit drives to (entry 5 at x 5000) and 150 m from
    // the police truck: it jumps onto the entry farthest from the player instead.
    player->at = {5000.0f, 0.0f, 1000.0f};
    police->set_transform({5000.0f, 0.0f, 16000.0f}, quat_t());
    police->begin_pursuit(150, 5, false, -1);
    police_state_access::state(*police).pursuit_timer = 10.5f;
    police->pursue();
    EXPECT_EQ(police->get_position(), player->history[14]) << "the entry farthest from the player";
    EXPECT_EQ(police->police_state().history_index, 14);
    EXPECT_TRUE(player->tickets.empty());

    // The whole history where the player stands: fined at once, no truck put down in the rig.
    for (vec3_t& entry : player->history)
        entry = player->at;
    // With every entry on the player there is nowhere clear to jump, so the ticket is given at
    // once; -1 is passed as the car to begin_pursuit and carried into the ticket.
    traffic->police().offences().set_pending(150);
    police->set_transform({5000.0f, 0.0f, 16000.0f}, quat_t());
    police_state_access::state(*police).pursuit_timer = 10.5f;
    police->pursue();
    EXPECT_EQ(player->tickets, (std::vector<std::pair<int32_t, int32_t>>{{150, -1}}));
    EXPECT_TRUE(police->police_state().removed);
    EXPECT_EQ(traffic->police().offences().pending(), -1);
}

TEST_F(police_truck_test, a_pursuit_sent_by_the_traffic_starts_on_the_history_three_entries_after_the_newest)
{
    player->newest = 13;
    player->at = {0.0f, 0.0f, 30000.0f};
    // An entry of -1 lets the traffic choose: newest 13 plus 3 wraps to entry 1, and history_index
    // 2 is the entry after it.
    police->begin_pursuit(180, -1, false, 1000);
    EXPECT_EQ(police->get_position(), player->history[1]) << "(13 + 3) mod 15";
    EXPECT_EQ(police->police_state().history_index, 2);
    EXPECT_TRUE(police->police_state().pursuit_on);
}

TEST_F(police_truck_test, a_pursuit_sent_by_the_traffic_never_starts_inside_the_players_rig)
{
    // The player stands 20 m from the entry the pursuit would start on (entry 1 at x 1000): it starts on
    // the entry farthest from the player instead, clear of the rig.
    player->newest = 13;
    player->at = {1000.0f, 0.0f, 2000.0f};
    // Entry 14 is the farthest from (1000, 0, 2000), and history_index 0 is the entry after it,
    // wrapping past the end.
    police->begin_pursuit(150, -1, false, -1);
    EXPECT_EQ(police->get_position(), player->history[14]) << "the entry farthest from the player";
    EXPECT_EQ(police->police_state().history_index, 0);
    EXPECT_TRUE(police->police_state().pursuit_on);
    EXPECT_TRUE(player->tickets.empty());
}

TEST_F(police_truck_test, a_player_who_has_not_left_where_the_history_was_taken_is_fined_with_no_police_truck)
{
    // A truck just put down: its whole history is where it stands.
    for (vec3_t& entry : player->history)
        entry = {500.0f, 0.0f, 0.0f};
    player->at = {0.0f, 0.0f, 0.0f};
    traffic->police().offences().set_pending(150);
    // Even without a pursuit the player is ticketed with the car passed to begin_pursuit, the slot
    // is freed and the offence is settled.
    police->begin_pursuit(150, -1, false, 7);
    EXPECT_EQ(player->tickets, (std::vector<std::pair<int32_t, int32_t>>{{150, 7}}));
    EXPECT_TRUE(police->police_state().removed) << "no police truck is put down inside the rig";
    EXPECT_FALSE(bridge->has_police());
    EXPECT_EQ(traffic->police().offences().pending(), -1);
    EXPECT_EQ(player->police_ends, 1);
}

TEST_F(police_truck_test, a_post_sees_a_speeder_and_begins_the_pursuit_once_the_player_drives_away)
{
    player->at = {0.0f, 0.0f, 20000.0f};
    // The post records where the player stands when it is set up, 20000 away; mph 0 at 9000
    // triggers nothing.
    police->set_pose({}, quat_t(), false);
    EXPECT_EQ(police->contact_owner.tag, contact_kind_police);
    player->at = {0.0f, 0.0f, 9000.0f};
    police->handler();
    EXPECT_FALSE(police->police_state().pursuit_pending);
    player->mph = 66.0f;
    player->at = {0.0f, 0.0f, 8900.0f};
    police->handler();
    EXPECT_TRUE(police->police_state().pursuit_pending) << "66 mph within 10000";
    // 66 mph within 10000 makes the pursuit pending and sets the radar to 0.4 s. After that, each
    // position gets two handler calls, and the pursuit begins only once the player moves away
    // beyond 2500.
    EXPECT_NEAR(player->radar, 0.4f, 1e-6f) << "the radar at its shortest interval";
    player->at = {0.0f, 0.0f, 2000.0f};
    police->handler();
    police->handler();
    EXPECT_FALSE(police->police_state().pursuit_on) << "the player comes closer";
    player->at = {0.0f, 0.0f, 2400.0f};
    police->handler();
    police->handler();
    EXPECT_FALSE(police->police_state().pursuit_on) << "moving away, but within 2500";
    player->at = {0.0f, 0.0f, 2600.0f};
    police->handler();
    police->handler();
    EXPECT_TRUE(police->police_state().pursuit_on);
    EXPECT_FALSE(police->police_state().standing);
}

TEST_F(police_truck_test, a_post_that_must_see_ignores_an_offence_behind_it_and_leaves_when_the_player_is_far)
{
    player->at = {0.0f, 0.0f, 5000.0f};  // behind: the truck faces -z
    // With the last argument true the post must see the offence: it faces -z, so an offence at
    // +5000 is ignored and one at -5000 is noted.
    police->set_pose({}, quat_t(), true);
    police->note_offence(130, -1);
    EXPECT_FALSE(police->police_state().pursuit_pending);
    player->at = {0.0f, 0.0f, -5000.0f};
    police->note_offence(130, -1);
    EXPECT_TRUE(police->police_state().pursuit_pending);

    // The starting distance is 5000, or 2.5e7 squared; 5300 gives 2.809e7, past 1.1 times that,
    // 2.75e7, so the post is removed. Only the next handler call takes it out of the bridge.
    player->at = {0.0f, 0.0f, 5300.0f};  // 2.809e7, beyond 1.1 x 2.5e7
    police->handler();
    EXPECT_TRUE(police->police_state().removed);
    police->handler();
    EXPECT_FALSE(bridge->has_police());
}

// An offence of the traffic that a post does not pursue, because it did not see it or because it left
// before the player drove away, stays pending: it holds back later offences until a police car of the
// traffic meets the player and gives the ticket for it.
TEST_F(police_truck_test, an_offence_a_post_does_not_pursue_stays_pending_until_a_police_car_of_the_traffic_settles_it)
{
    struct case_t {
        const char* what;
        vec3_t player_at;  // where the player commits the offence; the post faces -z
        bool post_leaves;  // the player then drives beyond 1.1 x the post's starting distance
    } const cases[] = {
        {"behind a post that must see", {0.0f, 0.0f, 5000.0f}, false},
        {"seen, but the post leaves before a pursuit", {0.0f, 0.0f, -5000.0f}, true},
    };
    // One traffic slot is taken and given model 0 so that it can act as the traffic's police car
    // that settles the pending offence.
    traffic->slots().open(traffic_e::car_capacity);
    const int32_t police_car = traffic->slots().take();
    traffic_cars_access::car(*traffic, police_car).model = 0;
    player->at = {0.0f, 0.0f, 5000.0f};
    police->set_pose({}, quat_t(), true);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        const int ends = player->police_ends;
        player->at = c.player_at;
        traffic->report_offence(150, 0);
        if (c.post_leaves) {
            // 5000 times 1.06 is 5300, past the 1.1 times 2.5e7 limit worked out in the test
            // above, so the post leaves before any pursuit starts.
            player->at = c.player_at * 1.06f;
            police->handler();
            ASSERT_TRUE(police->police_state().removed);
        }
        traffic->report_offence(180, 1000);
        EXPECT_EQ(traffic->police().offences().pending(), 150) << "still pending, the later one not reported";
        EXPECT_EQ(player->police_ends, ends);
        EXPECT_TRUE(player->tickets.empty());

        traffic_cars_access::car(*traffic, police_car).siren_bits = 0;
        // Half the ticket distance puts the player inside it; siren bit 1 shows the car stopped
        // the player, and pending returns to -1.
        traffic->police().stop_player(police_car, 0.5f * traffic_police_t::ticket_distance);
        EXPECT_EQ(traffic_cars_access::car(*traffic, police_car).siren_bits & 1, 1)
            << "the police car did not stop the player";
        EXPECT_EQ(traffic->police().offences().pending(), -1);
    }
    EXPECT_TRUE(player->pages.empty()) << "no pursuit was begun";
}

TEST_F(police_truck_test, a_post_that_pursues_a_weigh_station_offence_gives_the_flat_fine)
{
    player->at = {0.0f, 0.0f, -20000.0f};
    police->set_pose({}, quat_t(), false);
    player->at = {0.0f, 0.0f, -2000.0f};
    // A second argument of 1500 is reported as offence 180, and the ticket for it carries car -1
    // rather than 1500.
    traffic->report_offence(180, 1500);
    ASSERT_TRUE(police->police_state().pursuit_pending);
    police->handler();
    player->at = {0.0f, 0.0f, -2600.0f};
    police->handler();
    police->handler();
    ASSERT_TRUE(police->police_state().pursuit_on);
    EXPECT_EQ(player->pages, std::vector<std::string>{"@@ui_begin_pursuit@@"});
    player->at = {0.0f, 0.0f, -2400.0f};
    police->handler();
    EXPECT_EQ(player->tickets, (std::vector<std::pair<int32_t, int32_t>>{{180, -1}}));
    EXPECT_EQ(traffic->police().offences().pending(), -1);
}

TEST_F(police_truck_test, a_police_truck_that_is_not_in_the_bridge_says_so_and_leaves_the_slot_alone)
{
    car_police_e second;
    police_state_access::state(second).bridge = bridge.get();
    // This truck points at the bridge but was never registered, so remove() only logs the message
    // and marks it removed; the registered police keeps the slot.
    second.remove();
    EXPECT_TRUE(second.police_state().removed);
    EXPECT_TRUE(engine_log_has("<game_bridge_t> police not registered"));
    EXPECT_EQ(bridge->police(), police->handle()) << "the registered police keeps its slot";
}

// The police truck in a world on the sample game's data.
class police_sample_test : public vehicle_test_t {
protected:
    bool sample_data() const override { return true; }
};

TEST_F(police_sample_test, a_post_builds_the_police_make_in_its_first_frame_where_it_was_placed)
{
    car_police_e* const police = add(std::make_unique<car_police_e>());
    quat_t turn;
    turn.set({0.0f, 1.0f, 0.0f}, 90.0f);
    // A 90 degree turn about y, placed with must-see set; the make is built on the first frame,
    // where the position is checked against the one given here.
    police->set_pose({2000.0f, 150.0f, 5000.0f}, turn, true);
    EXPECT_FALSE(police->police_state().built);
    run(1);
    ASSERT_TRUE(police->police_state().built);
    EXPECT_STREQ(police->truck_make().make_name, "police");
    EXPECT_GT(police->body_make().model_count, 2) << "the make's models were loaded";
    EXPECT_NE(police->police_state().siren_sound, nullptr);
    EXPECT_EQ(police->contact_owner.tag, contact_kind_police);
    EXPECT_NEAR(police->get_position().x, 2000.0f, 1.0f);
    EXPECT_NEAR(police->get_position().z, 5000.0f, 1.0f);
    EXPECT_FALSE(engine_log_has("Unable to load model"));
}

TEST_F(police_sample_test, a_pursuit_sent_before_the_build_sounds_its_siren_once_built)
{
    car_police_e* const police = add(std::make_unique<car_police_e>());
    // The siren is started at begin_pursuit time before any build, and the test checks it is
    // playing once run(1) has built the truck.
    police->begin_pursuit(150, 2, false, -1);
    run(1);
    ASSERT_NE(police->police_state().siren_sound, nullptr);
    snd_state_t siren;
    ASSERT_TRUE(snd_record_state(police->police_state().siren_sound, siren));
    EXPECT_TRUE(siren.playing);
}

TEST_F(police_sample_test, the_siren_lamps_beams_sweep_at_two_speeds_and_the_angle_wraps)
{
    car_police_e* const police = add(std::make_unique<car_police_e>());
    run(1);
    ASSERT_TRUE(police->police_state().built);
    ASSERT_GE(police->body_make().cabin_slot, 0);
    const psm_info_t* const info = api::psm_get_info(police->body_make().models[police->body_make().cabin_slot].model);
    ASSERT_NE(info, nullptr);
    // 1.25 s at a full turn a second: the angle wraps to 90 degrees.
    police->turn_siren_lamps(1.0f);
    // Two calls totalling 1.25 turns: the angle wraps to 0.25 of a turn, which is 90 degrees.
    police->turn_siren_lamps(0.25f);
    EXPECT_NEAR(police->police_state().siren_angle, 90.0f, 1e-3f);
    for (const int32_t part : police->police_state().siren_parts) {
        ASSERT_LT(part, info->part_count);
        const psm_part_t& mesh = info->parts[part];
        ASSERT_EQ(mesh.direction_count, 4) << "siren lamp part " << part;
        for (int i = 0; i < mesh.direction_count; ++i) {
            // Beam i points 50 i degrees from its neighbours in the horizontal plane. Odd beams
            // have swept 90 degrees and even beams 99 over the same time; the direction is (sin,
            // 0, cos) of that angle.
            const float sweep = (i % 2 == 1) ? 90.0f : 99.0f;
            const float degrees = 50.0f * static_cast<float>(i) + sweep;
            const float radians = degrees * 3.14159265f / 180.0f;
            EXPECT_NEAR(mesh.directions[i].x, std::sin(radians), 1e-4f) << "beam " << i;
            EXPECT_NEAR(mesh.directions[i].y, 0.0f, 1e-4f) << "beam " << i;
            EXPECT_NEAR(mesh.directions[i].z, std::cos(radians), 1e-4f) << "beam " << i;
        }
    }
}

}  // namespace
