/*
 * Tests the notebook's economy, competition and road-map pages through a fixture that opens the
 * notebook and reads page components by page name and id. Each test writes company or career
 * records straight through economy_book_access. It then makes the page read them again, by
 * reshowing the page, calling on_wshow or reopening the notebook, and compares the formatted
 * strings the page produced. Loan buttons are driven two ways: a direct call to the page handler
 * checks the arithmetic even on an inactive button, and a real click checks what the user sees.
 */
#include <gtest/gtest.h>

#include <string>

#include "../game/economy/economy_book_access.h"
#include "engine/ui_action.h"
#include "notebook_fixture.h"
#include "ui/components/ui_comp_area_map.h"
#include "ui/components/ui_comp_button.h"
#include "screens/ui_handler_screen_economy.h"

namespace {

class notebook_pages_test : public notebook_test_t {
protected:
    // Opens the notebook and then switches to the numbered page; the tests below use 2 for
    // economy, 3 for competition and 4 for the road map.
    void show(int page)
    {
        open_notebook();
        notebook->show_page(page);
    }
    // A component that cannot be found counts as inactive, so a missing button fails the check
    // instead of crashing.
    bool active(const char* page, int id)
    {
        ui_view_t* view = component(page, id);
        return view && view->active;
    }
    // Presses a loan button as the page's handler hears it, whether or not it is active.
    void press_loan_button(int id)
    {
        ui_view_t* button = component("economy", id);
        ASSERT_NE(button, nullptr);
        // The press goes straight to the economy page's handler rather than through click, so rows
        // whose button is inactive still show that the handler itself refuses to lend or repay.
        ui_press_param_t press{0};
        window_handler(page_item("economy"))->handle(button, ui_action_pressed, &press);
    }
};

TEST_F(notebook_pages_test, loans_are_taken_and_repaid_in_steps_within_the_credit_limit)
{
    company_t& company = economy_book_access::companies(records())[0];
    // Prestige 30 gives a credit limit of (round(1.5) + 1) x 100000 = 300000.
    ASSERT_EQ(economy->book().companies().credit_limit(0), 300000);
    // Each row sets the account and loan, checks which buttons the page enables, presses repay
    // (1000) or borrow (1100) and checks the result. For example, with a loan of 295000 against
    // the 300000 limit, borrowing lends only 5000, so the money goes from 50000 to 55000. A loan
    // of 25000 is repaid in one 10000 step, leaving 40000 and 15000.
    const struct {
        const char* what;
        int32_t money;
        int32_t loan;
        int button;
        bool repay_active;
        bool take_active;
        int32_t money_after;
        int32_t loan_after;
    } cases[] = {
        {"a small loan is repaid whole", 50000, 4000, 1000, true, true, 46000, 0},
        {"a large loan is repaid 10000 at a time", 50000, 25000, 1000, true, true, 40000, 15000},
        {"11000 on the account is not enough to repay", 11000, 5000, 1000, false, true, 11000, 5000},
        {"no loan, nothing to repay", 50000, 0, 1000, false, true, 50000, 0},
        {"borrowing adds 10000", 50000, 0, 1100, false, true, 60000, 10000},
        {"near the limit only the difference is lent", 50000, 295000, 1100, true, true, 55000, 300000},
        {"at the limit nothing is lent", 50000, 300000, 1100, true, false, 50000, 300000},
        {"a limit fallen below the loan lends nothing and repays nothing", 50000, 450000, 1100, true, false, 50000,
         450000},
    };
    show(2);
    // All rows share company 0, so each row overwrites money and loan and calls on_wshow before
    // checking the buttons; without the refresh the active flags would still reflect the previous
    // row.
    for (const auto& c : cases) {
        company.money = c.money;
        company.loan = c.loan;
        window_handler(page_item("economy"))->on_wshow();
        EXPECT_EQ(active("economy", 1000), c.repay_active) << c.what;
        EXPECT_EQ(active("economy", 1100), c.take_active) << c.what;
        press_loan_button(c.button);
        EXPECT_EQ(company.money, c.money_after) << c.what;
        EXPECT_EQ(company.loan, c.loan_after) << c.what;
    }
    // After a repay that clears the loan the button goes inactive and the loan is no longer red.
    company.money = 50000;
    company.loan = 4000;
    window_handler(page_item("economy"))->on_wshow();
    // Unlike the table above, this goes through a real click, so the page also refreshes its own
    // figures after the repay.
    ASSERT_TRUE(click(page_item("economy"), 1000));
    EXPECT_FALSE(active("economy", 1000));
    // Component 25 holds the account and 27 the loan. Both are wrapped in a colour tag, white here
    // and red (ff0000ff) once a loan is owed.
    EXPECT_EQ(value("economy", 25), "<color value=ffffffff>$46,000<color value=FFFFFFFF>");
    EXPECT_EQ(value("economy", 27), "<color value=ffffffff>$0<color value=FFFFFFFF>");
    company.loan = 20000;
    // The loan was changed behind the page's back, so it is shown again before the colour is
    // checked.
    window_handler(page_item("economy"))->on_wshow();
    EXPECT_EQ(value("economy", 27), "<color value=ff0000ff>$20,000<color value=FFFFFFFF>");
}

TEST_F(notebook_pages_test, the_economy_page_shows_the_books_and_a_row_per_truck_slot)
{
    company_t& company = economy_book_access::companies(records())[0];
    company.income = 1234567;
    company.deliveries = 12;
    company.haul_score = 45678;
    company.week_driver_income = 1000;
    company.week_costs = 3000;
    company.week_loan_repayment = 500;
    show(2);
    // Money is written with commas, while the haul score below uses a space as its thousands
    // separator.
    EXPECT_EQ(value("economy", 10), "<color value=ffffffff>$1,234,567<color value=FFFFFFFF>");
    EXPECT_EQ(value("economy", 15), "12");
    EXPECT_EQ(value("economy", 20), "<color value=ffffffff>45 678<color value=FFFFFFFF>");
    // Net week income is 1000 driver income minus 3000 costs minus 500 loan repayment, giving
    // -2500, which is shown in red.
    EXPECT_EQ(value("economy", 45), "<color value=ff0000ff>-$2,500<color value=FFFFFFFF>") << "net week income";
    // Row 0, the player's own truck: the company's name and prestige, its rating computed again from the
    // company's prestige: 30 + 0.25 x 60 + 0.1 x 30 = 48.
    EXPECT_EQ(value("economy", 111), "Company 0");
    // Prestige is shown divided by 20: 30 becomes 1.500000. On the competition page 100 becomes
    // 5.000000 and 50 becomes 2.500000.
    EXPECT_EQ(value("economy", 130), "1.500000");
    EXPECT_NEAR(economy->book().fleet().trucks()[0].rating, 48.0f, 1e-4f);
    EXPECT_EQ(ui_driver_get(component("economy", 110), "text"),
              "<img src=/ui/faces/ann.shd xscale=stretch yscale=stretch>");
    // Row 1: a truck without a driver; row 2: a hired driver's week; row 3: an empty slot.
    for (const int id : {211, 215, 220, 225, 411, 425})
        EXPECT_EQ(value("economy", id), "@@ui_na@@") << id;
    EXPECT_EQ(value("economy", 230), "0");
    EXPECT_EQ(value("economy", 311), "Bob Birch");
    EXPECT_EQ(value("economy", 315), "3");
    EXPECT_EQ(value("economy", 320), "<color value=ffffffff>12 345<color value=FFFFFFFF>");
    EXPECT_EQ(value("economy", 325), "<color value=ffffffff>$4,200<color value=FFFFFFFF>");
    EXPECT_EQ(value("economy", 330), "3.000000");
    // Quick help: row 0's keys end in 0, the others' in 1; the figures have their own.
    auto* page = dynamic_cast<ui_handler_screen_economy_t*>(window_handler(page_item("economy")));
    ASSERT_NE(page, nullptr);
    const struct {
        int id;
        const char* text;
    } helps[] = {{111, "@@qh_name0@@"},
                 {311, "@@qh_name1@@"},
                 {827, "@@qh_performance1@@"},
                 {27, "@@qh_loan_amount@@"},
                 {1100, "@@qh_loan_10000@@"},
                 {-1, " "},
                 {150, " "}};
    // Each call writes its text into component 2000. Ids with no help, such as -1 and 150, leave a
    // single space there rather than an empty string.
    for (const auto& help : helps) {
        page->quick_help(help.id);
        EXPECT_EQ(value("economy", 2000), help.text) << help.id;
    }
}

TEST_F(notebook_pages_test, the_competition_page_sets_the_companies_side_by_side)
{
    // The name is longer than the page's column, so the check below expects it cut to "Longhaul "
    // with its trailing space.
    std::snprintf(economy_book_access::companies(records())[0].name,
                  sizeof economy_book_access::companies(records())[0].name, "Longhaul Freight");
    economy_book_access::companies(records())[0].prestige = 100.0f;
    economy_book_access::companies(records())[2].prestige = 50.0f;
    economy_book_access::companies(records())[0].deliveries = 7;
    // Career level 2 is shown as the hard difficulty label checked below.
    economy_book_access::career(*economy).level = 2;
    show(3);
    EXPECT_EQ(value("competition", 10), "Longhaul ") << "the name cut to nine characters";
    EXPECT_EQ(value("competition", 4), "@@ui_week@@ #1") << "week 0 is the first";
    EXPECT_EQ(value("competition", 5), "@@ui_hard@@");
    EXPECT_EQ(value("competition", 105), "Alder Town");
    EXPECT_EQ(value("competition", 205), "@@ui_na@@") << "no headquarters";
    EXPECT_EQ(value("competition", 115), "5.000000");
    EXPECT_EQ(value("competition", 315), "2.500000");
    EXPECT_EQ(value("competition", 120), "2") << "slots 1 and 2 hold trucks; slot 0 is never counted";
    EXPECT_EQ(value("competition", 125), "7");
    EXPECT_EQ(ui_driver_get(component("competition", 101), "text"),
              "<img src=/shaders/ui/white.shd xscale=stretch yscale=stretch color=ffff9966>");
    EXPECT_FALSE(component("competition", 1)->visible) << "no result while the contest runs";

    // Opponent 2 reached the money goal.
    economy_book_access::career(*economy).outcome = -1;
    economy_book_access::career(*economy).game_over_reason = 3;
    ui_whide(notebook_item);
    open_notebook();
    EXPECT_TRUE(component("competition", 1)->visible);
    EXPECT_EQ(value("competition", 6), "@@ui_game_over@@");
    EXPECT_EQ(value("competition", 7), "@@ui_opponent@@ 2 @@ui_has_won_the_contest@@");

    // An opponent's fleet shows while its button is down.
    EXPECT_FALSE(component("competition", 359)->visible);
    // Each click on 358 toggles the opponent's fleet panel 359, so the second click hides it
    // again.
    ASSERT_TRUE(click(page_item("competition"), 358));
    EXPECT_TRUE(component("competition", 359)->visible);
    ASSERT_TRUE(click(page_item("competition"), 358));
    EXPECT_FALSE(component("competition", 359)->visible);
}

TEST_F(notebook_pages_test, the_road_map_toggles_choose_its_labels_and_keep_their_choice)
{
    show(4);
    auto* map = dynamic_cast<ui_comp_area_map_t*>(component("roadmap", 100));
    ASSERT_NE(map, nullptr);
    // All six label bits start set (63), one for each of the buttons 200 to 250 below, which all
    // start pressed.
    EXPECT_EQ(map->label_mask, 63u);
    EXPECT_EQ(map->label_colour, 0xff40ff40u);
    EXPECT_EQ(map->follow, 0);
    // The camera stands over the map's origin at the whole map's height, however small the network.
    EXPECT_EQ(map->camera_height, 1880000.0f);
    EXPECT_EQ(map->city_mode, 0);
    for (const int id : {200, 210, 220, 230, 240, 250})
        EXPECT_TRUE(dynamic_cast<ui_comp_button_t*>(component("roadmap", id))->pressed) << id;
    // Button 200 + 10k clears bit k. Here 200 clears bit 0, giving 62; 230 then clears bit 3 (8),
    // giving 54.
    ASSERT_TRUE(click(page_item("roadmap"), 200));
    EXPECT_EQ(map->label_mask, 62u) << "city names off";
    ASSERT_TRUE(click(page_item("roadmap"), 230));
    EXPECT_EQ(map->label_mask, 54u);
    // Leaving the page and coming back must keep both the mask and each button's pressed state.
    notebook->show_page(0);
    notebook->show_page(4);
    EXPECT_EQ(map->label_mask, 54u);
    EXPECT_FALSE(dynamic_cast<ui_comp_button_t*>(component("roadmap", 200))->pressed);
    EXPECT_TRUE(dynamic_cast<ui_comp_button_t*>(component("roadmap", 210))->pressed);
    ASSERT_TRUE(click(page_item("roadmap"), 200));
    EXPECT_EQ(map->label_mask, 55u) << "city names back";
}

}  // namespace
