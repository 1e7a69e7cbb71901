#pragma once
// Makes the smoke run's own inputs out of its seeds by random edits. The edits follow from the
// generator's seed alone, so a run started with the same seed and seeds meets the same inputs in the
// same order.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

using fuzz_bytes_t = std::vector<uint8_t>;

class input_mutator_t {
public:
    // `max_len` (at least 1) bounds every input made.
    input_mutator_t(uint64_t seed, size_t max_len);

    // A copy of one of `seeds` (one random byte where there are none) with one to four edits: bit flips,
    // bytes or words set to values at the edges of their range, insertions, deletions, truncations and
    // splices with another seed. Never empty, never longer than the bound.
    fuzz_bytes_t next(const std::vector<fuzz_bytes_t>& seeds);

private:
    void edit(fuzz_bytes_t& bytes, const std::vector<fuzz_bytes_t>& seeds);
    // A number in [0, bound); bound > 0.
    size_t below(size_t bound);

    std::mt19937_64 random_;
    size_t max_len_;
};
