#pragma once
#include <array>

#include "engine/gfx_record.h"

// Rectangles of the painter's target: (left, bottom, width, height) in target pixels, rows counted from
// the bottom.
using view_area_t = std::array<int, 4>;

// A rectangle with nothing in it.
constexpr view_area_t view_area_none = {0, 0, 0, 0};

// A place's viewport and scissor on a target of `width` x `height`: its view's rectangle and clip
// rectangle, or the whole target where they are empty.
void view_area_of_place(const gfx_recorded_place_t& place, int width, int height, int* viewport, int* scissor);

// Where a batch can draw: its scissor within its viewport, where the clip volume ends (a mirror's view
// keeps the whole screen's clip rectangle).
view_area_t view_area_drawn(const int* scissor, const int* viewport);

// The smallest rectangle holding both (an empty one adds nothing).
view_area_t view_area_joined(const view_area_t& a, const view_area_t& b);

bool view_area_empty(const view_area_t& area);
