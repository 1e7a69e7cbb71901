#pragma once
#include <cstdint>
#include <vector>

#include "game/economy/economy_record_list.h"
#include "game/economy/economy_records.h"

// The jobs of a game and the spare one behind them, on which the special offer and the jobs generated
// at a dock are put. The jobs are edited in place; only the board changes how many there are, and it
// always keeps the spare.
class economy_job_board_t : private economy_record_list_t<job_t> {
    using list_t = economy_record_list_t<job_t>;

public:
    economy_job_board_t() { clear(); }

    // The ordinary jobs' number and the spare's index.
    int32_t count() const { return static_cast<int32_t>(size()) - 1; }
    int32_t spare() const { return count(); }
    using list_t::begin;
    using list_t::end;
    using list_t::size;
    using list_t::operator[];
    using list_t::operator std::span<const job_t>;
    using list_t::operator std::span<job_t>;

    // Takes the jobs whole; they must end with their spare.
    void replace(std::vector<job_t> jobs);
    // Only the spare is left, carrying no cargo.
    void clear();
};
