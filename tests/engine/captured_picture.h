#pragma once
#include <cstddef>
#include <cstdint>

#include "engine_testing/golden_image.h"

// The picture the last screen capture handed to `keep_capture`, for the tests that compare what was
// drawn with a golden picture or read single pixels of it.
inline golden_picture_t captured;

// Keeps a capture's pixels (RGB rows) in `captured`; the capture callback the tests hand the engine.
inline void keep_capture(uint16_t width, uint16_t height, const uint8_t* pixels)
{
    captured.width = width;
    captured.height = height;
    captured.rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
}

// The colour of a pixel of the capture, as 0xRRGGBB.
inline uint32_t pixel(int x, int y)
{
    const uint8_t* p = &captured.rgb[(static_cast<size_t>(y) * static_cast<size_t>(captured.width) + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
