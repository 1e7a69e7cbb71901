#pragma once
#include <string>
#include <vector>

#include "../support/sample_game.h"
#include "engine/command_line.h"
#include "engine/entity_reg.h"
#include "engine/log.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/test_entity_type.h"
#include "common/engine_api.h"
#include "common/object_e.h"
#include "frame/game_process.h"

// A placeable object the frame tests put in their blocks.
class test_object_e : public object_e {};

// Starts the game process as "kavrenta" with `arguments` on its command line starts it; null when it
// does not start.
inline game_process_t* start_game_process(const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> line{"kavrenta"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    cdl_set(line);
    return game_process_t::create_and_start();
}

// A reset engine with the module's engine pointers bound from the engine library of the test process.
class frame_test_t : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
    }

    // The engine library's handle, as the host hands it to DLL_register.
    static HMODULE engine_handle() { return engine_library_handle(); }
};

// A bound engine with the test type registered and the scripts a world loads.
class world_test_t : public frame_test_t {
protected:
    void SetUp() override
    {
        frame_test_t::SetUp();
        static const entity_reg_t record{
            "test.object", 1, {0, 0, 0}, sizeof(test_object_e), test_entity_create<test_object_e>, test_entity_destroy};
        if (!entity_find_type("test.object"))
            entity_register(&record);
        const char* block = "entity test.object { name = \"root\"; }\n";
        write_data_file("scripts/game/game.esc", block);
        write_data_file("scripts/game/car_actor.esc", block);
        write_data_file("scripts/editor/edit.esc", block);
        write_data_file("scripts/police.esc", block);
        write_data_file("maps/xyz.mbd", "");
        write_data_file("defs/car_colors.def", "colors { color_count = 2; color0 = 255; color1 = 65280; }\n");
    }
};
