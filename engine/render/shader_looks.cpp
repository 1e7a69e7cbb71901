/*
 * Caches shader look-ups by name: the first request for a path precaches its shader and picture,
 * later ones return the stored entry, and the empty path gets the white picture.
 */
#include "shader_looks.h"

#include <string>

#include "engine/picture_file.h"

const shader_look_t& shader_looks_t::look(const std::string_view shader_path)
{
    const auto found = looks_.find(shader_path);
    if (found != looks_.end())
        return found->second;
    shader_look_t look;
    if (shader_path.empty()) {
        look.picture = &picture_white();
    } else {
        const std::string path(shader_path);
        look.shader = gfx_shader_precache(path.c_str());
        look.picture = &picture_texture(picture_path_of(path), look.shader && look.shader->clamped_v);
    }
    // The key is the caller's view, so the text it names must outlive this table.
    return looks_.emplace(shader_path, look).first->second;
}
