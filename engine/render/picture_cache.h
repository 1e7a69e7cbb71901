#pragma once
#include <string>

// The painter's textures: pictures read through the file system on first use and kept until the
// engine is reset.

// A picture uploaded as a texture.
struct gl_picture_t {
    unsigned texture = 0;
    int width = 1;
    int height = 1;
    bool opaque = true;  // every texel's alpha is full
};

// The texture of the picture at `path` (see picture_file.h); the plain white picture when the file is
// missing or cannot be read (reported once), so what names it still shows its colours. The picture
// repeats both ways, or only across when `clamped_v` (its top and bottom rows are not blended together).
const gl_picture_t& picture_texture(const std::string& path, bool clamped_v = false);
// One white pixel: what draws colours alone.
const gl_picture_t& picture_white();
// Drops every texture without deleting it: they belonged to a context that is gone. Each picture is
// uploaded again into the current context at its next use.
void picture_forget_context();
