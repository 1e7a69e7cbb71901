/*
 * A test fixture that writes the notebook window, its page scripts and the driver, city and truck
 * part defs, then starts a game world. Next it creates an economy, fills its book and registers it
 * with the game bridge, and only then inserts and adopts the notebook window. Tests reach pages by
 * name through page_item, and reach components by page and id through component and value. The
 * script helpers lay components out in columns and rows from a list of ids.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../game/economy/economy_book_access.h"
#include "../game/economy/economy_fixture.h"
#include "../game/game_flow_fixture.h"
#include "common/world_pause.h"
#include "game/economy/economy_ctrl.h"
#include "screens/ui_handler_menu_notebook.h"

// A game world with the notebook and its five pages (the ids their handlers read, plain looks) and a
// small economy in the bridge: the player's company with a truck and driver in slot 0, a truck without
// a driver in slot 1 and a hired driver's truck in slot 2; three opponents.
class notebook_test_t : public game_flow_test_t {
protected:
    void SetUp() override
    {
        game_flow_test_t::SetUp();
        // The notebook's tabs are radio buttons 100 to 104 in one group, and button 10 closes it.
        write_data_file("ui/notebook/notebook.esc",
                        "entity ui.handler.menu.notebook { }\nentity ui.window { rect = 0 1024 768 0;\n"
                        "    entity ui.comp.group { rect = 0 1024 768 720;\n" +
                            radios({100, 101, 102, 103, 104}) + "    }\n" +
                            "    entity ui.comp.common.button { id = 10; rect = 900 1000 760 730; }\n}\n");
        // Fixed ids come first, then five per row for eight rows: row 0 gives 111, 115, 120, 125
        // and 130, and row 7 gives 811 to 830.
        std::vector<int> economy_ids{10, 15, 20, 25, 27, 30, 35, 40, 45, 2000};
        for (int row = 0; row < 8; ++row)
            for (const int part : {11, 15, 20, 25, 30})
                economy_ids.push_back(100 * (row + 1) + part);
        write_data_file(
            "ui/notebook/economy.esc",
            page("economy", texts("ui.comp.common.text", economy_ids) + texts("ui.comp.text", {110, 210, 310}) +
                                texts("ui.comp.double_bar", {127}) + texts("ui.comp.common.button", {1000, 1100})));
        // Three fixed ids come first, then six per company for four companies: 105 to 130 up to
        // 405 to 430.
        std::vector<int> competition_ids{4, 5, 10};
        for (int c = 0; c < 4; ++c)
            for (const int part : {5, 10, 15, 20, 25, 30})
                competition_ids.push_back(100 * (c + 1) + part);
        write_data_file("ui/notebook/competition.esc",
                        page("competition", texts("ui.comp.common.text", competition_ids) +
                                                texts("ui.comp.text", {100, 101, 300, 301}) +
                                                "    entity ui.comp.group { id = 1; rect = 0 100 100 0;\n" +
                                                texts("ui.comp.common.text", {6, 7}) + "    }\n" + checks({358}) +
                                                "    entity ui.comp.group { id = 359; rect = 0 100 100 0; }\n"));
        write_data_file("ui/notebook/roadmap.esc",
                        page("roadmap", "    entity ui.comp.area_map { id = 100; rect = 0 500 500 0; }\n" +
                                            checks({200, 210, 220, 230, 240, 250})));
        write_data_file(
            "ui/notebook/routes.esc",
            page("routes", "    entity ui.comp.common.text { id = 20; rect = 100 611 600 345; }\n"
                           "    entity ui.comp.text { id = 21; rect = 0 0 0 0; }\n"
                           "    entity ui.comp.common.list { id = 10; rect = 620 780 600 300; }\n" +
                               texts("ui.comp.common.button", {40, 41, 42, 43, 44, 45, 46, 47, 220}, 800) +
                               texts("ui.comp.common.text", {61, 62, 63, 100, 110, 120, 300, 310, 500}, 200) +
                               texts("ui.comp.text", {60}) + "    entity ui.comp.group { rect = 800 1000 300 200;\n" +
                               "        entity ui.comp.common.button { id = 200; rect = 800 900 300 270; "
                               "button_type = radio; }\n"
                               "        entity ui.comp.common.button { id = 210; rect = 900 1000 300 270; "
                               "button_type = radio; }\n    }\n"));
        write_data_file("ui/notebook/trucks.esc", page("trucks", ""));
        // Driver and city records name their def by file stem, as fill_economy sets them, so these
        // files supply the shown names, pictures and prestige.
        write_data_file("defs/drivers/ann.def",
                        "driver {\n name = \"Ann Ash\"\n imgs = \"ann.shd|ann_small.shd\"\n prestige = 40\n}\n");
        write_data_file("defs/drivers/bob.def",
                        "driver {\n name = \"Bob Birch\"\n imgs = \"bob.shd\"\n prestige = 60\n}\n");
        write_data_file("defs/cities/alder.def", "city {\n name = \"Alder Town\"\n}\n");
        // The power def for the motor accessory of make rig, the make and accessory that
        // fill_economy puts on every truck.
        write_data_file("makes/truck/rig/acc/motor/!desc.def", "accessory {\n power = 60\n}\n");
        start({"-map", "xyz"});
        // Made after the engine's reset, so that its handle is a live one.
        economy_item = std::make_unique<economy_ctrl_e>();
        economy = economy_item.get();
        fill_economy();
        economy->set_world(&economy_world);
        ASSERT_TRUE(get_game_bridge()->register_economy(economy->handle()));
        notebook_item = ui_winsert("menu", "notebook", 0x40, "/ui/notebook/notebook.esc", false);
        ASSERT_NE(notebook_item, nullptr);
        get_game_bridge()->adopt_window(notebook_item);
        // The handler behind the window, kept so tests can read its current page and truck slot.
        notebook = dynamic_cast<ui_handler_menu_notebook_t*>(window_handler(notebook_item));
        ASSERT_NE(notebook, nullptr);
        // Allows the world to be paused, which the notebook does when it opens; a test can
        // withdraw this to hold the world awake.
        current_world_allow_pause(true);
    }

    void TearDown() override
    {
        // The economy is destroyed before the base teardown, while the engine that gave out its
        // handle is still up.
        economy_item.reset();
        game_flow_test_t::TearDown();
    }

    // Records of the player's company, the opponents, their trucks and drivers.
    void fill_economy()
    {
        // Two drivers named by def stem; bob has a week of figures for the pages to show.
        economy_book_access::drivers(records()) = std::vector<driver_t>(2);
        std::snprintf(economy_book_access::drivers(records())[0].name,
                      sizeof economy_book_access::drivers(records())[0].name, "ann");
        std::snprintf(economy_book_access::drivers(records())[1].name,
                      sizeof economy_book_access::drivers(records())[1].name, "bob");
        economy_book_access::drivers(records())[1].week_deliveries = 3;
        economy_book_access::drivers(records())[1].week_haul_score = 12345;
        economy_book_access::drivers(records())[1].week_income = 4200;
        // Three trucks of make rig with a motor and rating 40: truck 0 is owned by driver 0 (ann),
        // truck 2 by driver 1 (bob), and truck 1 has no driver.
        economy_book_access::trucks(records()).replace(std::vector<company_truck_t>(3));
        for (int t = 0; t < 3; ++t) {
            company_truck_t& truck = economy_book_access::trucks(records())[static_cast<size_t>(t)];
            std::snprintf(truck.make, sizeof truck.make, "rig");
            std::snprintf(truck.accessories[0], sizeof truck.accessories[0], "motor");
            truck.owner = -1;
            truck.rating = 40.0f;
        }
        economy_book_access::trucks(records())[0].owner = 0;
        economy_book_access::trucks(records())[2].owner = 1;
        economy_book_access::cities(records()).replace(std::vector<city_t>(1));
        std::snprintf(economy_book_access::cities(records())[0].name,
                      sizeof economy_book_access::cities(records())[0].name, "alder");
        // Every company starts with no trucks and no headquarters, and gets its own colour and
        // name; company 2, for example, is "Company 2" in colour 2.
        for (int c = 0; c < economy_company_count; ++c) {
            company_t& company = economy_book_access::companies(records())[c];
            for (int32_t& truck : company.trucks)
                truck = -1;
            company.headquarters = -1;
            company.colour = c;
            std::snprintf(company.name, sizeof company.name, "Company %d", c);
        }
        // The player holds all three trucks in slots 0 to 2 and has headquarters in city 0, alder.
        company_t& player = economy_book_access::companies(records())[0];
        player.trucks[0] = 0;
        player.trucks[1] = 1;
        player.trucks[2] = 2;
        player.money = 50000;
        player.prestige = 30.0f;
        player.headquarters = 0;
    }

    // The economy's book, writable through the tests' seam, for a test that stands its records up.
    economy_book_t& records() { return economy_book_access::book(*economy); }

    // Shows the notebook as the game controller does.
    void open_notebook() { ui_wshow(notebook_item, 0x20000000); }

    // Page windows are found under the group "notebook" by page name.
    c_item_t* page_item(const char* name) { return window("notebook", name); }
    ui_view_t* component(const char* page, int id) { return ui_driver_find(page_item(page), id); }
    std::string value(const char* page, int id)
    {
        ui_view_t* view = component(page, id);
        // A missing component gives "<missing>", so a wrong id shows up in the failed expectation
        // rather than as a null dereference.
        return view ? ui_driver_get(view, "value") : "<missing>";
    }

    // Script pieces: components of `type` with `ids` in a column, and a page window.
    static std::string texts(const std::string& type, const std::vector<int>& ids, int left = 0)
    {
        // Each component is 200 wide and 10 high, placed one under the other from top 700. For
        // example, ids {110, 210} at left 0 give rects 0 200 700.000000 690.000000 and 0 200
        // 690.000000 680.000000, since std::to_string writes floats with six decimals.
        std::string script;
        float top = 700.0f;
        for (const int id : ids) {
            script += "    entity " + type + " { id = " + std::to_string(id) + "; rect = " + std::to_string(left) +
                      " " + std::to_string(left + 200) + " " + std::to_string(top) + " " + std::to_string(top - 10.0f) +
                      "; }\n";
            top -= 10.0f;
        }
        return script;
    }
    static std::string radios(const std::vector<int>& ids)
    {
        std::string script;
        // Radios are 100 wide and 110 apart on one row: 0 to 100, then 110 to 210, and so on.
        float left = 0.0f;
        for (const int id : ids) {
            script += "        entity ui.comp.common.button { id = " + std::to_string(id) +
                      "; rect = " + std::to_string(left) + " " + std::to_string(left + 100.0f) +
                      " 760 730; button_type = radio; }\n";
            left += 110.0f;
        }
        return script;
    }
    static std::string checks(const std::vector<int>& ids)
    {
        std::string script;
        // Check buttons are 30 high and 40 apart from top 700, all spanning 600 to 700 across.
        float top = 700.0f;
        for (const int id : ids) {
            script += "    entity ui.comp.common.button { id = " + std::to_string(id) + "; rect = 600 700 " +
                      std::to_string(top) + " " + std::to_string(top - 30.0f) + "; button_type = check; }\n";
            top -= 40.0f;
        }
        return script;
    }
    static std::string page(const std::string& name, const std::string& body)
    {
        // A page is a screen handler named after the page, followed by a window that holds body.
        return "entity ui.handler.screen." + name + " { }\nentity ui.window { rect = 0 1024 708 0;\n" + body + "}\n";
    }

    // The economy's world after SetUp; a test that gives the economy another world must set this
    // one back.
    fake_economy_world_t economy_world;
    // Owns the economy, while economy is a plain pointer to the same object for the tests to use.
    std::unique_ptr<economy_ctrl_e> economy_item;
    economy_ctrl_e* economy = nullptr;
    c_item_t* notebook_item = nullptr;
    ui_handler_menu_notebook_t* notebook = nullptr;
};
