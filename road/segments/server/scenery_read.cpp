// The scenery beside the roads: city-block buildings and street lamps, free items, direction signs,
// sky shaders, terrain brushes and the direction boards' assets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/arg.h"
#include "engine/def_pool.h"
#include "engine/matrix.h"
#include "engine/ui.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "common/loading_screen.h"
#include "road/segments/server/seg_server_def_file.h"
#include "road/segments/server/seg_server_loader.h"
#include "road/segments/server/seg_server.h"

namespace {

// Flags the scenery models are loaded with.
constexpr unsigned scenery_model_flags = 16;
// Flags and tag of a free item's ambient sound.
constexpr uint32_t freeitem_sound_flags = 5;
constexpr int freeitem_sound_tag = 10;
// Direction-board windows made once: right-hand boards, then left-hand ones.
constexpr int right_board_windows = 80;
// make_board_windows makes 80 windows from the right-hand script and pushes them on stack 1, then
// 60 from the left-hand script on stack 0; a window that cannot be made ends that script's loop
// early.
constexpr int left_board_windows = 60;

// A static scenery model at `path` (null, reported naming `what` and `index`, when it cannot be loaded).
psm_t* load_static_model(const char* path, const char* what, const int32_t index)
{
    // A null or empty path is reported without calling psm_alloc, so both give a null model and
    // the same message.
    psm_t* const model = path && *path ? api::psm_alloc(path, 0, 0, scenery_model_flags) : nullptr;
    if (!model) {
        api::error("%s %d (%s) cannot be loaded; it is left out", what, index, path ? path : "");
        return nullptr;
    }
    // Only a model that loaded is marked static; read_freeitems loads its models itself because an
    // animated item must not be made static.
    api::psm_set_static(model);
    return model;
}

// Sets items `first` on of `items` as the shaders of the model's parts 0, 1, ...
void set_part_shaders(psm_t* model, const arg_t& items, const int count, const int first)
{
    // The model test makes the loop do nothing for a model that failed to load. Items before
    // `first` (the model path at 0) are skipped, so with "a.psm;s0;s1" and first 1, part 0 gets s0
    // and part 1 gets s1.
    for (int i = first; model && i < count; ++i)
        api::psm_set_shader(model, i - first, items[i]);
}

// The model-space origin of bone `name`; false (and the zero point) when the model has none.
bool bone_origin(psm_t* model, const char* name, vec3_t& out)
{
    // Zeroed first, so callers that ignore the result (the sign reader) get the zero point for a
    // missing bone.
    out = vec3_t{};
    const int bone = model ? api::psm_bone_find_global(model, name) : -1;
    mat4_t frame;
    // A null model reaches here with bone -1 and, by short-circuit, never asks for a matrix; both
    // a missing bone and a failed matrix query return false.
    if (bone < 0 || !api::psm_bone_get_matrix(model, bone, &frame))
        return false;
    out = mult_zero_matrix(frame);
    return true;
}

// A shader pair from a "shader%d" list: the first item, and the second when the list has exactly two.
seg_shader_pair_t read_shader_pair(const char* text)
{
    arg_t items;
    const int count = items.separate(text, ";");
    // A missing or empty first item falls back to seg_fallback_shader_path. With "a;b" the pair is
    // (a, b); with "a" or "a;b;c" both halves are a, since only a list of exactly two takes the
    // second.
    const char* const first = count > 0 && *items[0] ? items[0] : seg_fallback_shader_path;
    return {seg_shader_take(first), seg_shader_take(count == 2 ? items[1] : first)};
}

// An index named by a definition: kept when it is -1 or below `count`, else -1 (reported).
int32_t checked_index(const int32_t index, const size_t count, const char* what, const char* owner)
{
    // Accepts -1 and 0 to count-1; e.g. with count 3, the values -1, 0, 1 and 2 are kept, while 3
    // or -2 become -1 with a message.
    if (index >= -1 && (index < 0 || static_cast<size_t>(index) < count))
        return index;
    api::error("%s names %s %d, which does not exist; it is left out", owner, what, index);
    return -1;
}

// A shader taken from a path key, the fallback when the key is missing.
seg_shader_t take_path(const def_obj_t& object, const char* key)
{
    // An empty value is treated like a missing key.
    const char* const path = object.get_value(key);
    return seg_shader_take(path && *path ? path : seg_fallback_shader_path);
}

}  // namespace

