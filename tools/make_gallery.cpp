// Photographs each truck and trailer make of a data folder from three sides (front left, side, rear
// right), put together as the game's 3-D make view ("ui.comp.make") puts them together, and each car of
// the traffic from the front and the side, painted by the host's frame painter, one PNG each, for
// docs/gallery.md (tools/take-screenshot.sh --gallery runs it).
//
//     make_gallery DATA_DIR OUTPUT_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/engine_api.h"
#include "engine/entity_reg.h"
#include "engine/gfx.h"
#include "engine/gfx_record.h"
#include "engine/host.h"
#include "engine/png.h"
#include "engine/reset.h"
#include "engine/ui.h"
#include "engine/vfs.h"
#include "engine_testing/ui_driver.h"
#include "frame/type_registry.h"
#include "ui/components/ui_comp_make.h"
#include "vehicles/body/make_files.h"

namespace {

constexpr int picture_width = 640;
constexpr int picture_height = 480;

// The window the make view fills, written into the data folder's copy for the run.
constexpr const char* window_script = "/gallery.esc";

std::vector<uint8_t> captured;

void keep_capture(uint16_t width, uint16_t height, const uint8_t* pixels)
{
    captured.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
}

bool write_bytes(void* user, const void* bytes, size_t size)
{
    return std::fwrite(bytes, 1, size, static_cast<FILE*>(user)) == size;
}

// One side a make is photographed from: its name and the view's turn of the model.
struct side_t {
    const char* name;
    float angles[3];
};

constexpr side_t sides[] = {
    {"front", {12.0f, 215.0f, 0.0f}}, {"side", {6.0f, 90.0f, 0.0f}}, {"rear", {12.0f, 35.0f, 0.0f}}};

// The accessories of a make as its description lists them; a make without a description (the police
// truck) is built from every accessory it has.
int read_accessories(const std::string& data, const std::string& kind, const std::string& make,
                     char (*names)[ui_comp_make_t::name_size])
{
    const int listed =
        ui_comp_make_t::description_accessories(kind.c_str(), make.c_str(), names, ui_comp_make_t::part_count);
    if (listed >= 0)
        return listed;
    const std::filesystem::path folder = data + "/makes/" + kind + "/" + make + "/acc";
    std::vector<std::string> found;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != "shared")
                found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    int used = 0;
    for (const std::string& name : found)
        if (used < ui_comp_make_t::part_count)
            std::snprintf(names[used++], ui_comp_make_t::name_size, "%s", name.c_str());
    return used;
}

// A model of the traffic's catalogue with its shader and the make view's light; null when it cannot be
// read.
psm_t* traffic_model(const std::string& path, const std::string& shader)
{
    psm_t* const model = make_model_alloc(path.c_str());
    if (model) {
        api::psm_set_light_callback(model, ui_comp_make_t::shared_light_list, nullptr);
        api::psm_set_shader(model, 0, shader.c_str());
    }
    return model;
}

// Puts an AI car ("/models/ai/NAME/") into the view as the traffic draws it: its finest body and its
// wheels at the bones "wheel0" .. "wheel3" (a two-wheeler has two). False when the car cannot be read.
bool set_traffic_car(ui_comp_make_t& view, const std::string& name)
{
    view.free_models();
    const std::string folder = "/models/ai/" + name + "/";
    view.parts[0] = traffic_model(folder + "car.psm", folder + "body.shd");
    if (!view.parts[0])
        return false;
    make_show_part(view.parts[0], "lod1", false);
    make_show_part(view.parts[0], "lod2", false);
    view.front_wheel = traffic_model("/models/ai/wheel.psm", "/models/ai/wheel.shd");
    view.rear_wheel = traffic_model("/models/ai/wheel.psm", "/models/ai/wheel.shd");
    for (int w = 0; w < 4; ++w) {
        char bone[24];
        std::snprintf(bone, sizeof bone, "wheel%d", w);
        vec3_t place{};
        if (!make_bone_position(view.parts[0], bone, place))
            continue;
        if (w < ui_comp_make_t::front_wheels)
            view.front_positions[view.front_count++] = place;
        else
            view.rear_positions[view.rear_count++] = place;
    }
    return true;
}

