#pragma once
#include <string_view>
#include <unordered_map>

#include "engine/gfx_render.h"
#include "picture_cache.h"

// A shader a record names and the picture it is drawn with.
struct shader_look_t {
    const gfx_shader_t* shader = nullptr;  // null for the empty name (the white picture)
    const gl_picture_t* picture = nullptr;
};

// The shaders a frame's records name, each looked up once: hundreds of records a frame name a few
// dozen shaders, and each look-up by name makes strings and searches two tables. Lives for one frame's
// painting: the names are the frame's records' own.
class shader_looks_t {
public:
    const shader_look_t& look(std::string_view shader_path);

private:
    std::unordered_map<std::string_view, shader_look_t> looks_;
};