void seg_loader_t::read_cityblocks(const seg_def_file_t& file, const bool counting)
{
    // The tables are sized from their counters even on the counting pass, which returns before
    // filling them, so that pass leaves default entries only.
    defs_.cityblock_models.assign(static_cast<size_t>(file.count("model_count")), cityblock_model_t{});
    // The shader table is sized only after the building models are loaded; until then the count is
    // kept here.
    const int32_t shader_count = file.count("shader_count");
    defs_.cityblock_looks.assign(static_cast<size_t>(file.count("look_count")), cityblock_look_t{});
    defs_.cityblock_lamps.assign(static_cast<size_t>(file.count("lamp_count")), cityblock_lamp_t{});
    // Without a definition object every entry keeps its defaults (null model, no kinds, no
    // lights).
    if (counting || !file.object())
        return;
    const def_obj_t& object = *file.object();
    for (size_t i = 0; i < defs_.cityblock_models.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        cityblock_model_t& building = defs_.cityblock_models[i];
        building.model = load_static_model(seg_numbered_value(object, "model", index), "City-block model", index);
        building.width = model_z_extent(building.model);
    }
    defs_.cityblock_shaders.resize(static_cast<size_t>(shader_count));
    for (int32_t i = 0; i < shader_count; ++i)
        defs_.cityblock_shaders[static_cast<size_t>(i)] = read_shader_pair(seg_numbered_value(object, "shader", i));
    arg_t items, kind_items;
    char owner[64];
    for (size_t l = 0; l < defs_.cityblock_looks.size(); ++l) {
        cityblock_look_t& look = defs_.cityblock_looks[l];
        // A look reads "name;kinds;look index;weight;...": item 1 gives the kind count, and each
        // kind takes a model_look index and a weight at items 2+2k and 3+2k.
        const int count = items.separate(seg_numbered_value(object, "look", static_cast<int32_t>(l)), ";");
        seg_copy_name(look.name, sizeof look.name, count > 0 ? items[0] : "");
        int kinds = count > 1 ? std::atoi(items[1]) : 0;
        // Each kind needs two items after the name and count; e.g. 3 kinds need at least 8 items,
        // so "L;3;0;1.0;1;2.0" (6 items) is reported and given no kinds.
        if (kinds < 0 || kinds > cityblock_max_kinds || 2 + 2 * kinds > count) {
            api::error("City-block look %s gives %d building kinds, not 0 to %d with a model and weight each; "
                       "it has none",
                       look.name, kinds, cityblock_max_kinds);
            kinds = 0;
        }
        look.kind_count = kinds;
        for (int k = 0; k < kinds; ++k) {
            cityblock_kind_t& kind = look.kinds[k];
            kind.weight = std::strtof(items[3 + 2 * k], nullptr);
            // A model_look entry is "model;shader;shader...": field 0 is a building model index
            // and fields 1 on are shader pair indices.
            const int fields =
                kind_items.separate(seg_numbered_value(object, "model_look", std::atoi(items[2 + 2 * k])), ";");
            // Extra shaders are only reported; the loop below reads at most eight of them.
            if (fields > 1 + cityblock_kind_shaders)
                api::error("City building model has more than %d parts !!!", cityblock_kind_shaders);
            std::snprintf(owner, sizeof owner, "City-block look %s", look.name);
            kind.model = checked_index(fields > 0 ? std::atoi(kind_items[0]) : -1, defs_.cityblock_models.size(),
                                       "building model", owner);
            // Shader s comes from field s+1; slots past the list get -1. E.g. "2;5;7" gives model
            // 2, shaders 5 and 7, and six -1 slots.
            for (int s = 0; s < cityblock_kind_shaders; ++s)
                kind.shaders[s] = s + 1 < fields ? checked_index(std::atoi(kind_items[s + 1]),
                                                                 defs_.cityblock_shaders.size(), "shader", owner)
                                                 : -1;
        }
    }
    for (size_t i = 0; i < defs_.cityblock_lamps.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        cityblock_lamp_t& lamp = defs_.cityblock_lamps[i];
        const int count = items.separate(seg_numbered_value(object, "lamp", index), ";");
        lamp.model = load_static_model(count > 0 ? items[0] : nullptr, "Street lamp", index);
        set_part_shaders(lamp.model, items, count, 1);
        char key[32];
        std::snprintf(key, sizeof key, "flare%d", index);
        // The flare and decal keys are numbered by lamp index, and a missing key gives the
        // fallback shader.
        lamp.flare = take_path(object, key);
        std::snprintf(key, sizeof key, "decal%d", index);
        lamp.decal = take_path(object, key);
        model_part_collision_copy(lamp.model, "zcoll", lamp.collision);
        // Lights come from bones light0 then light1; the first missing bone ends the search, so a
        // lamp with only light1 has no lights.
        for (int32_t light = 0; light < cityblock_lamp_lights; ++light) {
            std::snprintf(key, sizeof key, "light%d", light);
            if (!bone_origin(lamp.model, key, lamp.lights[light]))
                break;
            ++lamp.light_count;
        }
        // Progress is reported once per lamp, so the loading screen advances in step with the lamp
        // count.
        loading_screen_progress(index + 1, static_cast<int>(defs_.cityblock_lamps.size()));
    }
}

