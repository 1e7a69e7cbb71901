/*
 * Exercises the economy controller's rules through its public calls and through the fake world,
 * which records what the controller shows. Each test loads a controller from the fixture's
 * definitions, stands records up through economy_book_access and calls one rule. It then reads the
 * outcome from the book, the fake world's pages, HUD lines, rebuilds and trailers, or the engine
 * log. The fixture adds a game context per test, which the scenario, truck-colour and save-loading
 * tests fill with the player's choices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/bind.h"
#include "engine/input.h"
#include "engine/mbio.h"
#include "common/format.h"
#include "common/game_context.h"
#include "common/hud_components.h"
#include "common/impulses.h"
#include "economy_book_access.h"
#include "economy_fixture.h"
#include "game/economy/economy_money_range.h"
#include "game/economy/economy_record_io.h"
#include "game/economy/economy_truck_figures.h"

// The set-up of a scenario, the opponents, the special offer, the docks' slots and the computer
// drivers' walk along their routes.

namespace {

// A route table image of two docks joined by one route over `edges` (listed from dock 1's edge back),
// edge i at running length 100 x i metres, `distance` metres in all.
std::vector<uint8_t> two_dock_routes(const std::vector<uint16_t>& edges, const uint32_t distance)
{
    // Running lengths follow edge order: four edges get 0, 100, 200 and 300.
    std::vector<uint16_t> lengths;
    for (size_t i = 0; i < edges.size(); ++i)
        lengths.push_back(static_cast<uint16_t>(i * 100));
    // Only dock 0 to dock 1, so just entry 1 of the image's offset table is filled.
    return route_table_image(2, {{0, 1, edges, lengths, distance}});
}

}  // namespace

class economy_rules_test : public economy_test {
protected:
    void SetUp() override
    {
        economy_test::SetUp();
        // Created after the engine is set up and released before it is torn down, so the context
        // lives only while the engine is bound.
        game_context_create();
    }
    void TearDown() override
    {
        game_context_release();
        economy_test::TearDown();
    }
    // Writes scenario `name` and puts the player's choices into the game context.
    void choose_scenario(const char* name, const char* win, const char* time_limit, const int level)
    {
        // Money, prestige and loan are fixed; win and time_limit are spliced in as text, so a case
        // can hand the loader values such as -1 or nan.
        write_data_file(std::string("defs/scenarios/") + name,
                        std::string("scenario {\n money = 5000\n prestige = 10\n loan = 300\n time_limit = ") +
                            time_limit + "\n win = \"" + win + "\"\n instructions = \"go\"\n}\n");
        def_obj_t* const context = game_context_get();
        context->set_value("scenario_def", name);
        context->set_value("player_name", "Kit");
        // The headquarters are named by birch's city name; birch is the second city written, which
        // is why headquarters 1 is expected.
        context->set_value("headq_name", "birch town");
        context->set_int("level", level);
    }
};

TEST_F(economy_rules_test, a_scenario_sets_goal_time_money_and_three_opponents_on_three_cities)
{
    // Each case gives the win text, the limit, the level, and the goal and time the career should
    // end with. A win naming no city keeps target -1, and CEDAR finds cedar, index 2, despite its
    // capitals. On level 0 the 36000 limit is expected back as 43200; on level 2 it is expected as
    // written.
    struct {
        const char* win;
        const char* time_limit;
        int level;
        int32_t goal_kind, goal_target;
        float time_left;
    } cases[] = {
        {"delivered:nowhere", "36000", 2, goal_delivered, -1, 36000.0f},
        {"delivered:CEDAR", "36000", 0, goal_delivered, 2, 43200.0f},
        {"money:250000", "-1", 1, goal_money, 250000, -1.0f},
        {"none", "-1", 0, goal_none, 0, -1.0f},
    };
    // A new file name per case, so a case never reads the file an earlier one wrote.
    int scenario = 0;
    for (const auto& c : cases) {
        const std::string name = "test" + std::to_string(scenario++) + ".def";
        choose_scenario(name.c_str(), c.win, c.time_limit, c.level);
        economy_ctrl_e economy;
        load(economy);
        // Jobs and the computer drivers' jobs are set up before the scenario loads, in the same
        // order for every case.
        economy.jobs().generate_jobs();
        economy.computer_drivers().init_jobs();
        economy.accounts().load_scenario();
        EXPECT_EQ(economy.book().career().goal_kind, c.goal_kind) << c.win;
        EXPECT_EQ(economy.book().career().goal_target, c.goal_target) << c.win;
        EXPECT_FLOAT_EQ(economy.book().career().time_left, c.time_left) << c.win;
        // The scenario's money and loan go to the player's company 0; the opponents' loan stays 0.
        EXPECT_EQ(economy.book().companies()[0].money, 5000);
        EXPECT_EQ(economy.book().companies()[0].loan, 300);
        EXPECT_EQ(economy.book().companies()[1].loan, 0);
        EXPECT_STREQ(economy.book().companies()[0].name, "Kit");
        EXPECT_EQ(economy.book().companies()[0].headquarters, 1);
        EXPECT_GE(economy.book().companies()[0].trucks[0], 0);
        // Three cities for four companies: the draws end, each opponent has a city, a colour of its
        // own and a first truck that no other company holds.
        for (int32_t c1 = 1; c1 < economy_company_count; ++c1) {
            const company_t& company = economy.book().companies()[c1];
            EXPECT_GE(company.headquarters, 0);
            EXPECT_LT(company.headquarters, 3);
            EXPECT_GE(company.trucks[0], 0);
            for (int32_t c2 = 0; c2 < c1; ++c2) {
                EXPECT_NE(company.colour, economy.book().companies()[c2].colour);
                EXPECT_NE(company.trucks[0], economy.book().companies()[c2].trucks[0]);
            }
            // The player's city is never given away: the free cities go first, then an opponent's.
            EXPECT_NE(company.headquarters, economy.book().companies()[0].headquarters) << c1;
        }
        EXPECT_NE(economy.book().companies()[1].headquarters, economy.book().companies()[2].headquarters)
            << "both free cities are taken before one is shared";
    }
    // Without drivers or trucks no company gets a truck and no draw picks index -1.
    economy_ctrl_e empty;
    load(empty);
    // Both lists are emptied after load(), so what the definitions put in them is gone before
    // load_scenario() draws.
    economy_book_access::drivers(records(empty)) = {};
    economy_book_access::trucks(records(empty)).replace({});
    empty.accounts().load_scenario();
    for (const company_t& company : empty.book().companies())
        EXPECT_EQ(company.trucks[0], -1);
}

TEST_F(economy_rules_test, the_player_drives_the_scenarios_truck_in_his_company_colour)
{
    // expected is the fake world's rebuild line for the player's truck; nullptr means only the
    // paint read before the rebuild is looked for.
    const struct {
        const char* truck_line;
        int colour;
        const char* expected;
    } cases[] = {
        {"", 0, "rig motor cab #006699ff kept"},  // no truck of its own: the player's driver's truck
        {"", 9, nullptr},                         // a colour index out of the table keeps the truck's paint
        {" truck = hauler\n", 3, "hauler big_motor #00009900 kept"},
    };
    int scenario = 0;
    for (const auto& c : cases) {
        const std::string name = "truck" + std::to_string(scenario++) + ".def";
        // The scenario's own make exists only for its case, so it never stands first among the makes
        // the driver's truck is taken from.
        if (c.truck_line[0] != '\0') {
            // big_motor is hauler's only accessory, so the expected line names no cab.
            write_data_file("makes/truck/hauler/description.def", "truck {\n price = 90000\n access0 = big_motor\n}\n");
            write_data_file("makes/truck/hauler/acc/big_motor/!desc.def",
                            "accessory {\n type = engine\n power = 80\n}\n");
        }
        write_data_file(std::string("defs/scenarios/") + name,
                        std::string("scenario {\n money = 5000\n") + c.truck_line + " win = none\n}\n");
        def_obj_t* const context = game_context_get();
        context->set_value("scenario_def", name.c_str());
        // Set in every case, since the context is shared and would otherwise keep the previous
        // case's colour.
        context->set_int("comp_color", c.colour);
        economy_ctrl_e economy;
        load(economy);
        economy.jobs().generate_jobs();
        economy.computer_drivers().init_jobs();
        economy.accounts().load_scenario();
        // The player's truck is found through company 0's first slot, which the scenario filled.
        const company_truck_t& own =
            economy.book().fleet().trucks()[static_cast<size_t>(economy.book().companies()[0].trucks[0])];
        const uint32_t paint = own.colour;
        // Cleared so the one rebuild counted is the one open_main_hud() makes.
        world.rebuilds.clear();
        economy.open_main_hud(1);
        ASSERT_EQ(world.rebuilds.size(), 1u);
        if (c.expected) {
            EXPECT_EQ(world.rebuilds[0], c.expected);
        } else {
            // A '#' and eight hex digits take 10 bytes with the terminator, well within 16.
            char kept[16];
            std::snprintf(kept, sizeof kept, "#%08x", paint);
            // The line must hold the paint the truck had before the HUD opened.
            EXPECT_NE(world.rebuilds[0].find(kept), std::string::npos) << world.rebuilds[0];
        }
    }
}

TEST_F(economy_rules_test, a_scenario_without_its_object_or_with_numbers_past_their_ranges_is_not_taken_as_it_is)
{
    // choose_scenario() writes a proper scenario under this name and fills the context. The next
    // line overwrites the file with a mission object, so the name is chosen but no scenario object
    // is found.
    choose_scenario("other.def", "none", "-1", 0);
    write_data_file("defs/scenarios/other.def", "mission {\n money = 5000\n win = none\n}\n");
    economy_ctrl_e without;
    load(without);
    without.accounts().load_scenario();
    EXPECT_TRUE(engine_log_has("Cannot read scenarios.def!"));
    EXPECT_TRUE(engine_log_has(
        "<economy_ctrl_e> /defs/scenarios/other.def holds no \"scenario\" object; the career starts without its set-up"));
    // Without the set-up, the player's money stays 0, not the file's 5000.
    EXPECT_EQ(without.book().companies()[0].money, 0);

    // choose_scenario()'s file is replaced again next, this time by one whose values all lie
    // outside their ranges.
    choose_scenario("huge.def", "none", "nan", 0);
    write_data_file(
        "defs/scenarios/huge.def",
        "scenario {\n money = 2147483647\n loan = -5\n prestige = 1e30\n time_limit = nan\n win = none\n}\n");
    economy_ctrl_e huge;
    load(huge);
    huge.accounts().load_scenario();
    // Each is reported with the file and the key, and the default is taken; a prestige past the top of
    // its scale takes the top, not the bottom.
    EXPECT_EQ(huge.book().companies()[0].money, 0);
    EXPECT_EQ(huge.book().companies()[0].loan, 0);
    EXPECT_EQ(huge.book().companies()[0].prestige, 100.0f);
    EXPECT_EQ(engine_log_matching("\"prestige\" = \"1e30\" is not a number within 0..100; 100 is taken").size(), 1u);
    // A nan limit falls back to -1, the value the first test expects for a scenario without a
    // limit.
    EXPECT_EQ(huge.book().career().time_left, -1.0f);
    for (const char* key :
         {"\"money\" = \"2147483647\"", "\"loan\" = \"-5\"", "\"prestige\" = \"1e30\"", "\"time_limit\" = \"nan\""})
        EXPECT_EQ(engine_log_matching(std::string("/defs/scenarios/huge.def: ") + key).size(), 1u) << key;
}

TEST_F(economy_rules_test, money_and_the_weeks_settlement_stay_within_the_economys_range)
{
    economy_ctrl_e economy;
    load(economy);
    // From 50000 below the limit, three cheats are expected to reach the limit and stop there.
    economy_book_access::companies(records(economy))[0].money = economy_money_limit - 50000;
    for (int i = 0; i < 3; ++i)
        economy.cheat(3);
    EXPECT_EQ(economy.book().companies()[0].money, economy_money_limit) << "cheat money repeated stops at the limit";

    // Eight trucks of drivers on the highest wage and a haul score at the limit: the week's costs are
    // summed wide, and the money stops at the lower limit instead of wrapping round to a fortune.
    economy_book_access::companies(records(economy))[0].money = -economy_money_limit + 10;
    economy_book_access::companies(records(economy))[0].haul_score_second = economy_money_limit;
    // Every slot names truck 0, which is given to company 0 below; driver 0 is set to the highest
    // salary.
    for (int slot = 0; slot < company_truck_slots; ++slot)
        economy_book_access::companies(records(economy))[0].trucks[slot] = 0;
    economy_book_access::drivers(records(economy))[0].salary = economy_salary_limit;
    economy_book_access::trucks(records(economy))[0].owner = 0;
    // The settlement is expected to clamp the summed costs to the limit and the money to its
    // negative.
    economy.weekly_report();
    EXPECT_EQ(economy.book().companies()[0].week_costs, economy_money_limit);
    EXPECT_EQ(economy.book().companies()[0].money, -economy_money_limit);
    // A further debit at the floor leaves the money where it is.
    economy.add_money(-economy_money_limit, true);
    EXPECT_EQ(economy.book().companies()[0].money, -economy_money_limit);
}

TEST_F(economy_rules_test, the_special_offer_is_made_reminded_and_expires_and_never_loops_on_one_city)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    // With the player placed in city 0, the test can check that the offer's source lies elsewhere.
    world.city = 0;
    // A zero countdown makes the next call draw an offer at once.
    economy_book_access::offer(economy.jobs()).countdown = 0.0f;
    economy.jobs().announce_special_offer(30000.0f);
    ASSERT_EQ(economy.jobs().offer().active, 1);
    // The offer lives in the job board's spare job, which carries the cargos' spare.
    const job_t& spare = economy.book().job_board()[static_cast<size_t>(economy.book().job_board().spare())];
    EXPECT_EQ(spare.cargo, economy.book().cargos().spare());
    EXPECT_NE(economy.book().job_source_city(economy.book().job_board().spare()), 0);
    EXPECT_NE(economy.book().job_source_city(economy.book().job_board().spare()),
              economy.book().job_dest_city(economy.book().job_board().spare()));
    // The deadline is expected later than the time of the offer and below 604800.
    EXPECT_GT(economy.jobs().offer().deadline, 30000.0f);
    EXPECT_LT(economy.jobs().offer().deadline, 604800.0f);
    EXPECT_NE(std::strstr(economy.jobs().offer().text, "@@ui_special_cargo_offer1@@"), nullptr);
    // One page announces the offer.
    EXPECT_EQ(world.pages.size(), 1u);

    // Calling at the stored reminder time counts one reminder without ending the offer.
    economy.jobs().announce_special_offer(economy.jobs().offer().next_reminder);
    EXPECT_EQ(economy.jobs().offer().reminders, 1);
    // At the deadline the offer ends, and the spare job's cargo goes back to -1.
    economy.jobs().announce_special_offer(economy.jobs().offer().deadline);
    EXPECT_EQ(economy.jobs().offer().active, 0);
    EXPECT_EQ(economy.book().job_board()[static_cast<size_t>(economy.book().job_board().spare())].cargo, -1);
    EXPECT_EQ(world.pages.back(), "@@ui_special_cargo_offer_expired@@");

    // One city: no offer and no endless redraw; the countdown starts again.
    economy_book_access::cities(records(economy)).replace({economy_book_access::cities(records(economy))[0]});
    economy_book_access::offer(economy.jobs()).countdown = 0.0f;
    economy.jobs().announce_special_offer(30000.0f);
    EXPECT_EQ(economy.jobs().offer().active, 0);
    // The countdown is expected to start again instead of the call redrawing.
    EXPECT_GT(economy.jobs().offer().countdown, 0.0f);
    // A deadline past the week's end makes no offer.
    economy_book_access::offer(economy.jobs()).countdown = 0.0f;
    economy.jobs().announce_special_offer(600000.0f);
    EXPECT_EQ(economy.jobs().offer().active, 0);
}

TEST_F(economy_rules_test, dock_slots_open_take_jobs_place_trailers_near_the_truck_and_release)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    // Trader 0 with four slots and three jobs of its own (jobs 0 to 2), trader 1 with one job.
    economy_book_access::replace_jobs(records(economy), {{0, 0, 1, 100000.0f, 0},
                                                         {0, 0, 1, 100000.0f, 0},
                                                         {0, 0, 1, 100000.0f, 0},
                                                         {1, 1, 0, 100000.0f, 0},
                                                         {-1, 0, 0, 0.0f, 0}});
    // Trader 0's jobs start at 0 and trader 1's at 3, so trader 0's dock has three jobs for four
    // slots.
    economy_book_access::traders(records(economy))[0].first_job = 0;
    economy_book_access::traders(records(economy))[1].first_job = 3;
    economy_book_access::docks(records(economy)).replace(std::vector<dock_t>(1, dock_t{}));
    // One dock record, id 40, serving trader 0, with its slots 20000 apart along x.
    dock_t& dock = economy_book_access::docks(records(economy))[0];
    dock.id = 40;
    dock.slot_count = 4;
    dock.trader = 0;
    for (int i = 0; i < 4; ++i)
        dock.slot_positions[i] = {static_cast<float>(i) * 20000.0f, 0.0f, 0.0f};
    economy_book_access::traders(records(economy))[0].dock = 0;
    // No one-off job on slot 0.
    economy_book_access::replace_cargos(records(economy),
                                        {records(economy).cargos().begin(), records(economy).cargos().end()}, {});

    // With the special cargos emptied above, activation is expected to fill slots 0 to 2 with
    // trader 0's jobs. Slot 3 stays open with no job, since job 3 is trader 1's.
    economy.dock_activate(40, 0);
    EXPECT_EQ(dock.slot_states[0], slot_job_ready);
    EXPECT_EQ(dock.slot_states[1], slot_job_ready);
    EXPECT_EQ(dock.slot_states[2], slot_job_ready);
    EXPECT_EQ(dock.slot_states[3], slot_open);
    EXPECT_EQ(dock.slot_jobs[3], slot_no_job);

    // The yard is the 60 m around the dock's position, of a dock in reach only.
    dock.position = {5000.0f, 0.0f, 0.0f};
    // This point lies 5000 from the dock's position and counts; the next one is 6001 off and does
    // not.
    EXPECT_EQ(economy.dock_at({10000.0f, 0.0f, 0.0f}), 40);
    EXPECT_EQ(economy.dock_at({5000.0f, 0.0f, 6001.0f}), -1);
    // Slots 0 and 1 lie within 120 m of the truck, slot 2 (400 m) does not.
    economy.set_current_dock(40);
    world.truck = {10000.0f, 0.0f, 0.0f};
    // Placement works on the current dock set above, dock 40, against the truck at 10000 on x.
    economy.jobs().docks_in_reach().place_near_trailers();
    EXPECT_EQ(dock.slot_states[0], slot_trailer_standing);
    EXPECT_EQ(dock.slot_states[1], slot_trailer_standing);
    EXPECT_EQ(dock.slot_states[2], slot_job_ready);
    // The fake world counts one trailer for each slot placed.
    EXPECT_EQ(world.trailers, 2u);

    // A trailer driven off: its job gets a new trailer when the player comes near again.
    economy.dock_slot_release(0, 1);
    // dock_slot_release() takes the dock record and the slot; slot 1 goes back to job-ready.
    EXPECT_EQ(dock.slot_states[1], slot_job_ready);
    // A slot that held the spare job is left open.
    dock.slot_jobs[0] = static_cast<uint16_t>(economy.book().job_board().spare());
    // The slot now holds the spare job, so its release is expected to leave no job ready.
    economy.dock_slot_release(0, 0);
    EXPECT_EQ(dock.slot_states[0], slot_open);

    // Deactivation is expected to idle every slot and drop the dock from the docks in reach.
    economy.dock_deactivate(40, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dock.slot_states[i], slot_idle);
    EXPECT_TRUE(economy.jobs().docks_in_reach().active().empty());
    EXPECT_EQ(economy.dock_at({10000.0f, 0.0f, 0.0f}), -1) << "a dock out of reach has no yard";
}

TEST_F(economy_rules_test, a_driver_walks_his_route_in_its_direction_and_stops_at_its_ends)
{
    economy_ctrl_e economy;
    load(economy);
    // Edges 7 to 10 at running lengths 0, 100, 200 and 300, with 300 in all.
    const std::vector<uint8_t> rte = two_dock_routes({7, 8, 9, 10}, 300);
    std::string error;
    route_table_t table;
    // Parsed from the image as from a file; error holds the reason if parsing fails.
    ASSERT_TRUE(table.parse(rte.data(), rte.size(), error)) << error;
    economy_book_access::trade_map(economy).set_routes(std::move(table));
    // Trader 0 sits on dock 0 and trader 1 on dock 1, so the jobs between them take this route.
    economy_book_access::traders(records(economy))[0].dock = 0;
    economy_book_access::traders(records(economy))[1].dock = 1;
    economy_book_access::replace_jobs(
        records(economy), {
                              {0, 0, 1, 30000.0f, 0},  // dock 0 to dock 1: forward, walked from the last node
                              {0, 1, 0, 30000.0f, 0},  // back again
                              {-1, 0, 0, 0.0f, 0},
                          });

    // Job 0 runs from the last node, 10, towards 7, and one step covers 300 - 200 = 100. Job 1
    // runs from 7, and its one step covers node 8's running length, 100.
    struct {
        int32_t job;
        int32_t first, second;
        float covered_after_one;
    } cases[] = {
        {0, 10, 9, 100.0f},  // covered = 300 - running length of node 2
        {1, 7, 8, 100.0f},
    };
    for (const auto& c : cases) {
        // Driver 0 is reused; each case only swaps his current job and starts a new leg.
        driver_t& driver = economy_book_access::drivers(records(economy))[0];
        driver.jobs[0] = c.job;
        economy.computer_drivers().start_leg(0);
        ASSERT_TRUE(driver.state & driver_has_route);
        int32_t node = -1;
        ASSERT_TRUE(economy.driver_route_node(0, node));
        EXPECT_EQ(node, c.first);
        ASSERT_TRUE(economy.driver_next_node(0, node));
        EXPECT_EQ(node, c.second);
        // Cleared so the driver is not left loading when he is stepped.
        driver.flags &= ~driver_loading;
        economy.driver_route_step(0);
        EXPECT_FLOAT_EQ(driver.covered, c.covered_after_one);
        // Far more progress than the route holds: the walk ends on the last node, not past it.
        driver.progress = 5.0f;
        vec3_t at{};
        economy.computer_drivers().place_on_route(0, &at);
        ASSERT_TRUE(economy.driver_route_node(0, node));
        // The far end is node 7 for the job from 10 and node 10 for the job from 7.
        EXPECT_EQ(node, c.first == 10 ? 7 : 10);
        EXPECT_FALSE(economy.driver_next_node(0, node));
        // Another step at the end leaves the driver on that node.
        economy.driver_route_step(0);
        ASSERT_TRUE(economy.driver_route_node(0, node));
        EXPECT_EQ(node, c.first == 10 ? 7 : 10);
    }
}

TEST_F(economy_rules_test, a_leg_of_no_time_is_delivered_without_nan_progress)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    economy.computer_drivers().init_jobs();
    driver_t& driver = economy_book_access::drivers(records(economy))[0];
    driver.truck = -1;  // no truck: the leg takes no time
    economy.computer_drivers().start_leg(0);
    driver.flags &= ~driver_loading;
    EXPECT_EQ(driver.leg_time, 0.0f);
    // The queued job should move up once the empty leg counts as done.
    const int32_t queued = driver.jobs[1];
    // Any time after the start will do. A progress worked out as elapsed time over a leg time of 0
    // is the case that could turn NaN.
    world.now = 5.0;
    economy.computer_drivers().step_driver(0);
    EXPECT_FALSE(std::isnan(driver.progress));
    EXPECT_EQ(driver.jobs[0], queued);
}

TEST_F(economy_rules_test, ai_data_links_each_trader_to_its_dock_record_after_sorting_and_refuses_bad_files)
{
    economy_ctrl_e economy;
    load(economy);
    // Two docks stored against their id order: the trader of each must name the record it ends up in.
    mbio_t out;
    out.open_grow();
    // Two 32-bit words of 2 lead the file, and the first is altered below to make another version.
    // Then come the dock records, id 9 before id 4.
    out.write_u32(2);
    out.write_u32(2);
    for (const auto& [id, trader] : {std::pair{9, 0}, std::pair{4, 2}}) {
        dock_t dock{};
        dock.id = id;
        dock.slot_count = 1;
        dock.trader = trader;
        write_record(out, dock);
    }
    // The AI data is written beside the map under the name ending .aid. load_ai_data() is given
    // the .mbd map path and is expected to read it.
    write_data_file("maps/unsorted.aid", std::string(reinterpret_cast<const char*>(out.data()), out.size()));
    ASSERT_EQ(economy.jobs().load_ai_data("/maps/unsorted.mbd"), 1);
    ASSERT_EQ(economy.book().docks().size(), 2u);
    // Sorted by id, dock 4 comes first, so trader 2 links to record 0 and trader 0 to record 1.
    // Trader 1 is named by no dock and stays -1.
    EXPECT_EQ(economy.book().docks()[0].id, 4);
    EXPECT_EQ(economy.book().traders()[0].dock, 1);
    EXPECT_EQ(economy.book().traders()[2].dock, 0);
    EXPECT_EQ(economy.book().traders()[1].dock, -1);
    // Loaded slots start without a job.
    EXPECT_EQ(economy.book().docks()[1].slot_jobs[0], slot_no_job);
    // The file holds no route table, so no nodes are loaded.
    EXPECT_EQ(economy.book().routes().node_count(), 0);

    // A missing file or another version leaves no docks and every trader dockless.
    std::string wrong(reinterpret_cast<const char*>(out.data()), out.size());
    // Only the first byte changes, from 2 to 3, so the file differs from the good one in its first
    // word alone.
    wrong[0] = 3;
    write_data_file("maps/wrong.aid", wrong);
    // Run after the good load, so a refusal must also clear the docks read before.
    for (const char* map : {"/maps/missing.mbd", "/maps/wrong.mbd"}) {
        // -1 reports failure, where 1 reported success above.
        EXPECT_EQ(economy.jobs().load_ai_data(map), -1) << map;
        EXPECT_TRUE(economy.book().docks().empty()) << map;
        for (const trader_t& trader : economy.book().traders())
            EXPECT_EQ(trader.dock, -1) << map;
    }
}

TEST_F(economy_rules_test, an_opponent_on_level_2_hires_a_known_driver_at_each_check_and_grows)
{
    struct {
        // The test expects level 1 once the hire makes 4 trucks, and level 2 once it makes 7.
        int filled_before;
        int32_t level_after;
    } cases[] = {{3, 1}, {6, 2}};
    for (const auto& c : cases) {
        economy_ctrl_e economy;
        load(economy);
        economy.computer_drivers().company_ai().set_level(2);
        company_t& company = economy_book_access::companies(records(economy))[1];
        company.money = 1000000;
        company.prestige = 50.0f;
        // Slots 1 onwards get trucks 0 to 3 in turn, e.g. 0, 1, 2 for three slots; slot 0 keeps
        // what load() gave it.
        for (int slot = 1; slot <= c.filled_before; ++slot)
            company.trucks[slot] = (slot - 1) % 4;
        // Drivers 0 to 3 already belong to company 1, so driver 4 with truck 4 is the one left to
        // hire.
        for (int32_t d = 0; d < 4; ++d)
            economy_book_access::drivers(records(economy))[static_cast<size_t>(d)].company = 1;
        // Clearing company 1's unknown bit on every driver makes each driver known to it.
        for (driver_t& driver : economy_book_access::drivers(records(economy)))
            driver.flags &= ~driver_unknown_bit(1);
        // Companies 1, 2 and 3 are stepped in turn, never the player's.
        world.now = 301.0;
        economy.computer_drivers().company_ai().step();
        EXPECT_EQ(economy.computer_drivers().company_ai().last_stepped(), 1);
        // The new truck goes into the first slot after those filled, and its value is taken from
        // the company's money.
        EXPECT_EQ(company.trucks[c.filled_before + 1], 4);
        EXPECT_EQ(economy.book().drivers()[4].company, 1);
        EXPECT_EQ(company.money, 1000000 - truck_value_at(economy.book(), 4));
        EXPECT_EQ(company.level, c.level_after);
        EXPECT_EQ(world.pages.back(), "Unknown @@ui_gained_level@@ " + std::to_string(c.level_after));
        // Three more steps go to companies 2 and 3 and come back to 1; the player's step time
        // stays 0.
        economy.computer_drivers().company_ai().step();
        economy.computer_drivers().company_ai().step();
        economy.computer_drivers().company_ai().step();
        EXPECT_EQ(economy.computer_drivers().company_ai().last_stepped(), 1);
        EXPECT_EQ(economy.book().companies()[0].last_step_time, 0.0);
    }
}

TEST_F(economy_rules_test, the_main_hud_shows_time_left_money_and_a_day_time_at_most_every_61_seconds)
{
    economy_ctrl_e economy;
    // No definitions are loaded; the HUD draws only on the career and company 0.
    economy.set_world(&world);
    // 90061 is expected on the line prefixed 120: as day 1 and 01 : 01.
    economy_book_access::career(economy).time_left = 90061.0f;
    economy_book_access::companies(records(economy))[0].money = 1234;
    economy.open_main_hud(1);
    EXPECT_EQ(world.hud_windows, 1);
    EXPECT_EQ(economy.accounts().money_on_show(), 1234);
    const auto shown = [&](const std::string& line) {
        return std::find(world.hud.begin(), world.hud.end(), line) != world.hud.end();
    };
    EXPECT_TRUE(shown("120:1 @@ui_day@@   01 : 01"));
    EXPECT_EQ(economy.accounts().prestige_on_show(), 0.0f);

    world.hud.clear();
    // From a clock of 100, 130 is only 30 later and shows nothing new. 170 is 70 later and shows
    // again, so two day-time lines are expected.
    for (const float t : {100.0f, 130.0f, 170.0f}) {
        world.clock = t;
        economy.handler();
    }
    int day_times = 0;
    // Counts the lines prefixed 100:, those of the day time.
    for (const std::string& line : world.hud)
        day_times += line.rfind("100:", 0) == 0;
    EXPECT_EQ(day_times, 2);
}

TEST_F(economy_rules_test, the_call_911_icon_names_the_key_the_player_bound_to_call)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    // Takes the newest line prefixed 11:, since each opening of the HUD adds lines.
    const auto key_shown = [&] {
        for (auto line = world.hud.rbegin(); line != world.hud.rend(); ++line)
            if (line->rfind("11:", 0) == 0)
                return line->substr(3);
        return std::string("(none)");
    };
    economy.open_main_hud(1);
    EXPECT_EQ(key_shown(), " ") << "no key calls 911: the line stays blank";
    // Binds F9 to the call-911 impulse through that impulse's own name.
    ASSERT_TRUE(bind_add_imp("F9", inp_impulse_get(impulse_call911)->name, 0, 0));
    // The HUD is opened again so the bound key is read anew.
    economy.open_main_hud(1);
    EXPECT_EQ(key_shown(), "F9");
}

TEST_F(economy_rules_test, a_game_loaded_from_a_save_builds_no_records_but_its_target_marker)
{
    // The target marker's model file, written so the marker has a model to load.
    write_data_file("models/free_items/target/target.psm",
                    "psm 1\npart ring { positions { 0 0 0 1 0 0 0 0 1 } indices { 0 1 2 } }\n");
    // A save name in the context marks the start as a loaded game.
    game_context_get()->set_value("load_game_name", "/saves/monday.sav");
    economy_ctrl_e economy;
    economy.set_world(&world);
    // Both init phases are expected to succeed without building cities, drivers or jobs.
    for (const int phase : {0, 10})
        EXPECT_EQ(economy.init(phase), 0);
    EXPECT_TRUE(economy.book().cities().empty());
    EXPECT_TRUE(economy.book().drivers().empty());
    EXPECT_EQ(economy.book().job_board().count(), 0);
    EXPECT_NE(economy.jobs().target_marker().model(), nullptr);
}

TEST_F(economy_rules_test, the_damage_warning_takes_the_gauges_place_and_leaves_the_pager_lines_alone)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    economy.open_main_hud(1);
    // Right after opening, the condition gauge shows and the warning does not.
    EXPECT_FALSE(world.hud_shown.at(main_hud_damage_warning));
    EXPECT_TRUE(world.hud_shown.at(main_hud_condition));
    // The warning shows from 0.8 upward but not at 0.79, and hides again once damage drops to 0.2.
    const struct {
        float damage;
        bool warning;
    } cases[] = {{0.79f, false}, {0.8f, true}, {1.0f, true}, {0.2f, false}};
    for (const auto& c : cases) {
        economy.set_hud_damage(c.damage);
        EXPECT_EQ(world.hud_shown.at(main_hud_damage_warning), c.warning) << c.damage;
        EXPECT_EQ(world.hud_shown.at(main_hud_condition), !c.warning) << c.damage;
    }
    // The main HUD's pager writes its lines into component 150: the economy never shows or hides it.
    EXPECT_EQ(world.hud_shown.count(150), 0u);
}

TEST_F(economy_rules_test, the_cargos_trailers_base_shaders_are_held_from_their_folder_or_the_shared_one)
{
    // The flatbed lists lamp as access0 and deck as access1.
    write_data_file("makes/trailer/flatbed/description.def", "trailer {\n access0 = lamp\n access1 = deck\n}\n");
    write_data_file("makes/trailer/flatbed/acc/deck/!desc.def",
                    "accessory {\n type = base\n shader0 = \"own.shd:common.shd\"\n}\n");
    // own.shd sits in deck's folder and common.shd in the shared acc folder; both of shader0's
    // names are expected to be held.
    write_data_file("makes/trailer/flatbed/acc/deck/own.shd", "texture 4 4\n");
    write_data_file("makes/trailer/flatbed/acc/shared/common.shd", "texture 4 4\n");
    write_data_file("makes/trailer/flatbed/acc/lamp/!desc.def", "accessory {\n type = base\n shader0 = lamp.shd\n}\n");
    economy_ctrl_e economy;
    load(economy);
    // The "access0" accessory is not read; "logs" names the flatbed, "milk" and "gold" a make that is missing.
    EXPECT_EQ(economy.jobs().trailer_shaders().size(), 2u);
    // destroy(0) is expected to let go of every held shader.
    economy.destroy(0);
    EXPECT_EQ(economy.jobs().trailer_shaders().size(), 0u);
}

TEST_F(economy_rules_test, a_hired_drivers_delivery_names_the_damage_from_6_percent_on)
{
    // 5% gets a page without the damage; 6% names it.
    struct {
        float damage;
        bool names_damage;
    } cases[] = {{0.05f, false}, {0.06f, true}};
    for (const auto& c : cases) {
        // A new controller per case, so each case expects exactly one delivery.
        economy_ctrl_e economy;
        load(economy);
        economy_book_access::replace_jobs(records(economy), {{0, 0, 1, 100000.0f, 0}, {-1, 0, 0, 0.0f, 0}});
        // Driver 2 is put in the player's company with job 0, the only job besides the spare.
        driver_t& driver = economy_book_access::drivers(records(economy))[2];
        driver.company = 0;
        driver.jobs[0] = 0;
        world.pages.clear();
        economy.accounts().delivery_result(2, c.damage, true);
        ASSERT_FALSE(world.pages.empty());
        const std::string& page = world.pages.back();
        EXPECT_EQ(page.rfind("@@ui_Driver@@ ", 0), 0u) << page;
        EXPECT_EQ(page.find("6% @@ui_damage@@") != std::string::npos, c.names_damage) << page;
        EXPECT_EQ(economy.book().companies()[0].deliveries, 1);
    }
}

// A save may hold each delivery count and sum at the most it keeps: the next delivery leaves it there
// instead of wrapping round to a negative count or to none.
TEST_F(economy_rules_test, a_delivery_counted_onto_counts_and_sums_at_their_highest_leaves_them_there)
{
    economy_ctrl_e economy;
    load(economy);
    economy_book_access::replace_jobs(records(economy), {{0, 0, 1, 100000.0f, 0}, {-1, 0, 0, 0.0f, 0}});
    driver_t& driver = economy_book_access::drivers(records(economy))[2];
    driver.company = 0;
    driver.jobs[0] = 0;
    // Each count and sum starts at the top the test expects it to keep: 255, the money limit or
    // 32767.
    driver.week_deliveries = 255;
    driver.week_income = economy_money_limit;
    driver.week_haul_score = economy_money_limit;
    company_t& company = economy_book_access::companies(records(economy))[0];
    company.income = economy_money_limit;
    company.haul_score = economy_money_limit;
    company.haul_score_second = economy_money_limit;
    economy_book_access::cargos(records(economy))[0].deliveries[0] = 32767;
    // A delivery without damage adds to each of these counts and sums.
    economy.accounts().delivery_result(2, 0.0f, true);
    for (const int32_t sum : {economy.book().drivers()[2].week_income, economy.book().drivers()[2].week_haul_score,
                              economy.book().companies()[0].income, economy.book().companies()[0].haul_score,
                              economy.book().companies()[0].haul_score_second})
        EXPECT_EQ(sum, economy_money_limit);
    EXPECT_EQ(economy.book().drivers()[2].week_deliveries, 255);
    EXPECT_EQ(economy.book().cargos()[0].deliveries[0], 32767);
    // The cargo's record count follows its delivery count and stops at the same top.
    EXPECT_EQ(economy.book().cargos()[0].record_deliveries, 32767);
}

TEST_F(economy_rules_test, a_driver_without_a_route_drives_his_leg_by_time_and_is_never_shown)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    economy.computer_drivers().init_jobs();
    driver_t& driver = economy_book_access::drivers(records(economy))[0];
    // No route table was loaded, so the driver has no route.
    ASSERT_EQ(driver.state & driver_has_route, 0);
    driver.flags &= ~driver_loading;
    ASSERT_GT(driver.leg_time, 0.0f);
    // Halfway through the leg by time, progress is expected at 0.5.
    world.now = static_cast<double>(driver.leg_time) * 0.5;
    economy.computer_drivers().step_driver(0);
    EXPECT_NEAR(driver.progress, 0.5f, 1e-3f);
    // A driver without a route puts no truck into the world.
    EXPECT_EQ(world.driver_trucks, 0);
}
