#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// One array of the book's records, linked by index: its records are read and edited in place, but only
// its owner replaces or empties the array, so a view taken of it keeps its length.
template <typename record_t> class economy_record_list_t {
public:
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    // Whether `index` names one of the records.
    bool has(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(records_.size()); }

    const record_t& operator[](size_t index) const { return records_[index]; }
    record_t& operator[](size_t index) { return records_[index]; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }
    auto begin() { return records_.begin(); }
    auto end() { return records_.end(); }
    operator std::span<const record_t>() const { return records_; }
    operator std::span<record_t>() { return records_; }

    void replace(std::vector<record_t> records) { records_ = std::move(records); }
    void clear() { records_.clear(); }

private:
    std::vector<record_t> records_;
};
