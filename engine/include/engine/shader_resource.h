#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Shader files: at most one line "texture WIDTH HEIGHT" naming the size of the shader's texture; at
// most one word "clamp_v" for a picture drawn once from top to bottom (a sky wall), whose top and
// bottom rows must not blend into each other as a repeating picture's do; and at most one line
// "paint_rect LEFT TOP RIGHT BOTTOM", the pixels of the texture that show a vehicle's paint: a model's
// draw colour tints only the faces textured from there, the others keep their own colours (a black
// truck's windows and lamps stay glass and lamps); and at most one word "additive" for a glow (the sun)
// whose colour is added to what lies behind it, so that its black adds nothing. The
// renderer reads them for its shader records (`gfx_shader_t`), which is also the object of a shader's
// resource-cache item (`mm_precache("/shaders/x.shd")`); see docs/formats.md, "Graphics".

// What a shader file says.
struct shader_resource_t {
    bool has_texture = false;  // the shader names a texture
    int32_t width = 0;         // the texture's size in pixels, 0 without a texture
    int32_t height = 0;
    bool clamped_v = false;  // the picture's v is clamped to its edges, not repeated
    bool additive = false;   // drawn by adding its colour (times its alpha) to what lies behind it
    bool has_paint_rect = false;
    int32_t paint_rect[4] = {0, 0, 0, 0};  // left, top, right, bottom in pixels of the texture
};

// Reads the text of a shader file named `source` (in messages) into `out`. False, with the first fault
// reported as "<source>:<line>: <what>", when the text is not a shader file.
bool shader_resource_parse(std::string_view text, const std::string& source, shader_resource_t& out);
