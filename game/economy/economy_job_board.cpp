#include "game/economy/economy_job_board.h"

#include "engine/check.h"

void economy_job_board_t::replace(std::vector<job_t> jobs)
{
    kv_assert(!jobs.empty());
    list_t::replace(std::move(jobs));
}

void economy_job_board_t::clear() { list_t::replace({job_t{-1, -1, -1, 0.0f, 0}}); }
