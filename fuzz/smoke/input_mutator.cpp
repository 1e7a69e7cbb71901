#include "input_mutator.h"

#include <algorithm>
#include <cstring>

#include "engine/check.h"

namespace {

// Values at the edges of a byte's and a 32-bit count's ranges, where length and index checks fail.
constexpr uint8_t edge_bytes[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
constexpr uint32_t edge_words[] = {0,       1,          0x7fff,     0x8000,     0xffff,
                                   0x10000, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};

}  // namespace

input_mutator_t::input_mutator_t(const uint64_t seed, const size_t max_len) : random_(seed), max_len_(max_len)
{
    kv_assert(max_len > 0);
}

size_t input_mutator_t::below(const size_t bound) { return static_cast<size_t>(random_() % bound); }

fuzz_bytes_t input_mutator_t::next(const std::vector<fuzz_bytes_t>& seeds)
{
    fuzz_bytes_t bytes;
    if (seeds.empty())
        bytes.push_back(static_cast<uint8_t>(random_()));
    else
        bytes = seeds[below(seeds.size())];
    for (size_t edits = 1 + below(4); edits > 0; --edits)
        edit(bytes, seeds);
    if (bytes.size() > max_len_)
        bytes.resize(max_len_);
    if (bytes.empty())
        bytes.push_back(static_cast<uint8_t>(random_()));
    return bytes;
}

void input_mutator_t::edit(fuzz_bytes_t& bytes, const std::vector<fuzz_bytes_t>& seeds)
{
    const size_t size = bytes.size();
    switch (below(7)) {
    case 0:  // flip one bit
        if (size > 0)
            bytes[below(size)] ^= static_cast<uint8_t>(1u << below(8));
        break;
    case 1:  // one byte at the edge of its range, or any value
        if (size > 0)
            bytes[below(size)] = below(2) ? edge_bytes[below(std::size(edge_bytes))] : static_cast<uint8_t>(random_());
        break;
    case 2:  // a 32-bit count at the edge of its range, little-endian like the files
        if (size >= 4) {
            const uint32_t word = edge_words[below(std::size(edge_words))];
            std::memcpy(&bytes[below(size - 3)], &word, sizeof word);
        }
        break;
    case 3: {  // insert one to eight bytes, random or one repeated
        const size_t count = 1 + below(8);
        const uint8_t repeated = static_cast<uint8_t>(random_());
        const bool repeat = below(2) == 0;
        const auto at = bytes.begin() + static_cast<ptrdiff_t>(below(size + 1));
        fuzz_bytes_t inserted(count, repeated);
        if (!repeat)
            for (uint8_t& byte : inserted)
                byte = static_cast<uint8_t>(random_());
        bytes.insert(at, inserted.begin(), inserted.end());
        break;
    }
    case 4:  // delete a run of up to a quarter of the input (at least one byte)
        if (size > 1) {
            const size_t count = 1 + below(std::max<size_t>(1, size / 4));
            const size_t from = below(size - count + 1);
            bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(from),
                        bytes.begin() + static_cast<ptrdiff_t>(from + count));
        }
        break;
    case 5:  // truncate
        if (size > 1)
            bytes.resize(1 + below(size - 1));
        break;
    default:  // splice: this input's head, another seed's tail
        if (!seeds.empty()) {
            const fuzz_bytes_t& other = seeds[below(seeds.size())];
            bytes.resize(below(size + 1));
            bytes.insert(bytes.end(), other.begin() + static_cast<ptrdiff_t>(below(other.size() + 1)), other.end());
        }
        break;
    }
}
