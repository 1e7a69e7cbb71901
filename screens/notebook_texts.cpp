/*
 * Writes an image tag for a driver's portrait into the caller's buffer, leaving it empty when no
 * portrait is found.
 */
#include "screens/notebook_texts.h"

#include <cstdio>

#include "game/economy/economy_defs.h"

void driver_face_markup(const char* driver, char* out, const size_t size)
{
    if (size == 0)
        return;
    out[0] = '\0';
    char portrait[65] = "";
    if (driver_portrait(driver, portrait, sizeof portrait))
        std::snprintf(out, size, "<img src=/ui/faces/%s xscale=stretch yscale=stretch>", portrait);
}
