/*
 * Tests the notebook's routes page: city buttons placed from city definition files, order arrows
 * drawn from a pool that grows but never shrinks, the pointer tooltip, the cargo list, and a hired
 * driver's preferred cities and cargos. SetUp builds a small world for every test. It grows cities
 * and traders to four, writes their definition files, replaces cargos and jobs, clears every
 * driver's jobs and preferences, and gives driver 1 job 20 half done. Only then does it open the
 * notebook, so the page builds from this data, and it keeps the routes handler for direct calls
 * and state checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui_action.h"
#include "notebook_fixture.h"
#include "ui/components/ui_comp_arrow.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "screens/ui_handler_screen_routes.h"

namespace {

// Four cities on the map picture's corners and middle, a trader in each; twenty orders of cargo 0
// from alder to birch, one of cargo 1 from birch to cedar and one from cedar to alder.
class notebook_routes_test : public notebook_test_t {
protected:
    void SetUp() override
    {
        notebook_test_t::SetUp();
        const struct {
            const char* name;
            int x, y;
        } cities[] = {{"alder", 0, 0}, {"birch", 511, 255}, {"cedar", 255, 127}, {"dune", 100, 200}};
        // The existing records are copied and padded to four with default values; only the fields
        // set in the loop below are then filled in.
        std::vector<city_t> grown_cities(economy->book().cities().begin(), economy->book().cities().end());
        grown_cities.resize(4);
        economy_book_access::cities(records()).replace(std::move(grown_cities));
        std::vector<trader_t> grown_traders(economy->book().traders().begin(), economy->book().traders().end());
        grown_traders.resize(4);
        economy_book_access::traders(records()).replace(std::move(grown_traders));
        for (int c = 0; c < 4; ++c) {
            // Position and alignment come from the definition file; the alignment reappears in a
            // city button's value, such as "center|top|0|birch town".
            write_data_file(std::string("defs/cities/") + cities[c].name + ".def",
                            std::string("city {\n name = \"") + cities[c].name +
                                " town\"\n posx = " + std::to_string(cities[c].x) +
                                "\n posy = " + std::to_string(cities[c].y) + "\n halign = center\n valign = top\n}\n");
            std::snprintf(economy_book_access::cities(records())[static_cast<size_t>(c)].name, 32, "%s",
                          cities[c].name);
            economy_book_access::cities(records())[static_cast<size_t>(c)].master = -1;
            economy_book_access::traders(records())[static_cast<size_t>(c)].city = c;
        }
        write_data_file("defs/cargos/logs.def", "cargo {\n name = Logs\n}\n");
        write_data_file("defs/cargos/milk.def", "cargo {\n name = Milk\n}\n");
        // Only the first two cargos are flagged as offered, so the cargo list later holds two
        // rows.
        std::vector<cargo_t> cargos(3, cargo_t{});  // the spare cargo behind the two
        std::snprintf(cargos[0].name, 32, "logs");
        std::snprintf(cargos[1].name, 32, "milk");
        cargos[0].flags = cargos[1].flags = cargo_offered;
        const std::span<const cargo_t> specials = economy->book().cargos().specials();
        economy_book_access::replace_cargos(records(), std::move(cargos), {specials.begin(), specials.end()});
        // From the data below, a job's first three fields are cargo, source city and destination
        // city. That makes jobs 0 to 19 logs from alder to birch, 20 milk from birch to cedar, and
        // 21 milk from cedar to alder.
        std::vector<job_t> jobs(20, job_t{0, 0, 1, 1000.0f, 0});
        jobs.push_back(job_t{1, 1, 2, 1000.0f, 0});
        jobs.push_back(job_t{1, 2, 0, 1000.0f, 0});
        jobs.push_back(job_t{-1, -1, -1, 0.0f, 0});  // the spare job
        economy_book_access::replace_jobs(records(), std::move(jobs));
        for (driver_t& driver : economy_book_access::drivers(records())) {
            for (int32_t& job : driver.jobs)
                job = -1;
            for (int p = 0; p < 3; ++p)
                driver.pref_cities[p] = driver.pref_cargos[p] = -1;
        }
        economy_book_access::drivers(records())[1].jobs[0] = 20;  // bob drives milk from birch to cedar, half-way
        economy_book_access::drivers(records())[1].progress = 0.5f;
        open_notebook();
        // Kept so tests can read the arrow pool, selected_city and slot arrows, and call handle
        // and quick_help directly.
        page_handler = dynamic_cast<ui_handler_screen_routes_t*>(window_handler(page_item("routes")));
        ASSERT_NE(page_handler, nullptr);
    }

    // Walks the whole pool in order and skips empty items, non-arrows and hidden arrows; hidden
    // arrows stay in the pool for later use.
    std::vector<const ui_comp_arrow_t*> shown_arrows() const
    {
        std::vector<const ui_comp_arrow_t*> shown;
        for (c_item_t* item : page_handler->arrows) {
            auto* arrow = item ? dynamic_cast<const ui_comp_arrow_t*>(static_cast<ui_view_t*>(item->object)) : nullptr;
            if (arrow && arrow->visible)
                shown.push_back(arrow);
        }
        return shown;
    }
    bool pressed(int id)
    {
        auto* button = dynamic_cast<ui_comp_button_t*>(component("routes", id));
        return button && button->pressed;
    }
    // The second pointer button going down on component `id` (for the list, on its row `row`).
    void pointer_two(int id, uint32_t row = 0)
    {
        // The list's pointer parameter carries both the pointer buttons and a row index. The same
        // struct therefore serves city buttons, where the row is ignored, and list rows. A buttons
        // mask of 4 is what the page takes as the second button.
        ui_list_pointer_param_t param{};
        param.pointer.buttons = 4;
        param.index = row;
        page_handler->handle(component("routes", id), ui_action_pointer_down, &param);
    }

    ui_handler_screen_routes_t* page_handler = nullptr;
};

TEST_F(notebook_routes_test, city_buttons_stand_where_the_map_picture_puts_them_and_orders_run_between_them)
{
    // Map 100..611 by 345..600 for a picture of 512 by 256: posx 255, posy 127 lands at (355, 473).
    const ui_view_t* cedar = component("routes", 10002);
    ASSERT_NE(cedar, nullptr);
    EXPECT_FLOAT_EQ((cedar->rect.left + cedar->rect.right) / 2.0f, 355.0f);
    EXPECT_FLOAT_EQ((cedar->rect.top + cedar->rect.bottom) / 2.0f, 473.0f);
    EXPECT_EQ(ui_driver_get(component("routes", 10001), "value"), "center|top|0|birch town");
    EXPECT_TRUE(pressed(210)) << "orders leave the chosen city at first";

    // To birch: the twenty logs orders, which need a second step of the arrow pool.
    ASSERT_TRUE(click(page_item("routes"), 200));
    ASSERT_TRUE(click(page_item("routes"), 10001));
    auto arrows = shown_arrows();
    ASSERT_EQ(arrows.size(), 20u);
    // Twenty arrows exceed the pool's first size, so it grows to 32, and the extra arrows stay
    // hidden but pooled.
    EXPECT_EQ(page_handler->arrows.size(), 32u);
    EXPECT_TRUE(arrows[0]->hit_test(355, 472)) << "alder (100, 600) to birch (611, 345) passes the middle";
    EXPECT_FALSE(arrows[0]->hit_test(355, 560));
    // The orders under the pointer show in its tooltip.
    write_data_file("ui/pointers/tip.esc", "entity ui.window { rect = 0 24 24 0;\n"
                                           "    entity ui.comp.text { id = 100; rect = 24 524 0 -300; }\n}\n");
    ASSERT_TRUE(ui_pinsert(0, "/ui/pointers/tip.esc"));
    ui_pointer_param_t move{};
    move.x = 355.0f;
    move.y = 472.0f;
    // Moves are sent to component 20. The first point lies on the first arrow, so the tip names
    // that order; the second point, below the line, clears it.
    page_handler->handle(component("routes", 20), ui_action_pointer_move, &move);
    const std::string tip = ui_driver_get(ui_driver_find(ui_pget(0), 100), "text");
    EXPECT_EQ(tip.rfind("<img src=/shaders/ui/desktop.shd width=", 0), 0u) << tip;
    EXPECT_NE(tip.find("<font @@__fnt_sml@@>\\wLogs : alder town -> birch town</font><br>"), std::string::npos) << tip;
    move.y = 560.0f;
    page_handler->handle(component("routes", 20), ui_action_pointer_move, &move);
    EXPECT_EQ(ui_driver_get(ui_driver_find(ui_pget(0), 100), "text"), "");
    // From birch: the one milk order, at once; the longer selection's arrows are hidden.
    ASSERT_TRUE(click(page_item("routes"), 210));
    arrows = shown_arrows();
    ASSERT_EQ(arrows.size(), 1u);
    uint32_t state = 0;
    int32_t tag = -1;
    // The arrow's tag is the job index, here 20 for the single milk order.
    arrows[0]->get_params(state, tag);
    EXPECT_EQ(tag, 20);
    EXPECT_TRUE(arrows[0]->hit_test(483, 409)) << "birch (611, 345) to cedar (355, 473)";

    // A cargo pick releases the city and shows every order of that cargo.
    ui_list_param_t pick{"", "", 1, 0};
    // Picking the milk row clears the city choice and shows both milk orders, jobs 20 and 21.
    page_handler->handle(component("routes", 10), ui_action_item_selected, &pick);
    EXPECT_FALSE(pressed(10001));
    EXPECT_EQ(page_handler->selected_city, -1);
    EXPECT_EQ(shown_arrows().size(), 2u);
    // Button 220 hides every arrow but, as checked below, leaves the pool at its grown size.
    ASSERT_TRUE(click(page_item("routes"), 220));
    EXPECT_TRUE(shown_arrows().empty());
    EXPECT_EQ(page_handler->arrows.size(), 32u) << "the pool keeps its arrows";
}

TEST_F(notebook_routes_test, a_hired_driver_shows_his_order_and_takes_three_preferred_cities_and_cargos)
{
    // Slot button 42 selects driver 1, whose current order fills rows 100 to 120 and slot arrow 2.
    ASSERT_TRUE(click(page_item("routes"), 42));
    EXPECT_EQ(value("routes", 61), "Bob Birch");
    EXPECT_EQ(value("routes", 100), "Milk");
    EXPECT_EQ(value("routes", 110), "birch town");
    EXPECT_EQ(value("routes", 120), "cedar town");
    auto* current = dynamic_cast<ui_comp_arrow_t*>(static_cast<ui_view_t*>(page_handler->slot_arrows[2]->object));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->visible);
    EXPECT_EQ(current->state, 3u);

    const driver_t& bob = economy->book().drivers()[1];
    // The second button on four cities in turn; the list holds three, newest first, so 3, 2, 1
    // remains.
    for (const int city : {0, 1, 2, 3})
        pointer_two(10000 + city);
    EXPECT_EQ(std::vector<int>(bob.pref_cities, bob.pref_cities + 3), (std::vector<int>{3, 2, 1}))
        << "a fourth city pushes the oldest out";
    // The second button on a city already in the list removes it: 3 leaves, 2 and 1 move up and
    // the freed end becomes -1.
    pointer_two(10003);
    EXPECT_EQ(std::vector<int>(bob.pref_cities, bob.pref_cities + 3), (std::vector<int>{2, 1, -1}))
        << "taking out the first keeps the others in order";
    // One mark is shown per preferred city, so two remain after the removal.
    int marks = 0;
    for (c_item_t* mark : page_handler->pref_marks)
        marks += static_cast<ui_view_t*>(mark->object)->visible ? 1 : 0;
    EXPECT_EQ(marks, 2);

    // The cargo list's row of milk (sorted after logs) turns green when milk is preferred.
    auto* list = dynamic_cast<ui_comp_list_t*>(component("routes", 10));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    ui_list_item_t row;
    row.mask = ui_list_all;
    // Row 1 is milk, and its data value 1 is milk's cargo index, which is what the preference
    // stores.
    ASSERT_TRUE(list->get_item(1, row));
    ASSERT_EQ(row.data, 1u);
    pointer_two(10, 1);
    EXPECT_EQ(bob.pref_cargos[0], 1);
    ASSERT_TRUE(list->get_item(1, row));
    EXPECT_EQ(std::string(row.pml.c_str()), "Milk|FFC8F0C8");

    // The player's own truck takes no preferences; its quick help says so. Its order row is not filled:
    // the hired driver's order shown before is cleared.
    ASSERT_TRUE(click(page_item("routes"), 40));
    for (const int id : {100, 110, 120})
        EXPECT_EQ(value("routes", id), " ") << id;
    const driver_t& ann = economy->book().drivers()[0];
    // The player's truck stores no preference, so the first preferred city stays -1.
    pointer_two(10001);
    EXPECT_EQ(ann.pref_cities[0], -1);
    page_handler->quick_help(10001);
    EXPECT_EQ(value("routes", 500), "@@qh_city_button0@@");
    // Slot 43 holds no truck, so its help text is the empty-slot one.
    page_handler->quick_help(43);
    EXPECT_EQ(value("routes", 500), "@@qh_truck_slotx_empty@@");
}

}  // namespace
