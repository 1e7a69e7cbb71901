/*
 * Turns a segment server's definition tables into lists of display names for the property dialogs'
 * drop-downs. Each list has one name per definition in table order, so a row's position equals the
 * definition index a record stores. Fixed-size char name fields are read up to their first zero or
 * their full size, so a name that fills its whole buffer is still read correctly. Shaders and
 * lamps without a name fall back to "#" plus their index, and traders prefer a translated display
 * name over their file name.
 */
#include "editor/dialogs/definition_lists.h"

#include <cstring>

#include "engine/lcl.h"
#include "engine/psm.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

namespace {

// "#" and the index: the name of an entry that has none of its own.
std::string numbered(size_t index)
{
    // For index 12 the result is "#12".
    std::string name(1, '#');
    name += std::to_string(index);
    return name;
}

std::string shader_name(const seg_shader_t& shader, size_t index)
{
    // A shader counts as named only when it has an item and that item's name is non-empty;
    // otherwise its position in the array names it.
    if (shader.item && !shader.item->name.empty())
        return shader.item->name;
    return numbered(index);
}

// Serves any record type with a fixed char array `name`. strnlen is bounded by the array size, so
// a name filling all of it without a terminating zero is taken whole and not read past.
template <typename T> std::vector<std::string> named(const std::vector<T>& records)
{
    std::vector<std::string> names;
    for (const T& record : records)
        names.emplace_back(record.name, strnlen(record.name, sizeof record.name));
    return names;
}

// Walks the fallback array through its own count() and indexing, and numbers each unnamed shader
// by its position i.
std::vector<std::string> flagged_shaders(const seg_fallback_array_t<seg_flagged_shader_t>& array)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < array.count(); ++i)
        names.push_back(shader_name(array[i].shader, static_cast<size_t>(i)));
    return names;
}

// A null array yields an empty list whatever `count` says, and a count of zero or less also yields
// none.
std::vector<std::string> shaders(const seg_shader_t* array, int32_t count)
{
    std::vector<std::string> names;
    for (int32_t i = 0; array && i < count; ++i)
        names.push_back(shader_name(array[i], static_cast<size_t>(i)));
    return names;
}

// A trader as the map maker knows it: its translated name, or its file's name without the extension
// when the file gives none (an id no file filled stays empty).
std::string trader_shown_name(const seg_trader_t& trader)
{
    // The display name is read with the same bounded length as the record names.
    const std::string display(trader.display_name, strnlen(trader.display_name, sizeof trader.display_name));
    if (!display.empty())
        return lcl_translate(display.c_str());
    const std::string file(trader.name, strnlen(trader.name, sizeof trader.name));
    // rfind gives npos when there is no dot, and substr(0, npos) keeps the whole name: "depot.txt"
    // becomes "depot", "depot" stays "depot", and an empty name stays empty.
    return file.substr(0, file.rfind('.'));
}

}  // namespace

std::vector<std::string> definition_names(const seg_server_t* server, const definition_list_t list)
{
    // Without a server every list is empty, so the dialogs' drop-downs get no rows.
    if (!server)
        return {};
    switch (list) {
    case definition_list_t::road_definitions:
        return named(server->defs().road_defs);
    case definition_list_t::city_road_definitions:
        return named(server->defs().city_road_defs);
    case definition_list_t::sidewalks:
        return shaders(server->defs().sidewalk_shaders, server->defs().sidewalk_count);
    case definition_list_t::city_block_looks:
        return named(server->defs().cityblock_looks);
    case definition_list_t::city_block_lamps: {
        // A lamp is known by the file name of its model.
        std::vector<std::string> names;
        for (size_t i = 0; i < server->defs().cityblock_lamps.size(); ++i) {
            // A lamp with no model, no info or no path gets the empty path, which leads to the
            // numbered fallback below.
            const psm_info_t* info = server->defs().cityblock_lamps[i].model
                                         ? api::psm_get_info(server->defs().cityblock_lamps[i].model)
                                         : nullptr;
            const char* path = info && info->path ? info->path : "";
            // Only the part after the last '/' is kept: "models/lamp.pmd" gives "lamp.pmd", and a
            // path without a slash is used whole.
            const char* slash = std::strrchr(path, '/');
            names.push_back(*path ? std::string(slash ? slash + 1 : path) : numbered(i));
        }
        return names;
    }
    case definition_list_t::sign_definitions:
        return named(server->defs().sign_boards);
    case definition_list_t::road_shaders:
        return shaders(server->defs().road_shaders, server->defs().road_shader_count);
    case definition_list_t::terrain_shaders:
        return shaders(server->defs().terrain_shaders, server->defs().terrain_shader_count);
    case definition_list_t::railing_models:
        return named(server->defs().railings);
    case definition_list_t::railing_shaders:
        return flagged_shaders(server->defs().railing_shaders);
    case definition_list_t::road_profiles:
        return named(server->defs().profiles);
    case definition_list_t::vegetation_looks:
        return named(server->defs().veg_looks);
    case definition_list_t::road_names:
        return named(server->defs().place_names);
    case definition_list_t::sign_texts: {
        std::vector<std::string> names;
        for (const sign_text_t& text : server->defs().sign_texts)
            names.emplace_back(text.text, strnlen(text.text, sizeof text.text));
        return names;
    }
    case definition_list_t::fork_prefabs:
        return named(server->defs().prefab_table[seg_forks]);
    case definition_list_t::cross_prefabs:
        return named(server->defs().prefab_table[seg_crosses]);
    case definition_list_t::prefab_prefabs:
        return named(server->defs().prefab_table[seg_prefabs]);
    case definition_list_t::prefab_looks:
        return named(server->defs().prefab_looks);
    case definition_list_t::traffic_lights:
        return named(server->defs().tr_lights);
    case definition_list_t::traders: {
        std::vector<std::string> names;
        // A null trader array gives an empty list; otherwise the loop runs trader_count times.
        for (int32_t i = 0; server->defs().traders && i < server->defs().trader_count; ++i)
            names.push_back(trader_shown_name(server->defs().traders[i]));
        return names;
    }
    case definition_list_t::aux_models:
        return named(server->defs().aux_models);
    case definition_list_t::aux_shaders:
        return flagged_shaders(server->defs().aux_shaders);
    case definition_list_t::stamp_templates:
        return named(server->defs().brushes);
    case definition_list_t::free_item_models:
        return named(server->defs().freeitem_models);
    case definition_list_t::free_item_looks:
        return named(server->defs().freeitem_looks);
    case definition_list_t::sky_shaders:
        // Sky shaders are held in a vector, so its data pointer and size are passed to the same
        // helper as the plain arrays.
        return shaders(server->defs().sky_shaders.data(), static_cast<int32_t>(server->defs().sky_shaders.size()));
    }
    // Every enumerator has a case above, so this return covers only a value cast from outside the
    // enum.
    return {};
}