// Paints one frame of the window and writes it to `path`.
bool photograph(const std::string& path)
{
    captured.clear();
    gfx_screen_capture(keep_capture);
    gfx_begin_frame();
    gfx_clear1(0xffffffff, 0xffb4c8dc);
    ui_process();
    gfx_end_frame();
    gfx_try_capture();
    gfx_swapbuffers();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || captured.empty()) {
        std::fprintf(stderr, "make_gallery: cannot write %s\n", path.c_str());
        if (out)
            std::fclose(out);
        return false;
    }
    const bool written = png_compress(picture_width, picture_height, 3, 8, captured.data(), write_bytes, out);
    return std::fclose(out) == 0 && written;
}

bool start_engine(const std::string& data)
{
    host_settings() = host_settings_t{};
    host_settings().data_root = data;
    host_settings().home = std::filesystem::temp_directory_path().string();
    engine_reset_families();
    if (!vfs_init_from_host() || !bind_engine_for_tests())
        return false;
    const entity_reg_t* const rows = entity_type_rows();
    for (int i = 0; i < entity_type_row_count(); ++i)
        if (std::string(rows[i].type_name).rfind("ui.", 0) == 0 && !entity_find_type(rows[i].type_name))
            entity_register(&rows[i]);
    ui_init();
    gfx_init_devices();
    gfx_mode_t mode{};
    mode.width = picture_width;
    mode.height = picture_height;
    mode.bits = 32;
    return gfx_mode_init(gfx_device_get(0), &mode) && gfx_record_can_paint();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_gallery DATA_DIR OUTPUT_DIR\n");
        return 2;
    }
    const std::string data = argv[1];
    const std::filesystem::path output = argv[2];
    {
        FILE* script = std::fopen((data + window_script).c_str(), "w");
        if (!script)
            return 1;
        std::fputs("entity ui.window {\n    rect = 0 1024 768 0;\n"
                   "    entity ui.comp.make { id = 1; rect = 0 1024 768 0; }\n}\n",
                   script);
        std::fclose(script);
    }
    if (!start_engine(data)) {
        std::fprintf(stderr, "make_gallery: no off-screen painting here (or the engine did not start)\n");
        return 1;
    }
    c_item_t* const window = ui_winsert("gallery", "main", 0, window_script, true);
    auto* const view = dynamic_cast<ui_comp_make_t*>(ui_driver_find(window, 1));
    if (!view)
        return 1;
    int written = 0;
    for (const std::string kind : {"truck", "trailer"})
        for (const auto& entry : std::filesystem::directory_iterator(data + "/makes/" + kind)) {
            const std::string make = entry.path().filename().string();
            char names[ui_comp_make_t::part_count][ui_comp_make_t::name_size] = {};
            if (!entry.is_directory() || read_accessories(data, kind, make, names) == 0)
                continue;
            view->build_truck(make.c_str(), names, kind.c_str(), 0);
            view->show_part("low", false);
            const bool trailer = kind == "trailer";
            view->distance = trailer ? -1500.0f : -950.0f;
            view->model_offset = {0.0f, trailer ? 60.0f : 110.0f, 0.0f};
            for (const side_t& side : sides) {
                for (int a = 0; a < 3; ++a)
                    view->angles[a] = side.angles[a];
                const std::string path = (output / (kind + "_" + make + "_" + side.name + ".png")).string();
                if (!photograph(path))
                    return 1;
                std::printf("%s\n", path.c_str());
                ++written;
            }
        }
    // The traffic's cars, each from the front and the side.
    for (const auto& entry : std::filesystem::directory_iterator(data + "/models/ai")) {
        const std::string name = entry.path().filename().string();
        if (!std::filesystem::exists(entry.path() / "car.psm") || !set_traffic_car(*view, name))
            continue;
        view->distance = -700.0f;
        view->model_offset = {0.0f, 140.0f, 0.0f};
        for (const side_t& side : sides) {
            if (std::string(side.name) == "rear")
                continue;
            for (int a = 0; a < 3; ++a)
                view->angles[a] = side.angles[a];
            const std::string path = (output / ("car_" + name + "_" + side.name + ".png")).string();
            if (!photograph(path))
                return 1;
            std::printf("%s\n", path.c_str());
        }
    }
    view->free_models();
    engine_reset_families();
    return written > 0 ? 0 : 1;
}
