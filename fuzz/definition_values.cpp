// Feeds arbitrary text as one definition file of the sample game, the first byte picking which: a city,
// cargo, driver, trader or dealer file, or a scenario. The sample's definitions (its "/defs" alone:
// without the truck and trailer makes a run stays fast) are read once; the input, read as a definition
// file is, takes the chosen file's place, the economy builds its book from them through its own
// readers and sets a career up from the scenario. Every number it keeps from those files must lie in
// the range its reader gives, and nothing may crash or keep a reference.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/game/economy/economy_book_access.h"
#include "../tests/game/economy/fake_economy_world.h"
#include "engine/cache.h"
#include "engine/log.h"
#include "engine/random.h"
#include "common/engine_api.h"
#include "common/game_context.h"
#include "fuzz_data_root.h"
#include "fuzz_engine.h"
#include "game/economy/economy_ctrl.h"
#include "game/economy/economy_def_files.h"

namespace {

// The sample's definitions, read once, and the scenario a career starts from.
struct sample_t {
    economy_def_files_t files;
    def_file_t scenario;
};

const sample_t& sample()
{
    static const sample_t read = [] {
        if (!fuzz_mount_sample("/defs"))
            __builtin_trap();
        sample_t sample{read_economy_def_files(),
                        read_definition_file("/defs/scenarios/coast_start.def", "coast_start")};
        log_clear_capture();
        return sample;
    }();
    return read;
}

// The file named `name` of `folder`; traps when the sample has none.
def_file_t& file_of(def_folder_t& folder, const char* name)
{
    for (def_file_t& file : folder)
        if (file.name == name)
            return file;
    __builtin_trap();
}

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
    fuzz_bind_engine();
    if (size == 0)
        return 0;
    economy_def_files_t files = sample().files;
    def_file_t scenario = sample().scenario;
    // The files an input may stand for, each in place of the sample's own.
    def_file_t* const choices[] = {&file_of(files.cities, "brenmoor"),         &file_of(files.cargos, "gravel"),
                                   &file_of(files.drivers, "aldo_brisk"),      &file_of(files.traders, "tarsk_quarry"),
                                   &file_of(files.dealers, "brenmoor_trucks"), &scenario};
    def_file_t& input = *choices[data[0] % std::size(choices)];
    input.pool = def_pool_t::read(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), input.path);
    random_reset();
    game_context_create();
    {
        fake_economy_world_t world;
        economy_ctrl_e economy;
        economy.set_world(&world);
        economy_book_access::book(economy).load_definitions(files);
        economy.jobs().hold_trailer_shaders();
        economy.accounts().load_scenario(&scenario);
        check_numbers(economy);
    }
    game_context_release();
    if (!cache_leak_report().empty())
        __builtin_trap();
    // The history goes with the run's lines: what a run allocates it frees again, so the fuzzer's leak
    // check is not set off by a history still filling.
    log_reset();
    return 0;
}
