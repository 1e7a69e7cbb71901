/*
 * Out-of-line members of the five-axis bound, each looping over all five axes.
 */
#include "physics/cd_bounds.h"

#include <cmath>

void cd_bounds_t::widen(float margin)
{
    for (int axis = 0; axis < cd_bound_axes; ++axis) {
        minimum[axis] -= margin;
        maximum[axis] += margin;
    }
}

bool cd_bounds_t::ordered() const
{
    for (int axis = 0; axis < cd_bound_axes; ++axis)
        if (std::isnan(minimum[axis]) || std::isnan(maximum[axis]) || minimum[axis] > maximum[axis])
            return false;
    return true;
}

void cd_bounds_t::translate(float x, float y, float z)
{
    // The diagonals shift by the same combinations add_point uses: moving by (2, 0, 4) moves u by
    // 3 and v by -1.
    const float shift[cd_bound_axes] = {x, y, z, (x + z) / 2.0f, (x - z) / 2.0f};
    for (int axis = 0; axis < cd_bound_axes; ++axis) {
        minimum[axis] += shift[axis];
        maximum[axis] += shift[axis];
    }
}
