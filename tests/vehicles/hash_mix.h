#pragma once
#include <cstdint>
#include <cstring>

// Mixes the bytes of `value` into `hash` (FNV-1a, from its offset basis 1469598103934665603), for
// the tests that compare whole runs by one number.
template <typename value_t> void mix(uint64_t& hash, const value_t& value)
{
    unsigned char bytes[sizeof(value_t)];
    std::memcpy(bytes, &value, sizeof bytes);
    for (const unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
}
