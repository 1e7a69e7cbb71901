/*
 * Tests ui_handler_dialog_driver_t::fill_list in hire and swap mode. The fixture writes a def file
 * for each test driver and appends matching driver records and trucks to the economy's book
 * through its test seam. It also makes a window holding one list. Each test then fills the list
 * and reads back its texts, active flags, rows and item data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/economy/economy_book_access.h"
#include "../ui/ui_fixture.h"
#include "game/economy/economy_ctrl.h"
#include "ui/components/ui_comp_list.h"
#include "screens/ui_handler_dialog_driver.h"

// The drivers the driver dialog offers: who is listed in each mode, who is greyed out, in which order
// and with which row.

namespace {

class driver_dialog_test : public ui_test_t {
protected:
    void SetUp() override
    {
        ui_test_t::SetUp();
        // name, "prestige" key, company, flags
        const struct {
            const char* file;
            const char* name;
            int prestige;
            int8_t company;
            uint32_t flags;
        } drivers[] = {
            {"d0", "Player", 0, 0, driver_is_player},
            {"d1", "bruno", 60, -1, 0},
            {"d2", "Anna", 20, -1, 0},
            {"d3", "Carl", 10, -1, driver_unknown_bit(0)},  // not met yet
            {"d4", "dora", 10, 0, 0},
            {"d5", "Emil", 10, 0, 0},
            {"d6", "Fred", 10, 2, 0},  // an opponent's
        };
        // Copies of the book's drivers and trucks, so the new records go after any already there
        // and are written back in one go.
        std::vector<driver_t> records(economy.book().drivers().begin(), economy.book().drivers().end());
        std::vector<company_truck_t> trucks(economy.book().fleet().trucks().begin(),
                                            economy.book().fleet().trucks().end());
        for (const auto& d : drivers) {
            // The def gives the shown name, pictures and prestige, while the record holds only the
            // def's file name, so the list text must come from the def.
            write_data_file(std::string("defs/drivers/") + d.file + ".def",
                            std::string("driver {\n name = \"") + d.name + "\"\n imgs = \"" + d.file +
                                ".shd|small.shd\"\n prestige = " + std::to_string(d.prestige) + "\n}\n");
            driver_t record{};
            std::snprintf(record.name, sizeof record.name, "%s", d.file);
            record.company = d.company;
            record.flags = d.flags;
            record.salary = 1000;
            // Each driver points at a truck appended at the same position, and that truck's owner
            // points back at the driver.
            record.truck = static_cast<int32_t>(records.size());
            records.push_back(record);
            company_truck_t truck{};
            truck.owner = record.truck;
            trucks.push_back(truck);
        }
        economy_book_access::drivers(economy_book_access::book(economy)) = std::move(records);
        economy_book_access::trucks(economy_book_access::book(economy)).replace(std::move(trucks));
        // Company 0 puts the first truck in slot 0, and its prestige of 40 lies between Anna's 20
        // and bruno's 60.
        economy_book_access::companies(economy_book_access::book(economy))[0].trucks[0] = 0;
        economy_book_access::companies(economy_book_access::book(economy))[0].prestige = 40.0f;
        window_ = make_window("    entity ui.comp.common.list { id = 10; rect = 0 600 700 100; item_height = 20; }\n");
        frame();
        list_ = dynamic_cast<ui_comp_list_t*>(ui_driver_find(window_, 10));
        ASSERT_NE(list_, nullptr);
    }

    // The listed names in order, each with "-" when greyed out.
    std::vector<std::string> listed(const int32_t mode, const int32_t excluded)
    {
        ui_handler_dialog_driver_t::fill_list(economy, mode, excluded, *list_);
        std::vector<std::string> names;
        for (int i = 0; i < list_->count(); ++i)
            names.push_back(std::string(list_->item_text_at(i)) + (list_->item_active_at(i) ? "" : "-"));
        return names;
    }

    economy_ctrl_e economy;
    c_item_t* window_ = nullptr;
    ui_comp_list_t* list_ = nullptr;
};

TEST_F(driver_dialog_test, hiring_lists_the_free_drivers_met_by_name_and_greys_out_those_out_of_reach)
{
    // Hiring lists only free drivers. Carl is free but not met, the player, dora and Emil belong
    // to company 0, and Fred belongs to company 2. bruno's 60 is above the company's 40, which
    // greys him out, and an excluded 2 drops Anna.
    EXPECT_EQ(listed(ui_handler_dialog_driver_t::mode_hire, -1), (std::vector<std::string>{"Anna", "bruno-"}));
    EXPECT_EQ(listed(ui_handler_dialog_driver_t::mode_hire, 2), (std::vector<std::string>{"bruno-"}));
    // A row: pictures, name, wage, rating; "prestige" 60 rates 3.
    ui_handler_dialog_driver_t::fill_list(economy, ui_handler_dialog_driver_t::mode_hire, -1, *list_);
    const std::string row = list_->item_pml_at(1);
    EXPECT_EQ(row.substr(0, 20), "d1.shd|small.shd|bru");
    EXPECT_EQ(row.substr(row.rfind('|')), "|3.000000");
    // The item data is the driver's record index, which is 1 for bruno.
    EXPECT_EQ(list_->item_data_at(1), 1u);
}

TEST_F(driver_dialog_test, swapping_lists_the_company_drivers_but_the_players_and_the_selected_trucks)
{
    // Company 0 has the player, dora and Emil: Emil is dropped by the excluded 5 and the player is
    // left out.
    EXPECT_EQ(listed(ui_handler_dialog_driver_t::mode_swap, 5), (std::vector<std::string>{"dora"}));
    // Without a truck in slot 0 nobody is left out for it.
    economy_book_access::companies(economy_book_access::book(economy))[0].trucks[0] = -1;
    // This clears both slot 0's truck and driver 0's player flag; with both gone the player is
    // listed after dora.
    economy_book_access::drivers(economy_book_access::book(economy))[0].flags = 0;
    EXPECT_EQ(listed(ui_handler_dialog_driver_t::mode_swap, 5), (std::vector<std::string>{"dora", "Player"}));
}

}  // namespace
