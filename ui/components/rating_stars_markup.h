#pragma once
#include <cstddef>

// Writes a rating of 0 to 5 as markup for a line of text: five star pictures, lit in gold up to the
// rating rounded to the nearest whole star and dim beyond, then the rating itself to one decimal, so
// that a list row shows the stars the rating views show and still reads exactly. Cut at `size`.
void rating_stars_markup(float rating, char* out, size_t size);
