// Feeds arbitrary text as one of the segment server's definition files of the sample game, the first
// byte picking which: road_segs.def, a file beside it, a city or a trader file. A server loaded over
// the sample stays loaded, and its models and shaders, the sample's other models and the definition
// files the runs read stay resident. The input is read as a definition file is and stands in for the
// chosen one:
// - road_segs.def: a new server loads from it, the files beside it left out (each is fuzzed on its
//   own, and their tables do not depend on road_segs.def's), the cities and traders the sample's;
// - a file beside it: a new server reads that file alone, as a load reads it;
// - a city or a trader file: the loaded server reads its cities and traders again with it, and again
//   without it afterwards.
// Every city place a server keeps must lie in the world, and nothing may crash, overrun or keep a
// reference beyond what the loaded server holds.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/cache.h"
#include "engine/def_pool.h"
#include "engine/log.h"
#include "engine/psm.h"
#include "common/engine_api.h"
#include "common/world_extent.h"
#include "fuzz_data_root.h"
#include "fuzz_engine.h"
#include "road/segments/server/seg_server_def_file.h"
#include "road/segments/server/seg_server_loader.h"
#include "road/segments/server/seg_server.h"

namespace {

constexpr const char* road_segs_path = "/defs/seg_server/road_segs.def";
constexpr const char* city_path = "/defs/cities/halvik.def";
constexpr const char* trader_path = "/defs/traders/lumen_foods.def";

// What the first byte picks: road_segs.def, one of the kinds beside it, a city, a trader.
constexpr size_t choice_count = 1 + seg_def_kind_count + 2;

// Holds the sample's models and the definition files the runs read through the cache (the cities,
// the traders, the prefabs' own) resident for the process's life: the runs then find them parsed, as a
// game finds what it keeps loaded. (Every file held is one more line of each run's cache check.)
void hold_sample_files()
{
    const std::filesystem::path data = KAVRENTA_SOURCE_DIR "/data";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string path = "/" + entry.path().lexically_relative(data).generic_string();
        const std::string folder = entry.path().parent_path().lexically_relative(data).generic_string();
        const bool read_by_runs = folder == "defs/cities" || folder == "defs/traders" || folder == "prefabs";
        if (entry.path().extension() == ".def" && read_by_runs && !mm_precache(path.c_str()))
            __builtin_trap();
        if (entry.path().extension() == ".psm" && !psm_alloc_info(path.c_str()))
            __builtin_trap();
    }
}

// The files beside road_segs.def left out, the server loaded over the sample and what the resource
// cache holds for it and the files held.
struct sample_t {
    std::unique_ptr<seg_def_files_t> none;
    seg_server_t server;
    std::vector<std::string> held;
};

sample_t& sample()
{
    static sample_t* const read = [] {
        if (!fuzz_mount_sample("/"))
            __builtin_trap();
        hold_sample_files();
        auto* const sample = new sample_t;
        sample->none = std::make_unique<seg_def_files_t>(std::array<const def_pool_t*, seg_def_kind_count>{});
        if (sample->server.load() <= 0)
            __builtin_trap();
        sample->held = cache_leak_report();
        log_clear_capture();
        return sample;
    }();
    return *read;
}

// Traps unless every city of a loaded server stands in the world (its rectangle may reach past it by
// its half sizes).
void check_cities(const seg_server_t& server)
{
    for (int32_t i = 0; i < server.defs().city_count; ++i) {
        const city_area_t& city = server.defs().cities[i];
        if (!world_point_ok(city.start_position) || !std::isfinite(city.start_rotation) || !std::isfinite(city.x_min) ||
            !std::isfinite(city.x_max) || !std::isfinite(city.z_min) || !std::isfinite(city.z_max) ||
            !world_coordinate_ok(city.y))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bind_engine();
    if (size == 0)
        return 0;
    sample_t& loaded = sample();
    const size_t choice = data[0] % choice_count;
    const char* const path = choice == 0                    ? road_segs_path
                             : choice <= seg_def_kind_count ? seg_def_name(static_cast<seg_def_kind>(choice - 1)).path
                             : choice == seg_def_kind_count + 1 ? city_path
                                                                : trader_path;
    const std::unique_ptr<def_pool_t> input =
        def_pool_t::read(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), path);
    if (choice == 0) {
        seg_server_t server;
        if (server.load(input ? input->find("road_segs") : nullptr, *loaded.none) > 0)
            check_cities(server);
    } else if (choice <= seg_def_kind_count) {
        const auto kind = static_cast<seg_def_kind>(choice - 1);
        seg_server_t server;
        seg_loader_t(server).read_file(kind, seg_def_file_t(kind, input.get()));
    } else {
        const seg_def_file_t stand_in(path, input.get(), choice == seg_def_kind_count + 1 ? "city" : "trader");
        seg_loader_t(loaded.server).reread_places(&stand_in);
        check_cities(loaded.server);
        seg_loader_t(loaded.server).reread_places(nullptr);
    }
    if (cache_leak_report() != loaded.held)
        __builtin_trap();
    // The history goes with the run's lines: what a run allocates it frees again, so the fuzzer's leak
    // check is not set off by a history still filling.
    log_reset();
    return 0;
}
