#include "ui/components/rating_stars_markup.h"

#include <cmath>
#include <cstdio>

#include "ui/components/ui_comp_stars.h"

namespace {

// The stars' side in a line of text, in pixels; the markup writes its colours as AABBGGRR, so these
// are the stars view's gold and dim.
constexpr int star_side = 14;
constexpr const char* lit_colour = "FF30C8FF";
constexpr const char* dim_colour = "50FFFFFF";

}  // namespace

void rating_stars_markup(const float rating, char* out, const size_t size)
{
    if (!out || size == 0)
        return;
    // Written as "!(rating > 0)" so that a rating that is no number lights nothing.
    const int lit = !(rating > 0.0f) ? 0 : static_cast<int>(std::fmin(std::floor(rating + 0.5f), ui_star_count));
    size_t used = 0;
    for (int star = 0; star < ui_star_count && used < size; ++star) {
        const int written = std::snprintf(out + used, size - used, "<img src=%s width=%d height=%d color=%s>",
                                          ui_star_picture, star_side, star_side, star < lit ? lit_colour : dim_colour);
        if (written < 0)
            return;
        used += static_cast<size_t>(written);
    }
    if (used < size)
        std::snprintf(out + used, size - used, " %.1f", static_cast<double>(rating));
}
