#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/economy/economy_records.h"

// The jobs of a game and the spare one behind them, on which the special offer and the jobs generated
// at a dock are put. They are read here and change only through the operations below; only the board
// changes how many there are, and it always keeps the spare.
class economy_job_board_t {
public:
    economy_job_board_t() { clear(); }

    // The ordinary jobs' number, the spare's index, a record, all of them.
    int32_t count() const { return static_cast<int32_t>(jobs_.size()) - 1; }
    int32_t spare() const { return count(); }
    size_t size() const { return jobs_.size(); }
    const job_t& operator[](size_t index) const { return jobs_[index]; }
    auto begin() const { return jobs_.begin(); }
    auto end() const { return jobs_.end(); }
    operator std::span<const job_t>() const { return jobs_; }

    // Takes the jobs whole; they must end with their spare.
    void replace(std::vector<job_t> jobs);
    // Only the spare is left, carrying no cargo.
    void clear();
    // The ordinary jobs ordered by their source trader, the jobs of one trader kept in their order.
    void sort_by_source();
    // A job's changes; an index that names no job (the spare is one) is ignored. Its haul distance in
    // centimetres; whether its load is overweight; the player took it; it is carried no more (delivered
    // or given up), which leaves the spare without its cargo.
    void set_distance(int32_t job, float distance);
    void set_overweight(int32_t job, bool overweight);
    void mark_taken(int32_t job);
    void release(int32_t job);
    // The spare becomes `job` whole, or carries no cargo any more (its offer ended or its dock left
    // reach).
    void put_on_spare(const job_t& job);
    void empty_spare();

private:
    // The tests' one way to set a stored field the operations above do not reach.
    friend struct economy_book_access;

    // Job `job`, null when the index names none.
    job_t* record(int32_t job);

    std::vector<job_t> jobs_;
};
