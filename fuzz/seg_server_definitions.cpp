// Feeds arbitrary text as one of the segment server's definition files of the sample game, the first
// byte picking which (its road, prefab and scenery files, a city or a trader file), and loads the server
// over the sample's other files: every city place it keeps must lie in the world, and nothing may crash,
// overrun or keep a reference after unload.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/engine_api.h"
#include "common/world_extent.h"
#include "fuzz_data_root.h"
#include "road/segments/seg_server.h"

namespace {

// The files an input may stand for, each in place of the sample's own.
constexpr const char* files[] = {
    "defs/seg_server/road_segs.def",  "defs/seg_server/prefabs.def",   "defs/seg_server/road_props.def",
    "defs/seg_server/cityblocks.def", "defs/seg_server/freeitems.def", "defs/seg_server/aux_models.def",
    "defs/seg_server/railings.def",   "defs/seg_server/signs.def",     "defs/seg_server/skies.def",
    "defs/seg_server/brushes.def",    "defs/seg_server/misc.def",      "defs/cities/halvik.def",
    "defs/traders/lumen_foods.def"};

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
    static const bool bound = bind_engine_for_tests();
    if (!bound || size == 0)
        return 0;
    fuzz_sample_file("seg-server-definitions", "/", files, data, size, [] {
        seg_server_t server;
        if (server.load() > 0)
            check_cities(server);
    });
    return 0;
}
