/*
 * Exercises the truck shop against a small economy built from the definition files that
 * write_definitions lays down: purchases with trade-in and loan offers, sales, parts, paint,
 * hiring and swapping drivers, and the shop's display lines. SetUp makes driver 0 the player, who
 * drives a new rig from truck record 0 in slot 0 of company 0, with 50000 money and prestige 20.
 * Tests change the records directly through economy_book_access, then call the shop and read the
 * results back through economy.book() and shop.slot_record. A company slot holds a truck-record
 * index or -1 when empty, and own() keeps each driver's record index equal to the driver's own
 * index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/format.h"
#include "../game/economy/economy_fixture.h"
#include "game/economy/economy_defs.h"
#include "screens/notebook/shop_lines.h"
#include "game/economy/truck_shop.h"
#include "game/economy/economy_truck_figures.h"

// The truck shop's business with the economy: truck purchases with trade-in and loans, sales, parts,
// paint, and drivers hired and swapped.

namespace {

// Fixture shared by every shop test; shop_lines_test derives from it, so the display-line tests
// see the same economy and player truck.
class truck_shop_test : public economy_test {
protected:
    void SetUp() override
    {
        economy_test::SetUp();
        load(economy);
        // Later code indexes drivers 0 to 4 directly, so the five driver definitions must all have
        // been loaded.
        ASSERT_EQ(economy.book().drivers().size(), 5u);
        // Driver 0 is the player; the shop refuses to sell, rehire or swap out the truck he drives
        // in slot 0.
        economy_book_access::drivers(records(economy))[0].flags |= driver_is_player;
        // Clears the bit on every driver so all of them start available; one test sets it again on
        // eve to hide her from pending_driver.
        for (driver_t& driver : economy_book_access::drivers(records(economy)))
            driver.flags &= ~driver_unknown_bit(0);
        economy_book_access::drivers(records(economy))[0].company = 0;
        // Slot 0 points at truck record 0, which the next lines make a new rig owned by driver 0,
        // so slot_value(0) comes out at the rig's 10000.
        economy_book_access::companies(records(economy))[0].trucks[0] = 0;
        economy_book_access::trucks(records(economy))[0] = build("rig");
        economy_book_access::trucks(records(economy))[0].owner = 0;
        economy_book_access::companies(records(economy))[0].money = 50000;
        // Prestige 20 reaches the four drivers defined at 20 but not eve at 90, and sets the
        // credit limit of 200000 that the loan test works against.
        economy_book_access::companies(records(economy))[0].prestige = 20.0f;
    }

    // The shop's economy: one city, five drivers and two makes.
    void write_definitions() override
    {
        // The only city, so Alder is city index 0; the hire test expects that index in a driver's
        // preferred cities.
        write_data_file("defs/cities/alder.def", "city {\n name = Alder\n}\n");
        // Drivers in file order: ann (the player), bob, cid, dan, eve; eve needs prestige 90.
        for (const char* driver : {"ann", "bob", "cid", "dan"})
            write_data_file(std::string("defs/drivers/") + driver + ".def",
                            "driver {\n salary_min = 500\n salary_max = 900\n prestige = 20\n pref_city = alder\n}\n");
        // eve is defined last, so she is driver index 4, and her prestige of 90 keeps her out of
        // reach until the company's prestige is raised.
        write_data_file("defs/drivers/eve.def", "driver {\n salary_min = 700\n salary_max = 700\n prestige = 90\n}\n");
        // A make worth exactly 10000 and one worth 8000, both with plain parts only.
        write_data_file(
            "makes/truck/rig/description.def",
            "truck {\n name = Rig\n price = 10000\n access0 = cab\n access1 = motor\n access2 = paint\n}\n");
        // The rig's access0 to access2 are its standard parts; the motor's place is index 1, where
        // a bought turbo is later expected.
        write_data_file("makes/truck/van/description.def", "truck {\n name = Van\n price = 8000\n access0 = cab\n}\n");
        // Both makes share a cabin with shop_type none, which the shop-type mapping puts in no
        // part group.
        for (const char* make : {"rig", "van"})
            write_data_file(std::string("makes/truck/") + make + "/acc/cab/!desc.def",
                            "accessory {\n type = cabin\n shop_type = none\n}\n");
        // Motor and turbo share the type engine, so buying one takes the other's place instead of
        // a free place.
        write_data_file(
            "makes/truck/rig/acc/motor/!desc.def",
            "accessory {\n type = engine\n shop_type = engine\n name = Motor\n power = 50\n price = 900\n}\n");
        write_data_file(
            "makes/truck/rig/acc/turbo/!desc.def",
            "accessory {\n type = engine\n shop_type = engine\n name = Turbo\n power = 80\n maint = 5\n}\n");
        // A horn is not a standard part, so buying it needs a free accessory place; its prestige
        // of 10 shows on the truck after purchase.
        write_data_file(
            "makes/truck/rig/acc/horn/!desc.def",
            "accessory {\n type = horn\n shop_type = extras\n name = Horn\n prestige = 10\n price = 250\n}\n");
        // Plain paint is standard on the rig; flames shares the type paint, so the two replace
        // each other.
        write_data_file("makes/truck/rig/acc/paint/!desc.def", "accessory {\n type = paint\n shop_type = none\n}\n");
        write_data_file("makes/truck/rig/acc/flames/!desc.def",
                        "accessory {\n type = paint\n shop_type = paint\n name = Flames\n prestige = 5\n}\n");
    }

    // A new truck of `make` with its standard parts, owned by `driver`.
    static company_truck_t build(const char* make, const int32_t driver = -1)
    {
        // Value-initialised so every accessory place and unset field starts empty or zero before
        // the standard parts go in.
        company_truck_t truck{};
        // snprintf cuts an over-long make to the buffer and always ends it with a terminator.
        std::snprintf(truck.make, sizeof truck.make, "%s", make);
        truck_standard_accessories(truck);
        // A fresh truck at full condition; the values the tests expect from slot_value and
        // sell_truck assume it.
        truck.condition = 1.0f;
        truck.owner = driver;
        return truck;
    }

    // Puts driver `driver`'s truck, a new `make`, into slot `slot` of the player's company.
    void own(const int32_t slot, const int32_t driver, const char* make = "rig")
    {
        // Record index equals driver index here, so this overwrites whatever record driver
        // `driver` had before.
        company_truck_t& truck = economy_book_access::trucks(records(economy))[static_cast<size_t>(driver)];
        truck = build(make, driver);
        economy_book_access::drivers(records(economy))[static_cast<size_t>(driver)].company = 0;
        // The slot now holds the record index, which is also the driver's index.
        economy_book_access::companies(records(economy))[0].trucks[slot] = driver;
    }

    bool has_part(const int32_t slot, const char* name)
    {
        // Dereferenced without a check, so callers pass only slots that hold a truck.
        const company_truck_t* truck = shop.slot_record(slot);
        // strncmp is bounded by the place's size because a name filling the whole place need not
        // end in a terminator.
        for (const auto& place : truck->accessories)
            if (std::strncmp(place, name, sizeof place) == 0)
                return true;
        return false;
    }

    economy_ctrl_e economy;
    // Declared after economy, so it is bound only once economy has been constructed.
    truck_shop_t& shop = economy.truck_shop();
};

TEST_F(truck_shop_test, a_purchase_costs_the_price_less_the_trade_in_and_goes_through_at_exactly_the_money)
{
    // An empty slot: the whole price, and money equal to the cost is enough.
    economy_book_access::companies(records(economy))[0].money = 8000;
    // ann is already the player's, so the first free driver with reachable prestige is bob at
    // index 1.
    const int32_t driver = shop.pending_driver(1);
    ASSERT_EQ(driver, 1);  // the first free driver the company's prestige reaches
    const auto bought = shop.buy_truck(1, build("van", driver), -1);
    EXPECT_EQ(bought.outcome, truck_shop_t::purchase_outcome_t::bought);
    EXPECT_EQ(bought.cost, 8000);
    // 8000 - 8000 leaves 0: money exactly equal to the cost is enough.
    EXPECT_EQ(economy.book().companies()[0].money, 0);
    // The slot ends up holding the truck-record index that the hired driver points to.
    EXPECT_EQ(economy.book().companies()[0].trucks[1], economy.book().drivers()[1].truck);
    EXPECT_EQ(economy.book().drivers()[1].company, 0);
    EXPECT_STREQ(shop.slot_record(1)->make, "van");
    EXPECT_EQ(shop.slot_record(1)->owner, 1);
    // The stored rating must match one recomputed from the drivers and the truck as it now stands.
    EXPECT_FLOAT_EQ(shop.slot_record(1)->rating, truck_rating(economy.book().drivers(), *shop.slot_record(1)));

    // Replacing a truck worth 10000 by an offer of 8000: 8000 - 8500, the player gets 500.
    economy_book_access::companies(records(economy))[0].money = 0;
    // The trade-in for this 10000 truck is 8500, the same amount sell_truck pays for a new rig.
    ASSERT_EQ(shop.slot_value(0), 10000);
    const auto replaced = shop.buy_truck(0, build("van", shop.pending_driver(0)), -1);
    EXPECT_EQ(replaced.outcome, truck_shop_t::purchase_outcome_t::bought);
    EXPECT_EQ(replaced.cost, -500);
    EXPECT_EQ(economy.book().companies()[0].money, 500);
    // The player keeps both slot 0 and record 0; only the record's contents are replaced.
    EXPECT_EQ(economy.book().companies()[0].trucks[0], 0);
    EXPECT_EQ(economy.book().drivers()[0].company, 0);
}

TEST_F(truck_shop_test, a_shortfall_is_offered_the_next_loan_step_within_the_ceiling_and_the_credit_limit)
{
    // Prestige 20: a credit limit of 200000; near it only what is left of it is offered.
    struct {
        int32_t shortfall;
        int32_t loan;
        int32_t offered;
    } const cases[] = {
        {1, 0, 10000}, {10000, 0, 20000}, {25000, 0, 30000}, {1, 149999, 10000}, {1, 150000, 0}, {50000, 140000, 60000},
    };
    for (const auto& c : cases) {
        // The loan is set before each case, so no case depends on the one before.
        economy_book_access::companies(records(economy))[0].loan = c.loan;
        EXPECT_EQ(shop.loan_offer(c.shortfall), c.offered) << c.shortfall << " short with a loan of " << c.loan;
    }
    economy_book_access::companies(records(economy))[0].prestige = 0.0f;  // a credit limit of 100000
    economy_book_access::companies(records(economy))[0].loan = 95000;
    // 100000 - 95000 leaves 5000: it covers 4000 and is offered whole, but 6000 cannot be covered,
    // so nothing is offered.
    EXPECT_EQ(shop.loan_offer(4000), 5000);
    EXPECT_EQ(shop.loan_offer(6000), 0);

    // A purchase the money does not reach changes nothing but offers the loan; once taken it goes through.
    economy_book_access::companies(records(economy))[0].prestige = 20.0f;
    economy_book_access::companies(records(economy))[0].loan = 0;
    // One short of the van's 8000.
    economy_book_access::companies(records(economy))[0].money = 7999;
    const company_truck_t offer = build("van", shop.pending_driver(1));
    const auto short_of = shop.buy_truck(1, offer, -1);
    EXPECT_EQ(short_of.outcome, truck_shop_t::purchase_outcome_t::loan_offered);
    EXPECT_EQ(short_of.loan, 10000);
    EXPECT_EQ(economy.book().companies()[0].trucks[1], -1);
    EXPECT_EQ(economy.book().companies()[0].money, 7999);
    // Taking the loan adds it to both loan and money: 7999 + 10000 = 17999, from which the 8000
    // van is then paid.
    economy.accounts().take_loan(short_of.loan);
    EXPECT_EQ(economy.book().companies()[0].loan, 10000);
    EXPECT_EQ(shop.buy_truck(1, offer, -1).outcome, truck_shop_t::purchase_outcome_t::bought);
    EXPECT_EQ(economy.book().companies()[0].money, 17999 - 8000);

    // With the loan already at 150000 no step is offered, so the shortfall ends as no_loan.
    economy_book_access::companies(records(economy))[0].loan = 150000;
    economy_book_access::companies(records(economy))[0].money = 0;
    EXPECT_EQ(shop.buy_truck(2, build("van", shop.pending_driver(2)), -1).outcome,
              truck_shop_t::purchase_outcome_t::no_loan);
}

TEST_F(truck_shop_test, a_purchase_without_offer_driver_slot_or_truck_record_changes_nothing)
{
    // Refused in turn: an empty make, no driver, slots 8 and -1, then driver 1 with no truck
    // record; none of them touches money or slot 1.
    company_truck_t no_make = build("van", 1);
    no_make.make[0] = '\0';
    EXPECT_EQ(shop.buy_truck(1, no_make, -1).outcome, truck_shop_t::purchase_outcome_t::refused);
    EXPECT_EQ(shop.buy_truck(1, build("van", -1), -1).outcome, truck_shop_t::purchase_outcome_t::refused);
    EXPECT_EQ(shop.buy_truck(8, build("van", 1), -1).outcome, truck_shop_t::purchase_outcome_t::refused);
    EXPECT_EQ(shop.buy_truck(-1, build("van", 1), -1).outcome, truck_shop_t::purchase_outcome_t::refused);
    economy_book_access::drivers(records(economy))[1].truck = -1;
    EXPECT_EQ(shop.buy_truck(1, build("van", 1), -1).outcome, truck_shop_t::purchase_outcome_t::refused);
    EXPECT_EQ(economy.book().companies()[0].money, 50000);
    EXPECT_EQ(economy.book().companies()[0].trucks[1], -1);

    // No free driver the company's prestige reaches: nobody to buy a truck for.
    for (int32_t d = 1; d < 4; ++d)
        economy_book_access::drivers(records(economy))[static_cast<size_t>(d)].company = 2;
    EXPECT_EQ(shop.pending_driver(1), -1);
    economy_book_access::companies(records(economy))[0].prestige = 90.0f;
    EXPECT_EQ(shop.pending_driver(1), 4);
    // The unknown bit hides eve again even though her prestige is now reached.
    economy_book_access::drivers(records(economy))[4].flags |= driver_unknown_bit(0);
    EXPECT_EQ(shop.pending_driver(1), -1);
}

TEST_F(truck_shop_test, the_fleet_level_rises_at_the_fourth_and_seventh_truck_and_never_falls)
{
    economy_book_access::companies(records(economy))[0].money = 1000000;
    // Grows the book to eight drivers, each a copy of bob with a new empty truck record of its
    // own, so slots 1 to 6 each get a driver.
    std::vector<driver_t> drivers(economy.book().drivers().begin(), economy.book().drivers().end());
    std::vector<company_truck_t> trucks(economy.book().fleet().trucks().begin(), economy.book().fleet().trucks().end());
    while (drivers.size() < 8) {
        drivers.push_back(drivers[1]);
        drivers.back().truck = static_cast<int32_t>(trucks.size());
        trucks.push_back(company_truck_t{});
    }
    economy_book_access::drivers(records(economy)) = std::move(drivers);
    economy_book_access::trucks(records(economy)).replace(std::move(trucks));
    // Starting from the player's one truck: slot 3 makes four trucks and level 1, slot 6 makes
    // seven and level 2.
    const int32_t levels[] = {0, 0, 1, 1, 1, 2};  // after slots 1 to 6 are bought: 2 to 7 trucks
    for (int32_t slot = 1; slot <= 6; ++slot) {
        ASSERT_EQ(shop.buy_truck(slot, build("van", slot), -1).outcome, truck_shop_t::purchase_outcome_t::bought);
        EXPECT_EQ(economy.book().companies()[0].level, levels[slot - 1]) << "after slot " << slot;
    }
    // Selling back down to four trucks leaves the level at 2.
    ASSERT_GT(shop.sell_truck(6), 0);
    ASSERT_GT(shop.sell_truck(5), 0);
    ASSERT_GT(shop.sell_truck(4), 0);
    EXPECT_EQ(economy.book().companies()[0].level, 2);
}

TEST_F(truck_shop_test, a_sale_pays_the_trade_in_and_frees_the_driver_but_the_driven_truck_is_not_for_sale)
{
    // Slot 0 is driven by the player, so selling it returns -1 and changes neither the slot nor
    // the money.
    EXPECT_EQ(shop.sell_truck(0), -1);
    EXPECT_EQ(economy.book().companies()[0].trucks[0], 0);
    EXPECT_EQ(economy.book().companies()[0].money, 50000);
    EXPECT_EQ(shop.sell_truck(3), -1);  // empty

    // Driver 2's new rig goes into slot 3, giving 50000 + 8500 = 58500 after the sale.
    own(3, 2);
    EXPECT_EQ(shop.sell_truck(3), 8500);
    EXPECT_EQ(economy.book().companies()[0].money, 58500);
    EXPECT_EQ(economy.book().companies()[0].trucks[3], -1);
    EXPECT_EQ(economy.book().drivers()[2].company, -1);
    // The sale empties the slot and frees the driver, but the truck record stays with him.
    EXPECT_STREQ(economy.book().fleet().trucks()[2].make, "rig");  // the record stays the driver's
}

TEST_F(truck_shop_test, parts_replace_their_type_refund_in_full_and_need_more_money_than_their_price)
{
    int32_t turbo = 0, motor = 0, horn = 0;
    // The third argument receives the part's price, which the money checks below are built on.
    ASSERT_TRUE(truck_acc_def_stats("rig", "turbo", turbo));
    ASSERT_TRUE(truck_acc_def_stats("rig", "motor", motor));
    ASSERT_TRUE(truck_acc_def_stats("rig", "horn", horn));

    // Money exactly equal to the turbo's price is not enough; one more goes through.
    economy_book_access::companies(records(economy))[0].money = turbo;
    EXPECT_EQ(shop.buy_part(0, "turbo"), truck_shop_t::part_outcome_t::too_dear);
    EXPECT_FALSE(has_part(0, "turbo"));

    // The turbo takes the motor's place (both engines), and the motor's own price comes back.
    economy_book_access::companies(records(economy))[0].money = turbo + 1;
    EXPECT_EQ(shop.buy_part(0, "turbo"), truck_shop_t::part_outcome_t::bought);
    EXPECT_TRUE(has_part(0, "turbo"));
    EXPECT_FALSE(has_part(0, "motor"));
    EXPECT_STREQ(shop.slot_record(0)->accessories[1], "turbo");
    EXPECT_EQ(economy.book().companies()[0].money, 1 + motor);
    EXPECT_FLOAT_EQ(shop.slot_record(0)->rating, truck_rating(economy.book().drivers(), *shop.slot_record(0)));

    // A new type goes into the first free place; with none free nothing is bought.
    economy_book_access::companies(records(economy))[0].money = 100000;
    // Places 3 to the end get filler names; together with cab, turbo and paint in 0 to 2, no place
    // is left free.
    for (int i = 3; i < truck_accessory_count; ++i)
        std::snprintf(economy_book_access::trucks(records(economy))[0].accessories[i], 32, "junk%d", i);
    EXPECT_EQ(shop.buy_part(0, "horn"), truck_shop_t::part_outcome_t::no_place);
    EXPECT_EQ(economy.book().companies()[0].money, 100000);
    // Freeing place 40 alone is enough for the horn to go there.
    economy_book_access::trucks(records(economy))[0].accessories[40][0] = '\0';
    EXPECT_EQ(shop.buy_part(0, "horn"), truck_shop_t::part_outcome_t::bought);
    EXPECT_STREQ(shop.slot_record(0)->accessories[40], "horn");
    EXPECT_EQ(economy.book().companies()[0].money, 100000 - horn);
    EXPECT_EQ(shop.slot_record(0)->prestige, 10);

    // Selling pays the raw "price" key back, not the computed price.
    EXPECT_TRUE(shop.sell_part(0, "HORN"));
    EXPECT_EQ(economy.book().companies()[0].money, 100000 - horn + 250);
    EXPECT_FALSE(has_part(0, "horn"));
    EXPECT_EQ(shop.slot_record(0)->prestige, 0);
    // A part the truck no longer has cannot be sold; an empty slot or an unknown part cannot be
    // bought.
    EXPECT_FALSE(shop.sell_part(0, "horn"));
    EXPECT_EQ(shop.buy_part(5, "horn"), truck_shop_t::part_outcome_t::refused);
    EXPECT_EQ(shop.buy_part(0, "nothing"), truck_shop_t::part_outcome_t::refused);
}

TEST_F(truck_shop_test, a_plain_colour_takes_every_paint_job_off_for_free)
{
    economy_book_access::companies(records(economy))[0].money = 100000;
    // flames takes the plain paint's place, as both are of the paint type.
    ASSERT_EQ(shop.buy_part(0, "flames"), truck_shop_t::part_outcome_t::bought);
    EXPECT_TRUE(has_part(0, "flames"));
    EXPECT_FALSE(has_part(0, "paint"));  // one paint job replaces the other
    const int32_t money = economy.book().companies()[0].money;
    // A plain colour removes flames but keeps every other part, and money stays the same.
    EXPECT_TRUE(shop.apply_paint(0, 0x123456));
    EXPECT_EQ(shop.slot_record(0)->colour, 0x123456u);
    EXPECT_FALSE(has_part(0, "flames"));
    EXPECT_TRUE(has_part(0, "motor"));
    EXPECT_EQ(economy.book().companies()[0].money, money);
    // Slot 4 has no truck, so no colour can be applied.
    EXPECT_FALSE(shop.apply_paint(4, 0x123456));
}

TEST_F(truck_shop_test, a_hired_driver_takes_over_the_truck_and_its_wage_enters_the_week)
{
    own(1, 1);
    economy_book_access::drivers(records(economy))[1].salary = 600;
    economy_book_access::drivers(records(economy))[4].salary = 700;
    // City 7 lets the test see whether the hire overwrites eve's preferred city.
    economy_book_access::drivers(records(economy))[4].pref_cities[0] = 7;
    economy_book_access::companies(records(economy))[0].money = 0;
    // A first report sets the week's costs as a baseline before the hire.
    economy.weekly_report();
    const int32_t costs_before = economy.book().companies()[0].week_costs;

    // Refused: slot 0 is the player's, slot 2 has no truck, and only drivers 0 to 4 exist.
    EXPECT_FALSE(shop.hire(0, 4));  // the player drives slot 0 himself
    EXPECT_FALSE(shop.hire(2, 4));  // no truck
    EXPECT_FALSE(shop.hire(1, 9));  // no such driver
    ASSERT_TRUE(shop.hire(1, 4));
    EXPECT_EQ(economy.book().drivers()[4].company, 0);
    EXPECT_EQ(economy.book().drivers()[1].company, -1);
    // The hire swaps truck records: eve takes record 1 from the slot and bob keeps eve's record 4,
    // with owners swapped to match.
    EXPECT_EQ(economy.book().drivers()[4].truck, 1);
    EXPECT_EQ(economy.book().drivers()[1].truck, 4);
    EXPECT_EQ(economy.book().fleet().trucks()[1].owner, 4);
    EXPECT_EQ(economy.book().fleet().trucks()[4].owner, 1);
    // eve takes the leaving driver's Alder at index 0, and bob's preferred city is cleared to -1.
    EXPECT_EQ(economy.book().drivers()[4].pref_cities[0], 0);  // Alder, the leaving driver's
    EXPECT_EQ(economy.book().drivers()[1].pref_cities[0], -1);
    EXPECT_EQ(economy.book().companies()[0].trucks[1], 1);
    EXPECT_FALSE(shop.hire(1, 4));  // already the company's

    economy.weekly_report();
    // 700 for eve minus bob's 600 leaves a weekly difference of 100.
    EXPECT_EQ(economy.book().companies()[0].week_costs - costs_before, 100);
}

TEST_F(truck_shop_test, swapped_drivers_exchange_their_trucks_but_the_player_keeps_his)
{
    own(1, 1);
    own(2, 2, "van");
    // The two drivers exchange records, while slot 1 still points at record 1, now driven by
    // driver 2.
    ASSERT_TRUE(shop.swap(1, 2));
    EXPECT_EQ(economy.book().drivers()[1].truck, 2);
    EXPECT_EQ(economy.book().drivers()[2].truck, 1);
    EXPECT_EQ(economy.book().fleet().trucks()[2].owner, 1);
    EXPECT_EQ(economy.book().fleet().trucks()[1].owner, 2);
    EXPECT_EQ(economy.book().companies()[0].trucks[1], 1);
    // The player's slot 0, a slot of -1 and slot 3 with no truck are all refused.
    EXPECT_FALSE(shop.swap(0, 1));
    EXPECT_FALSE(shop.swap(1, -1));
    EXPECT_FALSE(shop.swap(1, 3));  // not the company's
}

TEST(shop_lines, part_groups_come_from_the_shop_type_word)
{
    // The word matches regardless of case; extras and paint share group 4, while none and the
    // empty word map to -1.
    const std::pair<const char*, int32_t> cases[] = {{"engine", 0}, {"Transmission", 1}, {"BRAKES", 2},
                                                     {"pneu", 3},   {"none", -1},        {"", -1},
                                                     {"extras", 4}, {"paint", 4}};
    for (const auto& [word, group] : cases)
        EXPECT_EQ(part_group_from_shop_type(word), group) << word;
}

class shop_lines_test : public truck_shop_test {};

TEST_F(shop_lines_test, figures_show_green_when_they_help_and_red_when_they_hurt)
{
    // Two engines for this test alone: worn lowers power and raises maintenance, tuned raises
    // handling and lowers maintenance.
    write_data_file("makes/truck/rig/acc/worn/!desc.def",
                    "accessory {\n type = engine\n imgs = w.shd\n name = Worn\n power = -5\n maint = 5\n}\n");
    write_data_file("makes/truck/rig/acc/tuned/!desc.def",
                    "accessory {\n type = engine\n imgs = t.shd\n name = Tuned\n handling = 3\n maint = -5\n}\n");
    struct {
        const char* name;
        bool paint;
        const char* figures;
    } const cases[] = {
        {"worn", false, "w.shd|Worn|\\r-5%\\w|0%|0%|\\r+5%\\w|\\c"},
        {"tuned", false, "t.shd|Tuned|0%|\\g+3%\\w|0%|\\g-5%\\w|\\c"},
        {"flames", true, "|@@ui_paint_job@@ \"Flames\"|0%|0%|\\g+5%\\w|0%|\\c"},
    };
    for (const auto& c : cases) {
        char line[shop_line_size];
        accessory_line("rig", c.name, c.paint, line);
        // The line splits into the figures above followed by the part's price, formatted as the
        // shop formats money.
        EXPECT_EQ(std::string(line).substr(0, std::strlen(c.figures)), c.figures);
        int32_t price = 0;
        truck_acc_def_stats("rig", c.name, price);
        char money[64];
        format_money(price, money, sizeof money, 0xFFFFFFFFu);
        EXPECT_EQ(std::string(line).substr(std::strlen(c.figures)), money) << c.name;
    }
    char offer[shop_line_size];
    company_truck_t truck = build("rig");
    // The horn in place 5 adds prestige 10; with the motor's power 50, the offer shows both
    // figures as green percentages with no sign, followed by the truck's value.
    std::snprintf(truck.accessories[5], 32, "horn");
    offer_line(truck, offer);
    char money[64];
    format_money(truck_value(truck), money, sizeof money, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(offer), std::string("Rig|\\g50%\\w|0%|\\g10%\\w|0%|\\c") + money);
}

}  // namespace
