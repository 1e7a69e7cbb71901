/*
 * Keeps the jobs in one vector whose last record is the spare, so count() leaves it out and
 * spare() indexes it. The setters reach records through record(), which accepts 0 through count(),
 * the spare included.
 */
#include "game/economy/economy_job_board.h"

#include <algorithm>

#include "engine/check.h"

void economy_job_board_t::replace(std::vector<job_t> jobs)
{
    kv_assert(!jobs.empty());
    jobs_ = std::move(jobs);
}

void economy_job_board_t::clear() { jobs_ = {job_t{-1, -1, -1, 0.0f, 0}}; }

void economy_job_board_t::sort_by_source()
{
    // Only the first count() records are sorted, so the spare stays last.
    std::stable_sort(jobs_.begin(), jobs_.begin() + count(),
                     [](const job_t& a, const job_t& b) { return a.source < b.source; });
}

job_t* economy_job_board_t::record(const int32_t job)
{
    return job >= 0 && job <= count() ? &jobs_[static_cast<size_t>(job)] : nullptr;
}

void economy_job_board_t::set_distance(const int32_t job, const float distance)
{
    if (job_t* const found = record(job))
        found->distance = distance;
}

void economy_job_board_t::set_overweight(const int32_t job, const bool overweight)
{
    if (job_t* const found = record(job))
        found->flags = overweight ? found->flags | job_flag_overweight : found->flags & ~job_flag_overweight;
}

void economy_job_board_t::mark_taken(const int32_t job)
{
    if (job_t* const found = record(job))
        found->flags |= job_flag_taken;
}

void economy_job_board_t::release(const int32_t job)
{
    job_t* const found = record(job);
    if (!found)
        return;
    found->flags &= ~job_flag_taken;
    // Releasing the spare also frees it (cargo -1), so a new special job can be put on it.
    if (job == spare())
        found->cargo = -1;
}

void economy_job_board_t::put_on_spare(const job_t& job) { jobs_.back() = job; }

void economy_job_board_t::empty_spare() { jobs_.back().cargo = -1; }