void seg_loader_t::read_freeitems(const seg_def_file_t& file, const bool counting)
{
    defs_.freeitem_models.assign(static_cast<size_t>(file.count("model_count")), freeitem_model_t{});
    const int32_t shader_count = file.count("shader_count");
    defs_.freeitem_looks.assign(static_cast<size_t>(file.count("look_count")), freeitem_look_t{});
    if (counting || !file.object())
        return;
    const def_obj_t& object = *file.object();
    arg_t items;
    for (size_t i = 0; i < defs_.freeitem_models.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        freeitem_model_t& item = defs_.freeitem_models[i];
        // A model entry reads "name;path;animation;sound", and only the first two items are
        // needed.
        const int count = items.separate(seg_numbered_value(object, "model", index), ";");
        seg_copy_name(item.name, sizeof item.name, count > 0 ? items[0] : "");
        const char* const path = count > 1 ? items[1] : nullptr;
        // A third item beginning with '-' means no animation, and the model is made static
        // instead.
        const bool animated = count > 2 && items[2][0] != '-';
        item.model = path && *path ? api::psm_alloc(path, 0, 0, scenery_model_flags) : nullptr;
        // A model that fails to load keeps its defaults: no sound, no animation, a zero no-weather
        // box and an empty collision.
        if (!item.model) {
            api::error("Free-item model %d (%s) cannot be loaded; it is left out", index, path ? path : "");
            continue;
        }
        if (animated) {
            const int anim = api::psm_anim_add_file(api::psm_get_info(item.model), items[2], nullptr);
            // A failed animation load or a failed descriptor leaves the item at -1, so it is
            // neither looped nor made static.
            item.animation = anim >= 0 ? api::psm_adesc_create(item.model, anim, 0, 0, 0) : -1;
            if (item.animation >= 0) {
                api::psm_adesc_set_wspeeds(item.model, item.animation, 2.0f, -2.0f);
                api::psm_adesc_loop_forever(item.model, item.animation);
            }
        } else {
            api::psm_set_static(item.model);
        }
        // Only a list of exactly four items gives a sound; three or five items give none.
        if (count == 4)
            item.sound = api::snd_new(items[3], freeitem_sound_flags, freeitem_sound_tag);
        // Both bones must be found; if either is missing, both corners are zeroed, so a half-found
        // box never stays.
        if (!bone_origin(item.model, "noweather00", item.noweather[0]) ||
            !bone_origin(item.model, "noweather10", item.noweather[1]))
            item.noweather[0] = item.noweather[1] = vec3_t{};
        model_part_collision_copy(item.model, "zcoll", item.collision);
    }
    // The shaders are read after the models, so a look's indices are checked against this table.
    defs_.freeitem_shaders.resize(static_cast<size_t>(shader_count));
    for (int32_t i = 0; i < shader_count; ++i)
        defs_.freeitem_shaders[static_cast<size_t>(i)] = read_shader_pair(seg_numbered_value(object, "shader", i));
    for (size_t l = 0; l < defs_.freeitem_looks.size(); ++l) {
        freeitem_look_t& look = defs_.freeitem_looks[l];
        const int count = items.separate(seg_numbered_value(object, "look", static_cast<int32_t>(l)), ";");
        seg_copy_name(look.name, sizeof look.name, count > 0 ? items[0] : "");
        // A look is a name followed by shader pair indices; more than four are reported and
        // dropped.
        if (count - 1 > freeitem_look_models)
            api::error("Free-item look %s names %d models; only the first %d are used", look.name, count - 1,
                       freeitem_look_models);
        // An empty entry gives count 0, and the clamp turns -1 into 0 models.
        look.model_count = std::clamp(count - 1, 0, freeitem_look_models);
        // Each entry is the shader pair of one drawn part of the item's model, so it indexes the shaders.
        for (int m = 0; m < look.model_count; ++m)
            look.models[m] = checked_index(std::atoi(items[m + 1]), defs_.freeitem_shaders.size(), "shader", look.name);
    }
}

