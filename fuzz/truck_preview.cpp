// Feeds arbitrary bytes to the notebook's truck preview as a company truck's stored accessories (64
// names of 32 bytes, as a save holds them, each name unterminated where its bytes run out): a chassis
// named twice or more, a wheel set, a cab, the interior, unknown names. Whatever the list, the preview
// places no more wheels than it has room for and nothing may crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/vfs.h"
#include "fuzz_engine.h"
#include "common/engine_api.h"
#include "game/economy/economy_records.h"
#include "ui/components/ui_comp_truckbutton.h"

namespace {

// The temporary data root of this run (two runs at once must not overwrite each other's files), removed
// when the run ends.
char root_folder[4096];

const std::filesystem::path& root()
{
    static const std::filesystem::path path = [] {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "kavrenta-fuzz-truck-preview-XXXXXX").string();
        if (pattern.size() >= sizeof root_folder)
            __builtin_trap();
        pattern.copy(root_folder, pattern.size());
        if (!mkdtemp(root_folder))
            __builtin_trap();
        std::atexit([] { std::filesystem::remove_all(root_folder); });
        return std::filesystem::path(root_folder);
    }();
    return path;
}

void write(const std::string& relative, const std::string& text)
{
    const std::filesystem::path file = root() / relative;
    std::filesystem::create_directories(file.parent_path());
    FILE* const out = std::fopen(file.c_str(), "wb");
    if (!out)
        __builtin_trap();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// The mounted root with a make "f" of parts: a chassis with six wheel bones, a wheel set, a cab and an
// interior.
bool mount()
{
    const std::string part = "part body { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }\n";
    std::string chassis = "psm 1\nbone root { }\n";
    for (int wheel = 0; wheel < 6; ++wheel)
        chassis += "bone wheel" + std::to_string(wheel) + " { parent root matrix 1 0 0 " + std::to_string(wheel * 50) +
                   " 0 1 0 0 0 0 1 0 0 0 0 1 }\n";
    write("makes/truck/f/acc/base/base.psm", chassis + part);
    write("makes/truck/f/acc/base/!desc.def", "accessory {\ntype = base\nmodel = base.psm\n}\n");
    write("makes/truck/f/acc/wheels/wheel.psm", "psm 1\n" + part);
    write("makes/truck/f/acc/wheels/!desc.def",
          "accessory {\ntype = wheels\nfront_model = wheel.psm\nrear_model = wheel.psm\n}\n");
    write("makes/truck/f/acc/cab/cab.psm", "psm 1\n" + part);
    write("makes/truck/f/acc/cab/!desc.def", "accessory {\ntype = cabin\nmodel = cab.psm\noffset = \"0,1,2\"\n}\n");
    write("makes/truck/f/acc/interior/!desc.def", "accessory {\ntype = cabin\nmodel = ../cab/cab.psm\n}\n");
    return vfs_mount_device("/", root().c_str(), 10, 0) >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bind_engine();
    static const bool mounted = mount();
    if (!mounted)
        __builtin_trap();
    company_truck_t truck{};
    std::snprintf(truck.make, sizeof truck.make, "f");
    std::memcpy(truck.accessories, data, std::min(size, sizeof truck.accessories));
    {
        ui_comp_truckbutton_t button;
        button.build_model(truck.make, truck.accessories);
        if (button.front_count > 2 || button.rear_count > 4)
            __builtin_trap();
    }
    log_clear_capture();
    return 0;
}
