/*
 * Turns a recorded place's view and clip rectangles, given top down in screen pixels, into
 * viewport and scissor boxes whose rows count from the bottom of the target, and then intersects
 * or joins such boxes. view_area_of_place fills the viewport first and starts the scissor as a
 * copy of it, so an empty clip rectangle keeps the viewport. view_area_drawn and view_area_joined
 * work on those results.
 */
#include "view_area.h"

#include <algorithm>

namespace {

// A rectangle given top down in screen pixels (left, top, right, bottom), turned to the target's rows.
void from_top_down(const float* r, const int height, int* out)
{
    out[0] = static_cast<int>(r[0]);
    // Flips the bottom edge into rows counted from below: with a height of 600 and a rectangle
    // bottom of 500, the row is 600 - 500 = 100.
    out[1] = height - static_cast<int>(r[3]);
    out[2] = static_cast<int>(r[2] - r[0]);
    out[3] = static_cast<int>(r[3] - r[1]);
}

bool has_size(const float* r) { return r[2] > r[0] && r[3] > r[1]; }

}  // namespace

void view_area_of_place(const gfx_recorded_place_t& place, const int width, const int height, int* viewport,
                        int* scissor)
{
    const int whole[4] = {0, 0, width, height};
    std::copy(whole, whole + 4, viewport);
    if (has_size(place.view.rect))
        from_top_down(place.view.rect, height, viewport);
    // The scissor must be copied after the viewport is set, so that a place with no clip rectangle
    // is scissored to its own view.
    std::copy(viewport, viewport + 4, scissor);
    if (has_size(place.view.clip))
        from_top_down(place.view.clip, height, scissor);
}

view_area_t view_area_drawn(const int* scissor, const int* viewport)
{
    const int left = std::max(scissor[0], viewport[0]);
    const int bottom = std::max(scissor[1], viewport[1]);
    const int right = std::min(scissor[0] + scissor[2], viewport[0] + viewport[2]);
    const int top = std::min(scissor[1] + scissor[3], viewport[1] + viewport[3]);
    // Boxes that do not overlap give a negative span, which is clamped to zero so that
    // view_area_empty reports them as empty.
    return {left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

view_area_t view_area_joined(const view_area_t& a, const view_area_t& b)
{
    // An empty box is skipped instead of joined, so its zero origin cannot stretch the result
    // toward the corner.
    if (view_area_empty(a))
        return b;
    if (view_area_empty(b))
        return a;
    const int left = std::min(a[0], b[0]);
    const int bottom = std::min(a[1], b[1]);
    const int right = std::max(a[0] + a[2], b[0] + b[2]);
    const int top = std::max(a[1] + a[3], b[1] + b[3]);
    return {left, bottom, right - left, top - bottom};
}

bool view_area_empty(const view_area_t& area) { return area[2] <= 0 || area[3] <= 0; }