size_t seg_loader_t::read_signs(const seg_def_file_t& file, const bool counting)
{
    defs_.sign_models.assign(static_cast<size_t>(file.count("sign_model_count")), sign_model_t{});
    defs_.sign_boards.assign(static_cast<size_t>(file.count("sign_count")), sign_board_def_t{});
    defs_.sign_texts.assign(static_cast<size_t>(file.count("sign_texts_count")), sign_text_t{});
    if (counting || !file.object())
        return 0;
    const def_obj_t& object = *file.object();
    arg_t items;
    char name[32];
    for (size_t i = 0; i < defs_.sign_models.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        sign_model_t& sign = defs_.sign_models[i];
        const int count = items.separate(seg_numbered_value(object, "sign_model", index), ";");
        // A board count outside 0 to 3 is reported and clamped; e.g. 5 keeps 3 and -1 keeps 0.
        const int boards = count > 0 ? std::atoi(items[0]) : 0;
        if (boards < 0 || boards > sign_max_boards)
            api::error("Sign model %d has %d boards, not 0 to %d; it keeps %d", index, boards, sign_max_boards,
                       std::clamp(boards, 0, sign_max_boards));
        sign.board_count = std::clamp(boards, 0, sign_max_boards);
        sign.flag = count > 1 && std::atoi(items[1]) != 0 ? 1 : 0;
        sign.model = load_static_model(count > 2 ? items[2] : nullptr, "Sign model", index);
        // A sign without a model keeps zero board points, -1 parts and zero billboards.
        if (!sign.model)
            continue;
        // Any board count above zero reads all three board bones and parts, not just board_count
        // of them; a missing board bone leaves a zero point.
        if (sign.board_count > 0)
            for (int32_t b = 0; b < sign_max_boards; ++b) {
                std::snprintf(name, sizeof name, "board%d", b);
                bone_origin(sign.model, name, sign.board_points[b]);
                std::snprintf(name, sizeof name, "arrow%d", b);
                sign.arrow_parts[b] = api::psm_part_find(sign.model, name);
                std::snprintf(name, sizeof name, "road%d", b);
                sign.road_parts[b] = api::psm_part_find(sign.model, name);
            }
        // Billboard bb spans bones bb(2bb) and bb(2bb+1), a missing one counting as the zero
        // point; e.g. corners (0,0,0) and (2,4,-6) give size (2,4,6) and centre (1,2,-3).
        for (int32_t bb = 0; bb < sign_billboards; ++bb) {
            vec3_t corners[2];
            for (int32_t c = 0; c < 2; ++c) {
                std::snprintf(name, sizeof name, "bb%d", 2 * bb + c);
                bone_origin(sign.model, name, corners[c]);
            }
            sign.billboard_sizes[bb] =
                vec3_t(std::fabs(corners[1].x - corners[0].x), std::fabs(corners[1].y - corners[0].y),
                       std::fabs(corners[1].z - corners[0].z));
            sign.billboard_centres[bb] =
                vec3_t((corners[0].x + corners[1].x) * 0.5f, (corners[0].y + corners[1].y) * 0.5f,
                       (corners[0].z + corners[1].z) * 0.5f);
        }
    }
    for (size_t i = 0; i < defs_.sign_boards.size(); ++i) {
        sign_board_def_t& board = defs_.sign_boards[i];
        const int count = items.separate(seg_numbered_value(object, "sign", static_cast<int32_t>(i)), ";");
        seg_copy_name(board.name, sizeof board.name, count > 0 ? items[0] : "");
        board.model =
            checked_index(count > 1 ? std::atoi(items[1]) : -1, defs_.sign_models.size(), "sign model", board.name);
        // The shader items start at item 2, after the name and model index.
        if (count - 2 > sign_board_shaders)
            api::error("Sign %s names %d shaders; only the first %d are used", board.name, count - 2,
                       sign_board_shaders);
        for (int s = 0; s < sign_board_shaders && s + 2 < count; ++s) {
            // Each shader item is a key suffix: item "3" reads key sign_shader3, which falls back
            // when missing.
            std::snprintf(name, sizeof name, "sign_shader%s", items[s + 2]);
            board.shaders[s] = take_path(object, name);
        }
    }
    for (size_t i = 0; i < defs_.sign_texts.size(); ++i)
        seg_copy_name(defs_.sign_texts[i].text, sizeof defs_.sign_texts[i].text,
                      seg_numbered_value(object, "sign_text", static_cast<int32_t>(i)));
    // Returns the bytes the sign model and board tables take; the counting pass and a missing
    // object return 0.
    return defs_.sign_models.size() * sizeof(sign_model_t) + defs_.sign_boards.size() * sizeof(sign_board_def_t);
}

