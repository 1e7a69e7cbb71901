/*
 * Exercises the economy controller against the fixture's definition files and its recording world.
 * It covers loading definitions and reporting bad numbers, job generation, pay and prestige, the
 * weekly settlement, loans, drivers' preferences, cheats and game over, held instructions, saving,
 * refused sections, a seeded ten-week run, the target marker and the CB card. Most tests call load
 * to fill the book from definitions, and the others set only the world and build records through
 * economy_book_access. Save tests pair economy_write_section with economy_read_section, or go
 * through save_game_write and save_game_read with economy_save_owners_t. That struct gives the
 * economy one slot among empty neighbours and lets a fresh controller take it before reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../common/recorded_loading_screen.h"
#include "engine/gfx_view.h"
#include "engine/mbio.h"
#include "engine/psm_record.h"
#include "common/format.h"
#include "common/loading_screen.h"
#include "common/world_extent.h"
#include "economy_book_access.h"
#include "economy_fixture.h"
#include "frame/save_game.h"
#include "game/economy/economy_defs.h"

namespace {

// An economy with one job of `km` kilometres of cargo 0 (income 100 after loading: 80 here).
void one_job(economy_ctrl_e& economy, const float km)
{
    // The board gets job 0 at km * 100000 distance units (1 km is 100000, as the job generation
    // test's fallback shows) and behind it a free spare with cargo -1, so pay works on exactly one
    // job.
    economy_book_access::replace_jobs(economy_book_access::book(economy),
                                      {{0, 0, 1, km * 100000.0f, 0}, {-1, 0, 0, 0.0f, 0}});
}

// A route table image of three docks: routes (0, 1), (0, 2) and (1, 2) over a few edges each.
std::vector<uint8_t> three_dock_routes()
{
    // Three routes join each pair of three docks, so each trader the ten-week run places on a dock
    // can reach the other two.
    return route_table_image(3, {{0, 1, {10, 11, 12}, {0, 1200, 2900}, 3000},
                                 {0, 2, {10, 20, 21, 22}, {0, 900, 2500, 4400}, 4500},
                                 {1, 2, {12, 30, 22}, {0, 1300, 2450}, 2500}});
}

// A section of the save game that holds nothing: the economy's neighbours in a save file.
class empty_section_t : public save_section_owner_t {
public:
    int32_t save(int) override { return 0; }
    int32_t check(int, int32_t) override { return 0; }
    int32_t load(int, int32_t) override { return 0; }
};

// The section owners of a save game holding an economy: the other sections empty, the economy's own
// and its time stamp from `economy` (or the one `use` names).
struct economy_save_owners_t {
    // The empty owners fill slots 0 to 2 first so that no slot is left unset; use then puts the
    // economy into its own slot and makes it the time stamp's owner.
    explicit economy_save_owners_t(economy_ctrl_e& economy)
    {
        for (int section = 0; section < 3; ++section)
            owners.sections[section] = &others[section];
        use(economy);
    }
    // Called again with a fresh controller before a read, so the same owners load into it.
    void use(economy_ctrl_e& economy)
    {
        owners.sections[save_section_economy] = &economy;
        owners.timestamp = &economy;
    }
    empty_section_t others[3];
    save_game_owners_t owners;
};

}  // namespace

TEST_F(economy_test, numbers_of_definition_files_outside_their_range_are_reported_with_file_and_key_and_left_out)
{
    // Each number lies outside what its key takes: an income past 0..40000, a NaN weight, a
    // fragility of -1e30 and a variant of 99999.
    write_data_file("defs/cargos/logs.def", "cargo {\n trailer = flatbed\n income = 2147483647\n weight = nan\n"
                                            " fragility = -1e30\n variant = 99999\n}\n");
    write_data_file("defs/drivers/ann.def", "driver {\n salary_min = 12345678901234567890\n salary_max = inf\n"
                                            " prestige = 250\n voice = -3\n}\n");
    write_data_file("defs/dealers/north.def", "dealer {\n makes = rig\n offer = 100000000\n}\n");
    economy_ctrl_e economy;
    load(economy);

    const auto cargo = std::find_if(economy.book().cargos().begin(), economy.book().cargos().end(),
                                    [](const cargo_t& c) { return std::string(c.name) == "logs"; });
    ASSERT_NE(cargo, economy.book().cargos().end());
    // Each bad number is taken as 0 while the cargo itself still loads.
    EXPECT_EQ(std::make_tuple(cargo->income, cargo->weight, cargo->fragility, cargo->variant),
              std::make_tuple(int16_t{0}, 0.0f, 0.0f, int16_t{0}));
    const auto ann = std::find_if(economy.book().drivers().begin(), economy.book().drivers().end(),
                                  [](const driver_t& d) { return std::string(d.name) == "ann"; });
    ASSERT_NE(ann, economy.book().drivers().end());
    // Both salary bounds are bad, so the salary comes out 0, and the prestige of 250 and voice of
    // -3 are also left at 0.
    EXPECT_EQ(std::make_tuple(ann->salary, ann->prestige, ann->voice), std::make_tuple(0, int8_t{0}, int8_t{0}));
    // The dealer's out-of-range offer leaves no truck for sale.
    EXPECT_TRUE(economy.book().fleet().dealer_stock().empty());
    // Each report is matched by its leading text only, and exactly one log line must carry it, so
    // a number reported twice fails.
    for (const char* reported :
         {"/defs/cargos/logs.def: \"income\" = \"2147483647\" is not a number within 0..40000; 0 is taken",
          "/defs/cargos/logs.def: \"weight\" = \"nan\"", "/defs/cargos/logs.def: \"fragility\" = \"-1e30\"",
          "/defs/cargos/logs.def: \"variant\" = \"99999\"", "/defs/drivers/ann.def: \"salary_min\" = \"1234567890",
          "/defs/drivers/ann.def: \"salary_max\" = \"inf\"", "/defs/drivers/ann.def: \"prestige\" = \"250\"",
          "/defs/drivers/ann.def: \"voice\" = \"-3\"", "/defs/dealers/north.def: \"offer\" = \"100000000\""})
        EXPECT_EQ(engine_log_matching(reported).size(), 1u) << reported;
}

TEST_F(economy_test, the_seven_loading_steps_report_progress_0_to_6_of_7)
{
    recorded_loading_screen_t screen;
    // The recording screen is installed around load alone and removed after it, leaving no screen
    // for later tests.
    loading_screen_install(&screen);
    loading_screen_open(1);
    economy_ctrl_e economy;
    load(economy);
    loading_screen_close();
    loading_screen_install(nullptr);
    // Seven steps counted from 0/7; none of them reports 7/7.
    EXPECT_EQ(screen.steps, (std::vector<std::string>{"0/7", "1/7", "2/7", "3/7", "4/7", "5/7", "6/7"}));
}

TEST_F(economy_test, definitions_fill_cities_cargos_traders_drivers_and_trucks)
{
    economy_ctrl_e economy;
    load(economy);
    // The counts follow the fixture's definition files.
    ASSERT_EQ(economy.book().cities().size(), 3u);
    EXPECT_EQ(economy.book().cargos().count(), 2);
    ASSERT_EQ(economy.book().cargos().specials().size(), 1u);
    EXPECT_EQ(economy.book().traders().size(), 3u);
    EXPECT_EQ(economy.book().drivers().size(), 5u);
    EXPECT_EQ(economy.book().fleet().trucks().size(), 5u);
    EXPECT_EQ(economy.book().fleet().dealer_stock().size(), 2u);
    EXPECT_EQ(economy.book().fleet().trucks()[0].prestige, 15);
    EXPECT_STREQ(economy.book().fleet().trucks()[0].accessories[1], "cab");
    // 30 + 0.25 x 60 + 0.1 x 20.
    EXPECT_FLOAT_EQ(economy.book().fleet().trucks()[0].rating, 47.0f);
    for (const trader_t& trader : economy.book().traders()) {
        if (std::strcmp(trader.name, "depot") == 0) {
            // An accepted count of -1 marks a trader that takes every cargo, the kind job
            // generation never sends a job to.
            EXPECT_EQ(trader.accepted_count, -1);
        }
    }
}

TEST_F(economy_test, a_folder_of_more_definitions_than_one_read_of_it_holds_gives_them_all_in_name_order)
{
    // 30 cities and their traders, as a large world has: their names fill several reads of the folder.
    std::vector<std::string> cities{"alder", "birch", "cedar"};
    // i % 26 keeps the letter in a..z, and the number after it keeps town_of_a26 apart from
    // town_of_a0.
    for (int i = 0; i < 27; ++i) {
        cities.push_back("town_of_" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i));
        write_data_file("defs/cities/" + cities.back() + ".def", "city {\n    name = Town\n}\n");
        write_data_file("defs/traders/" + cities.back() + "_works.def",
                        "trader {\n location = " + cities.back() + "\n produce = logs\n accept = milk\n}\n");
    }
    // Sorted by bytes, the order the loader must give whatever order the folder yields its names
    // in.
    std::sort(cities.begin(), cities.end());
    economy_ctrl_e economy;
    load(economy);
    ASSERT_EQ(economy.book().cities().size(), cities.size());
    for (size_t c = 0; c < cities.size(); ++c)
        EXPECT_STREQ(economy.book().cities()[c].name, cities[c].c_str());
    // The 27 new traders plus the 3 the fixture defines.
    ASSERT_EQ(economy.book().traders().size(), 30u);
    for (const city_t& city : economy.book().cities())
        EXPECT_EQ(city.trader_count, 1) << city.name;
}

TEST_F(economy_test, seeded_job_generation_makes_no_duplicates_and_never_ends_at_a_trader_of_all)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    ASSERT_GT(economy.book().job_board().count(), 0);
    // A duplicate is a repeat of cargo, source city and destination city, even between different
    // traders of the same two cities.
    std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
    for (int32_t j = 0; j < records(economy).job_board().count(); ++j) {
        const job_t& job = economy.book().job_board()[static_cast<size_t>(j)];
        EXPECT_TRUE(
            seen.insert({job.cargo, economy.book().job_source_city(j), economy.book().job_dest_city(j)}).second);
        // No job ends at a trader whose accepted count is -1.
        EXPECT_NE(economy.book().traders()[static_cast<size_t>(job.destination)].accepted_count, -1);
        // No route table: the fallback of 1 to 2 km.
        EXPECT_GE(job.distance, 100000.0f);
        if (j > 0) {
            // The board is kept in order of source trader.
            EXPECT_LE(economy.book().job_board()[static_cast<size_t>(j - 1)].source, job.source);
        }
    }
    // size counts the spare behind the count jobs, so its last record is the spare, free with
    // cargo -1.
    EXPECT_EQ(economy.book().job_board()[economy.book().job_board().size() - 1].cargo, -1);
}

TEST_F(economy_test, pay_follows_prestige_damage_city_bonus_and_overweight)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    // The smallest book job_pay works on: two cargos with only cargo 0 paying 100, one truck, and
    // one city without a master.
    std::vector<cargo_t> cargos(2, cargo_t{});
    cargos[0].income = 100;
    economy_book_access::replace_cargos(records(economy), std::move(cargos), {});
    economy_book_access::trucks(records(economy)).replace(std::vector<company_truck_t>(1, company_truck_t{}));
    economy_book_access::cities(records(economy)).replace(std::vector<city_t>(1, city_t{}));
    economy_book_access::cities(records(economy))[0].master = -1;
    struct {
        float prestige;
        int32_t truck_prestige;
        float damage;
        bool master;
        bool overweight;
        // Each case's expected pay and the cut and bonus job_pay writes out.
        int32_t pay, cut, bonus;
    } cases[] = {
        {0.0f, 0, 0.0f, false, false, 100, 0, 0},
        // 100 + nearest(50 x 0.01 x 100 x 0.3 = 15) = 115; + nearest(0.5 x 115 x 0.2 = 11.5) = 127 (tie to even).
        {50.0f, 50, 0.0f, false, false, 127, 0, 0},
        {0.0f, 0, 0.5f, false, false, 60, 40, 0},
        {0.0f, 0, 0.0f, true, false, 110, 0, 10},
        {0.0f, 0, 0.0f, false, true, 200, 0, 0},
    };
    // Beside the worked case: 0.5 damage pays 60 with a cut of 40, a mastered city adds a bonus of
    // 10, and an overweight job pays double, 200.
    for (const auto& c : cases) {
        one_job(economy, 1.0f);
        economy_book_access::companies(records(economy))[0].prestige = c.prestige;
        economy_book_access::trucks(records(economy))[0].prestige = c.truck_prestige;
        economy_book_access::cities(records(economy))[0].master = c.master ? 0 : -1;
        economy_book_access::jobs(records(economy))[0].flags = c.overweight ? job_flag_overweight : 0;
        // Both start at -1, so a case expecting 0 shows the value was written.
        int32_t cut = -1, bonus = -1;
        EXPECT_EQ(economy.book().job_pay(0, 0, 0, c.damage, true, &cut, &bonus), c.pay)
            << c.prestige << " " << c.damage;
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(bonus, c.bonus);
    }
    // Opponents are not paid double.
    EXPECT_EQ(economy.book().job_pay(0, 1, 0, 0.0f, false, nullptr, nullptr), 100);
}

// Prestige and income come from saved files: a finite value far past the whole numbers' range rounds to
// the range's end, and a career holding one still pays a number.
TEST(economy_rounding_test, nearest_stops_at_the_whole_numbers_ends)
{
    // Halves go to the even neighbour (2.5 to 2, -3.5 to -4), values past int32 stop at its ends,
    // and NaN gives 0.
    const struct {
        float value;
        int32_t expected;
    } cases[] = {{2.5f, 2}, {-3.5f, -4}, {1e32f, INT32_MAX}, {-2.3e32f, INT32_MIN}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nearest(c.value), c.expected) << c.value;
}

TEST_F(economy_test, prestige_steps_shrink_above_ten_and_overweight_costs_prestige)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    // Company 0 is given truck 0, so the truck's prestige enters each step.
    economy_book_access::replace_cargos(records(economy), std::vector<cargo_t>(2, cargo_t{}), {});
    economy_book_access::trucks(records(economy)).replace(std::vector<company_truck_t>(1, company_truck_t{}));
    economy_book_access::companies(records(economy))[0].trucks[0] = 0;
    one_job(economy, 1.0f);
    struct {
        float start;
        int32_t truck_prestige;
        bool overweight;
        float after;
    } cases[] = {
        {10.0f, 50, false, 13.0f},  // 2 x (1 + 0.5)
        {50.0f, 0, false, 50.4f},   // 2 / 5
        {50.0f, 50, true, 50.0f},   // 0.2 - 0.4 = -0.2, then nothing of the city term
        {99.9f, 0, false, 100.0f},
    };
    for (const auto& c : cases) {
        economy_book_access::companies(records(economy))[0].prestige = c.start;
        economy_book_access::trucks(records(economy))[0].prestige = c.truck_prestige;
        economy_book_access::jobs(records(economy))[0].flags = c.overweight ? job_flag_overweight : 0;
        // Each case pays job 0 to company 0 at no damage; only the prestige is compared.
        economy.accounts().pay(0, 0, 0, 0.0f, nullptr, nullptr);
        EXPECT_NEAR(economy.book().companies()[0].prestige, c.overweight ? 49.8f : c.after, 1e-4f) << c.start;
    }
    EXPECT_EQ(world.cash, 4);
}

TEST_F(economy_test, a_taken_job_is_marked_until_given_up_or_delivered_and_only_the_spare_then_loses_its_cargo)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    const vec3_t target{1.0f, 2.0f, 3.0f};
    struct {
        int32_t job;  // 1 is the spare
        bool delivered;
        int32_t cargo_after;
    } cases[] = {{0, false, 0}, {0, true, 0}, {1, false, -1}, {1, true, -1}};
    for (const auto& c : cases) {
        // The board is rebuilt each case, so both jobs start untaken and holding cargo 0.
        economy_book_access::replace_jobs(records(economy), {{0, 0, 1, 100000.0f, 0}, {0, 0, 1, 100000.0f, 0}});
        // A target marks the job taken; nullptr gives it up.
        economy.set_player_job(c.job, &target);
        const job_t& job = economy.book().job_board()[static_cast<size_t>(c.job)];
        EXPECT_TRUE(job.flags & job_flag_taken) << c.job;
        if (c.delivered)
            economy.deliver_player_job(c.job, 0.0f);
        else
            economy.set_player_job(c.job, nullptr);
        EXPECT_FALSE(job.flags & job_flag_taken) << c.job << (c.delivered ? " delivered" : " given up");
        // Job 0 keeps its cargo either way, while the spare is freed to -1.
        EXPECT_EQ(job.cargo, c.cargo_after) << c.job << (c.delivered ? " delivered" : " given up");
    }
}

TEST_F(economy_test, the_week_settles_wages_maintenance_and_loans)
{
    economy_ctrl_e economy;
    load(economy);
    // A loan of 15 and a haul score of 1000 feed the week's wage and repayment; the first truck
    // slot holds truck 0 for maintenance.
    economy_book_access::companies(records(economy))[0].money = 10000;
    economy_book_access::companies(records(economy))[0].loan = 15;
    economy_book_access::companies(records(economy))[0].haul_score_second = 1000;
    economy_book_access::companies(records(economy))[0].trucks[0] = 0;
    economy_book_access::drivers(records(economy))[0].salary = 700;
    economy_book_access::drivers(records(economy))[0].week_income = 500;
    economy_book_access::companies(records(economy))[1].loan = 9;
    // The week's end clears an active special offer.
    economy_book_access::offer(economy.jobs()).active = 1;
    economy.weekly_report();
    // 700 + 0.3 x 1000 = 1000; maintenance 40 x 9 + 100 = 460.
    EXPECT_EQ(economy.book().companies()[0].week_costs, 1460);
    EXPECT_EQ(economy.book().companies()[0].week_driver_income, 500);
    // A loan of 15 repays 1, leaving 14, and the money falls by the 1460 of costs and that 1.
    EXPECT_EQ(economy.book().companies()[0].week_loan_repayment, 1);
    EXPECT_EQ(economy.book().companies()[0].loan, 14);
    EXPECT_EQ(economy.book().companies()[0].money, 10000 - 1460 - 1);
    // A loan below 10 is never repaid.
    EXPECT_EQ(economy.book().companies()[1].loan, 9);
    // The week advances to 1 and each driver's week income is reset.
    EXPECT_EQ(economy.book().career().week, 1);
    EXPECT_EQ(economy.book().drivers()[0].week_income, 0);
    EXPECT_EQ(economy.jobs().offer().active, 0);
    // The week report opens as the first page.
    EXPECT_EQ(world.pages.front(), "@@ui_week_report@@");
}

TEST_F(economy_test, a_loan_taken_or_repaid_moves_the_money_with_it_and_leaves_the_other_companies_alone)
{
    economy_ctrl_e economy;
    load(economy);
    economy_book_access::companies(records(economy))[0].money = 5000;
    economy_book_access::companies(records(economy))[1].loan = 7;
    // Taking 20000 adds it to both loan and money: 5000 + 20000 = 25000; repaying 15000 then
    // leaves 5000 and 10000, and the last 5000 clears the loan.
    economy.accounts().take_loan(20000);
    EXPECT_EQ(economy.book().companies()[0].loan, 20000);
    EXPECT_EQ(economy.book().companies()[0].money, 25000);
    economy.accounts().repay_loan(15000);
    EXPECT_EQ(economy.book().companies()[0].loan, 5000);
    EXPECT_EQ(economy.book().companies()[0].money, 10000);
    economy.accounts().repay_loan(5000);
    EXPECT_EQ(economy.book().companies()[0].loan, 0);
    EXPECT_EQ(economy.book().companies()[0].money, 5000);
    EXPECT_EQ(economy.book().companies()[1].loan, 7);
}

TEST_F(economy_test, a_preference_is_toggled_only_for_a_driver_of_the_records_and_an_index_that_fits)
{
    economy_ctrl_e economy;
    load(economy);
    const auto drivers = static_cast<int32_t>(economy.book().drivers().size());
    ASSERT_GT(drivers, 0);
    const driver_t& first = economy.book().drivers()[0];
    const std::vector<int8_t> cities_before(first.pref_cities, first.pref_cities + 3);
    const std::vector<int8_t> cargos_before(first.pref_cargos, first.pref_cargos + 3);
    const struct {
        int32_t driver;
        int32_t value;
    } refused[] = {{-1, 1}, {drivers, 1}, {0, -1}, {0, 128}};
    for (const auto& c : refused) {
        EXPECT_FALSE(economy.computer_drivers().toggle_preferred_city(c.driver, c.value)) << c.driver << " " << c.value;
        EXPECT_FALSE(economy.computer_drivers().toggle_preferred_cargo(c.driver, c.value))
            << c.driver << " " << c.value;
    }
    // Refused toggles leave both preference lists as they were.
    EXPECT_EQ(std::vector<int8_t>(first.pref_cities, first.pref_cities + 3), cities_before);
    EXPECT_EQ(std::vector<int8_t>(first.pref_cargos, first.pref_cargos + 3), cargos_before);

    // A new value goes in first and pushes the others back, dropping the third.
    ASSERT_TRUE(economy.computer_drivers().toggle_preferred_cargo(0, 127));
    EXPECT_EQ(std::vector<int8_t>(first.pref_cargos, first.pref_cargos + 3),
              (std::vector<int8_t>{127, cargos_before[0], cargos_before[1]}));
    EXPECT_EQ(std::vector<int8_t>(first.pref_cities, first.pref_cities + 3), cities_before) << "cities untouched";
    // The same value toggled again is taken out; the others move up and the freed last slot
    // becomes -1.
    ASSERT_TRUE(economy.computer_drivers().toggle_preferred_cargo(0, 127));
    EXPECT_EQ(std::vector<int8_t>(first.pref_cargos, first.pref_cargos + 3),
              (std::vector<int8_t>{cargos_before[0], cargos_before[1], -1}))
        << "taken out again, the others move up";
}

TEST_F(economy_test, game_over_is_set_once_and_cheats_mark_the_game)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    // Company 2's 6000 meets the money goal of 5000; the clock update then sets the game-over
    // reason but no outcome.
    economy_book_access::career(economy).goal_kind = goal_money;
    economy_book_access::career(economy).goal_target = 5000;
    economy_book_access::companies(records(economy))[2].money = 6000;
    economy.accounts().update_clock(30000.0f);
    EXPECT_EQ(economy.book().career().game_over_reason, 3);
    EXPECT_EQ(economy.book().career().outcome, -1);
    // Showing the game over opens one window and still sets no outcome.
    economy.accounts().show_game_over(false);
    EXPECT_EQ(economy.book().career().outcome, -1);
    EXPECT_EQ(world.game_over_windows, std::vector<bool>{true});
    // Cheat 5 changes nothing and leaves the game unmarked; cheat 3 sets the player's money to
    // 100000 and marks it.
    economy.cheat(5);
    EXPECT_EQ(economy.book().career().cheated, 0);
    economy.cheat(3);
    EXPECT_EQ(economy.book().companies()[0].money, 100000);
    EXPECT_EQ(economy.book().career().cheated, 1);
}

TEST_F(economy_test, cheats_1_to_4_open_drivers_and_dealers_and_raise_money_and_prestige)
{
    economy_ctrl_e economy;
    load(economy);
    // Cheat 1 clears driver_unknown_bit(0) on each driver, cheat 2 sets bit 1 on each dealer and
    // cheat 4 sets prestige to 100, each logging its message once.
    economy.cheat(1);
    for (const driver_t& driver : economy.book().drivers())
        EXPECT_EQ(driver.flags & driver_unknown_bit(0), 0u);
    economy.cheat(2);
    for (const dealer_t& dealer : economy.book().fleet().dealers())
        EXPECT_EQ(dealer.flags & 1u, 1u);
    economy.cheat(4);
    EXPECT_EQ(economy.book().companies()[0].prestige, 100.0f);
    for (const char* message : {"\\yAccess to all free drivers was granted.",
                                "\\yAccess to all truck dealers was granted.", "\\yYour prestige was set to max."})
        EXPECT_EQ(engine_log_matching(message).size(), 1u) << message;
    EXPECT_EQ(economy.book().career().cheated, 1);
}

TEST_F(economy_test, pending_instructions_hold_the_economy_until_they_are_shown)
{
    economy_ctrl_e economy;
    load(economy);
    // Instructions held for 1 second with frames of 0.6 s: the first frame leaves 0.4, and the
    // second uses the rest, stopping at 0.
    economy.accounts().delay_instructions(1.0f);
    std::snprintf(economy_book_access::career(economy).instructions, sizeof records(economy).career().instructions,
                  "go north");
    // A cheated game adds the cheat notice after the instructions.
    economy_book_access::career(economy).cheated = 1;
    world.dt = 0.6f;
    world.clock = 10.0f;
    economy.open_main_hud(1);
    // Cleared after the HUD opens, so only the handler's writes are counted.
    world.hud.clear();
    economy.handler();
    EXPECT_TRUE(world.pages.empty());
    // The HUD's clock is written from its first frame on, instructions pending or not.
    ASSERT_EQ(world.hud.size(), 1u);
    EXPECT_EQ(world.hud[0].rfind("100:", 0), 0u) << world.hud[0];
    // The computer drivers do not step while instructions are pending, nor on the frame that shows
    // them.
    EXPECT_EQ(economy.computer_drivers().last_stepped(), 0);
    economy.handler();
    EXPECT_EQ(world.pages, (std::vector<std::string>{"go north", "@@ui_game_cheated@@"}));
    EXPECT_EQ(economy.computer_drivers().last_stepped(), 0);
    EXPECT_EQ(economy.accounts().instruction_delay(), 0.0f);
    economy.handler();
    // The third frame steps them.
    EXPECT_NE(economy.computer_drivers().last_stepped(), 0);
}

TEST_F(economy_test, the_section_reads_back_and_version_13_keeps_the_fresh_offer)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    economy_book_access::career(economy).week = 3;
    economy_book_access::offer(economy.jobs()).countdown = 123.0f;
    std::snprintf(economy_book_access::offer(economy.jobs()).text, sizeof economy.jobs().offer().text, "offer");
    mbio_t out;
    out.open_grow();
    ASSERT_TRUE(economy_write_section(economy, out));
    // Terms follow the loaded book: 18 bytes of magic and four companies of 144, then each list as
    // a 4-byte count and its records: 5 drivers, 3 cargos counting the spare, 1 special cargo, 3
    // traders, 1 dealer, 5 trucks and the jobs with their spare, then the remaining rows and the
    // offer's 2065 bytes.
    const size_t expected = 18 + 576 + 4 + 5 * 168 + 4 + 3 * 108 + 4 + 3 * 92 + 4 + 92 + 4 + 3 * 376 + 4 + 36 + 4 +
                            5 * 2104 + 4 + static_cast<size_t>(economy.book().job_board().count() + 1) * 20 + 4 + 16 +
                            4 * 6 + 256 + 4 + 1 + 4 + 4 + 4 + 2048;
    EXPECT_EQ(out.size(), expected);

    economy_ctrl_e copy;
    copy.set_world(&world);
    std::string error;
    // Checked only (as a save game's whole-file check does), the section is read through and nothing changes.
    mbio_t checked(out.data(), out.size());
    ASSERT_TRUE(economy_read_section(copy, checked, 14, error, false)) << error;
    EXPECT_EQ(checked.remaining(), 0u);
    // A checked read leaves the copy's week at a new controller's value.
    EXPECT_NE(copy.book().career().week, 3);
    mbio_t in(out.data(), out.size());
    ASSERT_TRUE(economy_read_section(copy, in, 14, error)) << error;
    EXPECT_EQ(in.remaining(), 0u);
    // Loading rebuilds the dealer's stock from the loaded records.
    EXPECT_EQ(copy.book().fleet().dealer_stock().size(), 2u) << "the loaded dealer has his two trucks to sell";
    mbio_t again;
    again.open_grow();
    // Writing the loaded copy must give back the very bytes it was read from.
    economy_write_section(copy, again);
    EXPECT_EQ(std::vector<uint8_t>(again.data(), again.data() + again.size()),
              std::vector<uint8_t>(out.data(), out.data() + out.size()));

    economy_ctrl_e old;
    old.set_world(&world);
    const float fresh = old.jobs().offer().countdown;
    // Cutting the offer's 2065 bytes gives a version 13 section, which still carries week 3 while
    // the offer keeps the new controller's countdown.
    mbio_t v13(out.data(), out.size() - (4 + 1 + 4 + 4 + 4 + 2048));
    ASSERT_TRUE(economy_read_section(old, v13, 13, error)) << error;
    EXPECT_EQ(old.jobs().offer().countdown, fresh);
    EXPECT_EQ(old.book().career().week, 3);
}

TEST_F(economy_test, a_save_file_ends_with_the_trailer_of_week_and_clock_and_reads_back)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    economy_book_access::career(economy).week = 7;
    // A step time the load must replace.
    economy_book_access::companies(records(economy))[1].last_step_time = 12345.0;
    world.clock = 90061.0f;
    std::filesystem::create_directories(home_ / "saves");
    economy_save_owners_t save(economy);
    save_game_owners_t& owners = save.owners;
    ASSERT_TRUE(save_game_write(owners, "/saves/career.sav"));
    int32_t week = 0;
    float clock = 0.0f;
    // The time stamp is read from the file alone, without loading its sections.
    ASSERT_TRUE(save_game_read_timestamp("/saves/career.sav", &week, &clock));
    EXPECT_EQ(week, 7);
    EXPECT_EQ(clock, 90061.0f);

    // The loaded game's world clock starts again: the companies' step times start with it.
    world.now = 7.0;
    economy_ctrl_e copy;
    copy.set_world(&world);
    save.use(copy);
    ASSERT_TRUE(save_game_read(owners, "/saves/career.sav"));
    EXPECT_EQ(copy.book().career().week, 7);
    EXPECT_EQ(copy.book().job_board().count(), economy.book().job_board().count());
    EXPECT_EQ(copy.book().drivers().size(), economy.book().drivers().size());
    // Company step times restart at world.now, 7.0 here, instead of the saved 12345.
    EXPECT_EQ(copy.book().companies()[1].last_step_time, 7.0);
}

TEST_F(economy_test, a_truck_saved_fallen_out_of_the_world_is_written_within_it_and_the_save_loads)
{
    economy_ctrl_e economy;
    load(economy);
    // Each axis is out of the world: NaN, a finite value past the limit below and one far past it
    // above, with a zero quaternion and negative fuel.
    world.state.position = {std::nanf(""), -7.2e7f, 3e30f};
    world.state.orientation = quat_t{0.0f, 0.0f, 0.0f, 0.0f};
    world.state.fuel = -5.0f;
    std::filesystem::create_directories(home_ / "saves");
    economy_save_owners_t save(economy);
    save_game_owners_t& owners = save.owners;
    ASSERT_TRUE(save_game_write(owners, "/saves/fallen.sav"));

    world.state = player_truck_state_t{};
    economy_ctrl_e copy;
    copy.set_world(&world);
    save.use(copy);
    ASSERT_TRUE(save_game_read(owners, "/saves/fallen.sav"));
    // NaN becomes 0 and the others stop at the limit on their own side; the zero quaternion
    // becomes the identity (w of 1) and fuel rises to 0.
    EXPECT_EQ(world.state.position.x, 0.0f);
    EXPECT_EQ(world.state.position.y, -world_coordinate_limit);
    EXPECT_EQ(world.state.position.z, world_coordinate_limit);
    EXPECT_EQ(world.state.orientation.w, 1.0f);
    EXPECT_EQ(world.state.fuel, 0.0f);
}

TEST_F(economy_test, a_game_saved_while_towing_loads_with_the_jobs_trailer_its_damage_and_the_trucks)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    ASSERT_GT(economy.book().job_board().count(), 0);
    const int32_t job = 0;
    const vec3_t target{1.0f, 2.0f, 3.0f};
    // The player takes job 0 so that the saved trailer belongs to it.
    economy.set_player_job(job, &target);
    world.state.has_trailer = true;
    world.state.trailer_position = {100.0f, 0.0f, 900.0f};
    world.state.trailer_orientation = quat_t{0.0f, 0.70710677f, 0.0f, 0.70710677f};
    world.state.trailer_damage = 0.25f;
    std::filesystem::create_directories(home_ / "saves");
    economy_save_owners_t save(economy);
    save_game_owners_t& owners = save.owners;
    ASSERT_TRUE(save_game_write(owners, "/saves/towing.sav"));

    world.truck_damage = 0.3f;
    world.hud.clear();
    economy_ctrl_e copy;
    copy.set_world(&world);
    save.use(copy);
    ASSERT_TRUE(save_game_read(owners, "/saves/towing.sav"));
    // The job's trailer stands where it was towed, with the job's cargo and the saved damage.
    ASSERT_EQ(world.towed.size(), 1u);
    const trailer_order_t& towed = world.towed[0];
    const cargo_t& cargo = copy.book().cargos()[static_cast<size_t>(copy.book().job_board()[job].cargo)];
    EXPECT_STREQ(towed.make, cargo.trailer);
    EXPECT_EQ(towed.variant, cargo.variant);
    EXPECT_EQ(towed.job, job);
    // A dock of -1: the trailer stands free, where it was towed.
    EXPECT_EQ(towed.dock, -1);
    EXPECT_EQ(towed.position.z, 900.0f);
    EXPECT_FLOAT_EQ(towed.orientation.y, 0.70710677f);  // normalised on load
    EXPECT_EQ(world.towed_damage[0], 0.25f);
    EXPECT_EQ(copy.jobs().player_job().job, job);
    // The truck is the company's, and the condition gauge shows the truck's loaded damage.
    ASSERT_FALSE(world.rebuilds.empty());
    EXPECT_EQ(world.rebuilds.back().rfind("rig ", 0), 0u) << world.rebuilds.back();
    ASSERT_FALSE(world.hud.empty());
    EXPECT_EQ(world.hud.back(), "140:0.700000");

    // A trailer towed without a job (nothing says which trailer it was) is left out; the load goes on.
    world.towed.clear();
    // Giving up the job leaves a trailer in the world state with no job to name it.
    economy.set_player_job(job, nullptr);
    owners.sections[save_section_economy] = &economy;
    owners.timestamp = &economy;
    ASSERT_TRUE(save_game_write(owners, "/saves/towing.sav"));
    economy_ctrl_e odd;
    odd.set_world(&world);
    owners.sections[save_section_economy] = &odd;
    owners.timestamp = &odd;
    ASSERT_TRUE(save_game_read(owners, "/saves/towing.sav"));
    EXPECT_TRUE(world.towed.empty());
    // The skipped trailer is logged once and the read still succeeds.
    EXPECT_EQ(engine_log_matching("belongs to no job with a cargo (job -1)").size(), 1u);
}

TEST_F(economy_test, a_section_with_bad_counts_texts_or_indices_is_refused_and_changes_nothing)
{
    economy_ctrl_e economy;
    load(economy);
    economy.jobs().generate_jobs();
    mbio_t out;
    out.open_grow();
    economy_write_section(economy, out);
    const std::vector<uint8_t> good(out.data(), out.data() + out.size());
    // The drivers' list begins after the magic and the four companies.
    const size_t drivers_at = 18 + 576;
    struct {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"magic", 0, 'x'},
        {"huge driver count", drivers_at + 3, 0x7F},
        {"driver of company 9", drivers_at + 4 + 72, 9},
        {"player truck past the trucks", 18, 0x40},
    };
    for (const auto& c : cases) {
        auto bad = good;
        // The cases spoil the magic's first byte, put 0x7F in the driver count's fourth byte, set
        // byte 72 of the first driver to company 9, and set the first byte after the magic past
        // the trucks.
        bad[c.at] = c.value;
        economy_ctrl_e target;
        target.set_world(&world);
        mbio_t in(bad.data(), bad.size());
        std::string error;
        EXPECT_FALSE(economy_read_section(target, in, 14, error)) << c.what;
        // Each refused section leaves the target's book empty.
        EXPECT_TRUE(target.book().drivers().empty()) << c.what;
    }
}

TEST_F(economy_test, a_time_limit_of_90061_seconds_shows_one_day_one_hour_one_minute)
{
    // 90061 s = 86400 + 3600 + 61: one day, one hour and one minute, the leftover second not
    // shown.
    char text[64];
    format_game_time(90061.0f, text, sizeof text, 0xFFFFFFFFu);
    EXPECT_STREQ(text, "1 @@ui_day@@   01 : 01");
}

TEST_F(economy_test, a_seeded_career_of_ten_weeks_ends_on_a_fixed_hash)
{
    economy_ctrl_e economy;
    load(economy);
    // Each trader has a dock; the drivers' legs run along the routes between them.
    const std::vector<uint8_t> routes = three_dock_routes();
    std::string error;
    route_table_t table;
    ASSERT_TRUE(table.parse(routes.data(), routes.size(), error)) << error;
    economy_book_access::trade_map(economy).set_routes(std::move(table));
    for (int32_t t = 0; t < 3; ++t)
        economy_book_access::traders(records(economy))[static_cast<size_t>(t)].dock = t;
    economy.jobs().generate_jobs();
    // Computer drivers take their jobs from the board just generated.
    economy.computer_drivers().init_jobs();
    economy.computer_drivers().company_ai().set_level(2);
    // Opponents 1 to 3 each get money, prestige 50, truck c in their first slot and driver c
    // hired.
    for (int c = 1; c < economy_company_count; ++c) {
        economy_book_access::companies(records(economy))[c].money = 300000;
        economy_book_access::companies(records(economy))[c].prestige = 50.0f;
        economy_book_access::companies(records(economy))[c].trucks[0] = c;
        economy_book_access::drivers(records(economy))[static_cast<size_t>(c)].company = static_cast<int8_t>(c);
    }
    // Ten game weeks at 80 game seconds per real second, one frame a second.
    const int frames_per_week = 604800 / 80;
    for (int week = 0; week < 10; ++week) {
        for (int frame = 0; frame < frames_per_week; ++frame) {
            world.now += 1.0;
            world.dt = 1.0f;
            // The clock starts at 28800 and gains 80 each frame; frame 7200 reaches 604800 and
            // wraps to 0.
            world.clock = 28800.0f + static_cast<float>(frame) * 80.0f;
            if (world.clock >= 604800.0f)
                world.clock -= 604800.0f;
            economy.handler();
        }
        // One weekly report closes each simulated week.
        economy.weekly_report();
    }
    mbio_t out;
    out.open_grow();
    economy_write_section(economy, out);
    // A byte-wise xor-and-multiply hash over the whole written section; any change to the
    // simulation or to the section's layout changes it.
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < out.size(); ++i)
        hash = (hash ^ out.data()[i]) * 1099511628211ull;
    EXPECT_EQ(economy.book().career().week, 10);
    // Between them the opponents must have delivered at least once.
    EXPECT_GT(economy.book().companies()[1].deliveries + economy.book().companies()[2].deliveries +
                  economy.book().companies()[3].deliveries,
              0);
    EXPECT_GT(world.driver_trucks, 0);
    EXPECT_EQ(hash, 2021140121715811414ull);
}

namespace {

TEST_F(economy_test, the_target_marker_stands_lit_at_the_players_destination_only_while_he_has_a_job)
{
    economy_ctrl_e economy;
    economy.set_world(&world);
    // No model files are written yet, so no marker model loads.
    economy.jobs().load_target_marker();
    EXPECT_EQ(economy.jobs().target_marker().model(), nullptr) << "a missing marker model leaves no marker";
    economy_book_access::player_job(economy.jobs()) = {0, {100.0f, 0.0f, 200.0f}};
    economy.draw();
    // Without a model nothing is drawn, even with a job.
    EXPECT_TRUE(psm_draw_records().empty());

    write_data_file("models/free_items/target/target.psm",
                    "psm 1\npart ring { positions { 0 0 0 1 0 0 0 0 1 } indices { 0 1 2 } }\n"
                    "part arrow { positions { 0 5 0 1 6 0 0 6 1 } indices { 0 1 2 } }\n");
    write_data_file("models/free_items/target/target.psa", "psa 1\nframes 2\nlength 1.0\n");
    write_data_file("models/free_items/target/target.shd", "texture 4 4\n");
    economy.jobs().load_target_marker();
    ASSERT_NE(economy.jobs().target_marker().model(), nullptr);
    // The loaded model is registered once as lit.
    EXPECT_EQ(world.lit_models, std::vector<psm_t*>{economy.jobs().target_marker().model()});
    economy_book_access::player_job(economy.jobs()) = {-1, {}};
    economy.draw();
    EXPECT_TRUE(psm_draw_records().empty()) << "no job, no marker";
    economy_book_access::player_job(economy.jobs()) = {0, {100.0f, 0.0f, 200.0f}};
    economy.draw();
    // One draw record for each of the model's two parts.
    ASSERT_EQ(psm_draw_records().size(), 2u);
    for (const psm_draw_record_t& record : psm_draw_records())
        EXPECT_EQ(record.shader_path, "/models/free_items/target/target.shd") << record.part_name;
    EXPECT_EQ(gfx_world_matrix()[3], 0.0f) << "the marker's place is popped after it is drawn";
}

}  // namespace

TEST_F(economy_test, the_cb_card_shows_the_drivers_portrait_and_who_employs_him_and_the_player_speaks_as_his_company)
{
    // imgs holds two shader names split by '|'; the card shows the first.
    write_data_file("defs/drivers/ann.def", "driver {\n name = Ann\n imgs = \"face_ann.shd|face_ann_small.shd\"\n}\n");
    economy_ctrl_e economy;
    load(economy);
    std::snprintf(economy_book_access::companies(records(economy))[1].name,
                  sizeof economy_book_access::companies(records(economy))[1].name, "Opponent 2");
    // Company 1 owns truck 1, whose driver is driver 1; driver 2 is hired by company 1 without a
    // truck.
    economy_book_access::companies(records(economy))[1].trucks[0] = 1;
    economy_book_access::trucks(records(economy))[1].owner = 1;
    economy_book_access::drivers(records(economy))[1].company = 1;
    economy_book_access::drivers(records(economy))[2].company = 1;
    struct card_case_t {
        int32_t driver;
        const char* image;
        const char* employer;
    };
    // Driver 0 belongs to no company and shows as independent; driver 1, driving the company's
    // truck, shows its name alone; driver 2 shows as hired by it.
    for (const card_case_t& c : {card_case_t{0, "face_ann.shd", "@@ui_independent@@"}, card_case_t{1, "", "Opponent 2"},
                                 card_case_t{2, "", "@@ui_hired_by@@<br>Opponent 2"}}) {
        // The image starts as "?", so an empty expected image shows it was written.
        char image[64] = "?", name[64] = "", employer[64] = "";
        ASSERT_TRUE(economy.driver_card(c.driver, image, name, employer, 64));
        EXPECT_STREQ(image, c.image) << "driver " << c.driver;
        EXPECT_STREQ(employer, c.employer) << "driver " << c.driver;
    }

    std::snprintf(economy_book_access::companies(records(economy))[0].name,
                  sizeof economy_book_access::companies(records(economy))[0].name, "Rosa");
    economy_book_access::drivers(records(economy))[3].flags |= driver_is_player;
    economy_book_access::drivers(records(economy))[3].voice = 2;
    char speaker[32] = "";
    int32_t voice = -1;
    // -1 asks for the player: the company's name and the voice of the driver marked as the player.
    ASSERT_TRUE(economy.cb_speaker(-1, speaker, 32, voice));
    EXPECT_STREQ(speaker, "Rosa");
    EXPECT_EQ(voice, 2);
}
