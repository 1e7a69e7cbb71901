// A save whose trucks list their chassis twice (a save's list, never the shop's) loads, the notebook
// opens on it and shows the player's truck, and the game ends as a quit ends it.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine/gfx_record.h"
#include "engine_testing/engine_test.h"
#include "saved_game_fields.h"

namespace {

using doubled_chassis_test = drive_fixture_t;

// Names the chassis "base" once more, in the first empty accessory row, of every truck of the save at
// `path` that lists it; the number of trucks changed.
int name_the_chassis_twice(const std::filesystem::path& path)
{
    std::string bytes = file_bytes(path);
    std::vector<saved_field_t> fields;
    std::string error;
    EXPECT_TRUE(saved_game_fields(bytes, fields, error)) << error;
    // Each truck's accessory rows, by the truck's name in the save.
    std::map<std::string, std::vector<const saved_field_t*>> rows;
    for (const saved_field_t& field : fields) {
        const size_t at = field.name.find(".accessories[");
        if (field.name.starts_with("economy.trucks[") && at != std::string::npos)
            rows[field.name.substr(0, at)].push_back(&field);
    }
    int changed = 0;
    for (const auto& [truck, accessories] : rows) {
        bool has_chassis = false;
        const saved_field_t* empty = nullptr;
        for (const saved_field_t* row : accessories) {
            has_chassis = has_chassis || row->text == "base";
            if (!empty && row->text.empty())
                empty = row;
        }
        if (!has_chassis || !empty)
            continue;
        std::memcpy(&bytes[empty->offset], "base", 5);
        ++changed;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return changed;
}

// The model surfaces of the last frame shown that come from a truck make.
int truck_surfaces_drawn()
{
    int count = 0;
    for (const gfx_recorded_model_t& model : gfx_record_last().models)
        count += model.shader_path.starts_with("/makes/truck/") ? 1 : 0;
    return count;
}

TEST_F(doubled_chassis_test, a_save_whose_truck_names_its_chassis_twice_opens_the_notebook_and_ends_as_a_quit_does)
{
    std::string error;
    ASSERT_TRUE(start_career("The first million", "Brenmoor", error)) << error;
    save_and_quit("doubled");
    ASSERT_FALSE(HasFatalFailure());
    const std::filesystem::path saves = std::filesystem::path(game_.home()) / "saves";
    ASSERT_GT(name_the_chassis_twice(saves / "doubled.sav"), 0) << "no truck of the save lists a chassis";

    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    queue_load("doubled");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    EXPECT_TRUE(engine_log_matching("save section refused").empty()) << log_tail();

    // The notebook opens on its first page with the company's trucks, and each of its pages shows.
    tap("n");
    ASSERT_TRUE(run_until_drawn("Economy", 120)) << drawn_text();
    ASSERT_TRUE(frames(30));
    EXPECT_GT(truck_surfaces_drawn(), 0) << "the notebook shows no truck";
    tap("F10");
    ASSERT_TRUE(frames(2));
    for (const char* page : {"Economy", "Competition"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(click_text(page, true));
        ASSERT_TRUE(frames(30));
    }
    tap("n");
    ASSERT_TRUE(frames(30));
    keep_screenshots("doubled_chassis");
    save_and_quit("after");
    ASSERT_FALSE(HasFatalFailure());
}

}  // namespace