void seg_loader_t::read_skies(const seg_def_file_t& file, const bool counting)
{
    defs_.sky_shaders.assign(static_cast<size_t>(file.count("sky_shader_count")), seg_shader_t{});
    if (counting || !file.object())
        return;
    char key[32];
    for (size_t i = 0; i < defs_.sky_shaders.size(); ++i) {
        // The keys are sky_shader0, sky_shader1 and so on, each falling back when missing.
        std::snprintf(key, sizeof key, "sky_shader%zu", i);
        defs_.sky_shaders[i] = take_path(*file.object(), key);
    }
}

void seg_loader_t::read_brushes(const seg_def_file_t& file, const int mode)
{
    // Mode 2 keeps the table and its cell pointers from mode 1; every other mode resets the table.
    if (mode != 2)
        defs_.brushes.assign(static_cast<size_t>(file.count("brush_count")), brush_t{});
    if (!file.object())
        return;
    arg_t items;
    size_t cells = 0;
    for (size_t i = 0; i < defs_.brushes.size(); ++i) {
        brush_t& brush = defs_.brushes[i];
        const int count = items.separate(seg_numbered_value(*file.object(), "brush", static_cast<int32_t>(i)), ";");
        const char* const path = count > 1 ? items[1] : "";
        // Each brush file begins with two bytes, width then height (each 0 to 255), and its cells
        // follow one byte each.
        uint8_t size[2] = {};
        const int handle = api::vfs_open(path, 0, 0);
        if (handle < 0 || api::vfs_read(handle, size, 2) != 2) {
            // Only mode 1 reports an unreadable file; the brush stays at width and height 0.
            if (mode == 1)
                api::error("Brush %s: its file %s cannot be read; the brush is empty", count > 0 ? items[0] : "", path);
            if (handle >= 0)
                api::vfs_close(handle);
            continue;
        }
        if (mode == 1) {
            seg_copy_name(brush.name, sizeof brush.name, count > 0 ? items[0] : "");
            brush.width = size[0];
            brush.height = size[1];
        } else if (mode == 2 && brush.cells && brush.width == size[0] && brush.height == size[1]) {
            std::vector<uint8_t> bytes(static_cast<size_t>(size[0]) * size[1]);
            const long got = bytes.empty() ? 0 : api::vfs_read(handle, bytes.data(), static_cast<long>(bytes.size()));
            if (got != static_cast<long>(bytes.size()))
                api::error("Brush %s: its file %s holds fewer than its %zu cells; the rest are 0", brush.name, path,
                           bytes.size());
            // Only the bytes read are copied; the rest keep the zeroes the store was assigned in
            // mode 1.
            for (long c = 0; c < got; ++c)
                brush.cells[c] = bytes[static_cast<size_t>(c)];
        }
        // Skipped brushes add nothing here, matching the zero size they keep.
        cells += static_cast<size_t>(size[0]) * size[1];
        api::vfs_close(handle);
    }
    // Brushes are laid out back to back: e.g. 4x4 and 2x3 brushes get offsets 0 and 16 of a
    // 22-cell store. The pointers stay valid only while brush_cells is not reassigned or resized.
    if (mode == 1) {
        defs_.brush_cells.assign(cells, 0);
        size_t at = 0;
        for (brush_t& brush : defs_.brushes) {
            brush.cells = defs_.brush_cells.data() + at;
            at += static_cast<size_t>(brush.width) * static_cast<size_t>(brush.height);
        }
    }
}

