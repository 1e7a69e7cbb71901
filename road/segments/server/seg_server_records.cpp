/*
 * Takes shaders through the cache and the renderer, gives back their cache handles, and cuts a
 * path down to the name it is matched by.
 */
#include "road/segments/server/seg_server_records.h"

#include <cstring>

#include "common/engine_api.h"

seg_shader_t seg_shader_take(const char* path)
{
    seg_shader_t shader;
    shader.item = api::mm_precache(path);
    shader.shader = api::gfx_shader_precache(path);
    return shader;
}

void seg_shader_give_back(seg_shader_t& shader)
{
    if (shader.item)
        api::ci_dec_refs(shader.item);
    // Resetting leaves `item` null, so a second give-back changes nothing.
    shader = seg_shader_t{};
}

std::string seg_file_name(const char* path)
{
    // A null path gives an empty name.
    if (!path)
        return {};
    const char* const slash = std::strrchr(path, '/');
    std::string name(slash ? slash + 1 : path);
    const size_t dot = name.rfind('.');
    // The dot is searched only after the last slash, so a path without an extension keeps its
    // whole last part.
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}
