// Feeds arbitrary text as one definition file of the sample game, the first byte picking which: a city,
// cargo, driver, trader or dealer file, or a scenario. The economy then reads the sample's definitions
// with it through its own readers (the sample's "/defs" alone: without the truck and trailer makes a
// run stays fast) and sets a career up from the scenario; every number it keeps from those files must
// lie in the range its reader gives, and nothing may crash or keep a reference.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "../tests/game/economy/fake_economy_world.h"
#include "engine/random.h"
#include "common/engine_api.h"
#include "common/game_context.h"
#include "fuzz_data_root.h"
#include "game/economy/economy_ctrl.h"

namespace {

// The files an input may stand for, each in place of the sample's own.
constexpr const char* files[] = {"defs/cities/brenmoor.def",         "defs/cargos/gravel.def",
                                 "defs/drivers/aldo_brisk.def",      "defs/traders/tarsk_quarry.def",
                                 "defs/dealers/brenmoor_trucks.def", "defs/scenarios/coast_start.def"};

bool within(const float value, const float low, const float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// Traps unless the numbers the economy took from the files lie in their readers' ranges.
void check_numbers(const economy_ctrl_e& economy)
{
    for (const cargo_t& cargo : economy.book().cargos())
        if (!within(cargo.weight, 0.0f, 1000.0f) || !within(cargo.fragility, 0.0f, 100.0f) || cargo.income < 0 ||
            cargo.variant < 0)
            __builtin_trap();
    for (const driver_t& driver : economy.book().drivers())
        if (driver.salary < 0 || driver.prestige < 0 || driver.prestige > 100 || driver.voice < 0)
            __builtin_trap();
    for (const company_t& company : economy.book().companies())
        if (!within(company.prestige, 0.0f, 100.0f) || company.loan < 0)
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bound = bind_engine_for_tests();
    if (!bound || size == 0)
        return 0;
    fuzz_sample_file("definition-values", "/defs", files, data, size, [] {
        random_reset();
        game_context_create();
        game_context_get()->set_value("scenario_def", "coast_start.def");
        {
            fake_economy_world_t world;
            economy_ctrl_e economy;
            economy.set_world(&world);
            economy.book().load_definitions();
            economy.jobs().hold_trailer_shaders();
            economy.accounts().load_scenario();
            check_numbers(economy);
        }
        game_context_release();
    });
    return 0;
}
