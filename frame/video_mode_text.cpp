#include "frame/video_mode_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The fields in their order and the values a display can give each.
constexpr int field_count = 4;
constexpr long field_low[field_count] = {1, 1, 8, 0};
constexpr long field_high[field_count] = {16384, 16384, 32, 1000};

}  // namespace

bool video_mode_text_possible(const char* text)
{
    if (!text || !*text)
        return false;
    const char* field = text;
    for (int i = 0; i < field_count; ++i) {
        // Digits only: no sign, no spaces, nothing after the number but the next "x" or the end.
        if (*field < '0' || *field > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(field, &end, 10);
        if (errno == ERANGE || value < field_low[i] || value > field_high[i])
            return false;
        if (*end == '\0')
            return true;
        if (*end != 'x')
            return false;
        field = end + 1;
    }
    return false;
}
