/*
 * Writes, reads and range-checks the 24-byte trailer: the 16-byte magic, then the 32-bit value and
 * the float clock through the little-endian helpers (16 + 4 + 4 = 24).
 */
#include "common/save_timestamp.h"

#include <cmath>
#include <cstring>

#include "common/engine_api.h"
#include "common/vfs_le.h"

const char save_timestamp_magic[save_timestamp_magic_size] = "t1m3st4mph34d3r";

int32_t save_timestamp_write_values(const int file, const int32_t value, const float game_clock)
{
    // A short write at any step returns -1, even though earlier parts may already be in the file.
    if (api::vfs_write(file, save_timestamp_magic, save_timestamp_magic_size) != save_timestamp_magic_size ||
        !vfs_write_i32(file, value) || !vfs_write_f32(file, game_clock))
        return -1;
    return save_timestamp_size;
}

int32_t save_timestamp_read_values(const int file, int32_t* out_value, float* out_game_clock)
{
    char magic[save_timestamp_magic_size];
    // All 16 bytes are compared, the NUL included.
    if (api::vfs_read(file, magic, save_timestamp_magic_size) != save_timestamp_magic_size ||
        std::memcmp(magic, save_timestamp_magic, save_timestamp_magic_size) != 0)
        return -1;
    int32_t value = 0;
    float game_clock = 0.0f;
    if (!vfs_read_i32(file, &value) || !vfs_read_f32(file, &game_clock))
        return -1;
    // The outs are set only after both values were read, so a failure leaves the caller's values
    // as they were.
    if (out_value)
        *out_value = value;
    if (out_game_clock)
        *out_game_clock = game_clock;
    return save_timestamp_size;
}

bool save_timestamp_in_range(const int32_t week, const float game_clock)
{
    // Both bounds are inclusive: week 52 with clock 3600 passes, clock 604800 passes, week -1
    // fails. NaN and infinities fail through isfinite.
    return week >= 0 && week <= save_week_limit && std::isfinite(game_clock) && game_clock >= 0.0f &&
           game_clock <= save_week_seconds;
}
