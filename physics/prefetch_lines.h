#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/check.h"

// Asks for the cache lines of `bytes` bytes from `first`, without waiting for them and without reading
// or writing anything: a step that knows which records its next turns read starts their loads while it
// works on the turn before.
inline void prefetch_lines(const void* first, size_t bytes)
{
    constexpr uintptr_t line = 64;
    const uintptr_t end = reinterpret_cast<uintptr_t>(first) + bytes;
    for (uintptr_t at = reinterpret_cast<uintptr_t>(first) & ~(line - 1); at < end; at += line)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// The lines from `first` up to (not including) `end`, two places in one record. The places are fields
// in their declared order: a reordered record would turn the range round into one of nearly every
// address, so it is asserted.
inline void prefetch_between(const void* first, const void* end)
{
    kv_assert(first <= end);
    prefetch_lines(first, static_cast<size_t>(static_cast<const char*>(end) - static_cast<const char*>(first)));
}

// The lines of one record.
template <typename record_t> void prefetch_record(const record_t& record) { prefetch_lines(&record, sizeof(record_t)); }
