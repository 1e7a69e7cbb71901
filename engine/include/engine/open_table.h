#pragma once
// A map from keys to values kept in one array of slots, open-addressed with linear probing: a look-up
// reads the slots from the key's home on, mostly one, where a node-based map reads a bucket and then a
// node elsewhere. At most half the slots are in use; a key's home is the top bits of its hash times an
// odd constant, so hashes that differ only in their low bits (aligned pointers) spread too.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/check.h"

template <typename key_t, typename value_t, typename hash_t> class open_table_t {
public:
    // The key's value, or null when the key is not in.
    const value_t* find(const key_t& key) const
    {
        if (count_ == 0)
            return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = home(key);; i = (i + 1) & mask) {
            const slot_t& slot = slots_[i];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }
    value_t* find(const key_t& key) { return const_cast<value_t*>(static_cast<const open_table_t&>(*this).find(key)); }
    // The key's value. A key that was not in is entered with the value its slot holds: one made by
    // default, or the one a key taken out left there (an emptied list keeps its room).
    value_t& get(const key_t& key)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        const size_t mask = slots_.size() - 1;
        size_t i = home(key);
        for (; slots_[i].used; i = (i + 1) & mask) {
            if (slots_[i].key == key)
                return slots_[i].value;
        }
        slots_[i].key = key;
        slots_[i].used = true;
        ++count_;
        return slots_[i].value;
    }
    // Takes out the key, which is in; its value stays in the slot.
    void drop(const key_t& key)
    {
        const size_t mask = slots_.size() - 1;
        size_t hole = home(key);
        while (!(slots_[hole].key == key)) {
            kv_assert(slots_[hole].used);
            hole = (hole + 1) & mask;
        }
        kv_assert(slots_[hole].used);
        // Close the hole by moving back each later slot of the run that may live there, so that every key
        // stays reachable from its home without a free slot between.
        for (size_t next = (hole + 1) & mask; slots_[next].used; next = (next + 1) & mask) {
            const size_t wanted = home(slots_[next].key);
            const bool may_move = hole <= next ? wanted <= hole || wanted > next : wanted <= hole && wanted > next;
            if (may_move) {
                std::swap(slots_[hole], slots_[next]);
                hole = next;
            }
        }
        slots_[hole].used = false;
        --count_;
    }
    size_t size() const { return count_; }
    void clear()
    {
        slots_.clear();
        count_ = 0;
    }

private:
    struct slot_t {
        key_t key{};
        bool used = false;
        value_t value{};
    };
    size_t home(const key_t& key) const
    {
        const uint64_t mixed = static_cast<uint64_t>(hash_t{}(key)) * 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(mixed >> (64 - std::countr_zero(slots_.size())));
    }
    void grow()
    {
        std::vector<slot_t> old(std::max<size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        count_ = 0;
        for (slot_t& slot : old) {
            if (slot.used)
                std::swap(get(slot.key), slot.value);
        }
    }

    std::vector<slot_t> slots_;  // a power of two of them, at most half in use
    size_t count_ = 0;
};
