#pragma once

// A table the segment server keeps in its one block, reached like the pointer to its first entry (a
// shader table's entry -1 is its fallback), but const all the way through: the definitions read
// through a const reference hand out const entries only, so only their loader writes them.
template <typename T> class seg_block_table_t {
public:
    seg_block_table_t() = default;
    // Points at `first` (null: no table).
    seg_block_table_t(T* first) : first_(first) {}

    operator T*() { return first_; }
    operator const T*() const { return first_; }

private:
    T* first_ = nullptr;
};
