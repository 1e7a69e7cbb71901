/*
 * Lays tables end to end in one planned block: each offset rounds the running total up to the
 * alignment, and any count whose bytes would pass seg_block_limit fails the plan.
 */
#include "road/segments/server/seg_server_block.h"

size_t seg_block_plan_t::reserve(const size_t count, const size_t record_size, const size_t align)
{
    if (!ok_)
        return 0;
    // With a total of 13 and an align of 8, the offset becomes 16.
    const size_t offset = (total_ + align - 1) & ~(align - 1);
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, record_size, &bytes) || offset > seg_block_limit ||
        bytes > seg_block_limit - offset) {
        ok_ = false;
        return 0;
    }
    total_ = offset + bytes;
    return offset;
}