void seg_loader_t::read_misc(const seg_def_file_t& file)
{
    const def_obj_t* const object = file.object();
    if (!object)
        return;
    char key[32];
    arg_t items;
    // The board arrows use keys arrow0 to arrow2, and the backgrounds use road_bcg0 and road_bcg1.
    for (int32_t i = 0; i < 3; ++i) {
        std::snprintf(key, sizeof key, "arrow%d", i);
        defs_.board_arrows[i] = take_path(*object, key);
    }
    for (int32_t i = 0; i < 2; ++i) {
        std::snprintf(key, sizeof key, "road_bcg%d", i);
        defs_.board_backgrounds[i] = take_path(*object, key);
    }
    for (int32_t i = 0; i < 3; ++i) {
        // The headquarters keys are numbered from 1 (hq1 to hq3) but are stored at slots 0 to 2.
        std::snprintf(key, sizeof key, "hq%d", i + 1);
        const int count = items.separate(object->get_value(key), ";");
        defs_.hq_models[i] = load_static_model(count > 0 ? items[0] : nullptr, "Headquarters model", i + 1);
        set_part_shaders(defs_.hq_models[i], items, count, 1);
    }
}

void seg_loader_t::make_board_windows()
{
    // A missing script stops at its first failure rather than reporting every window.
    const struct {
        const char* script;
        int count;
        int32_t stack;
    } stacks[] = {{"/ui/boardr.esc", right_board_windows, 1}, {"/ui/boardl.esc", left_board_windows, 0}};
    for (const auto& stack : stacks)
        for (int i = 0; i < stack.count; ++i) {
            // If a window cannot be made, this loop stops, but the other script's loop still runs.
            c_item_t* const window = ui_winsert("3d", "3d", 0, stack.script, false);
            if (!window)
                break;
            // A reference is taken for each window before it is handed to its stack.
            api::ci_inc_refs(window);
            placements_.stack_board_window(stack.stack, window);
        }
}
