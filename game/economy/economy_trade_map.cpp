/*
 * Holds the traders, docks and routes, keeping two links on each trader in step: its dock, set
 * when docks are taken, and its first job, set from a job board. Slot operations find their dock
 * through dock_slot, which turns any out-of-range dock or slot into a no-op. Those operations move
 * each slot between open, ready, failed, standing and idle.
 */
#include "game/economy/economy_trade_map.h"

#include "game/economy/economy_job_board.h"

void economy_trade_map_t::take_docks(std::vector<dock_t> docks)
{
    // Every link is cleared first so a trader no longer named by any dock ends at -1; if two docks
    // name one trader, the later dock wins.
    for (trader_t& trader : traders_)
        trader.dock = -1;
    for (size_t i = 0; i < docks.size(); ++i) {
        for (uint16_t& job : docks[i].slot_jobs)
            job = slot_no_job;
        if (traders_.has(docks[i].trader))
            traders_[static_cast<size_t>(docks[i].trader)].dock = static_cast<int32_t>(i);
    }
    docks_.replace(std::move(docks));
}

void economy_trade_map_t::clear()
{
    traders_.clear();
    docks_.clear();
    routes_.clear();
}

void economy_trade_map_t::link_traders_to_first_jobs(const economy_job_board_t& job_board)
{
    // Jobs are scanned in order and only an unset link is filled, so each trader gets its lowest
    // job index: sources 2, 2, 5 link trader 2 to job 0 and trader 5 to job 2.
    for (trader_t& trader : traders_)
        trader.first_job = -1;
    for (int32_t j = 0; j < job_board.count(); ++j) {
        const int32_t source = job_board[static_cast<size_t>(j)].source;
        if (traders_.has(source) && traders_[static_cast<size_t>(source)].first_job == -1)
            traders_[static_cast<size_t>(source)].first_job = j;
    }
}

dock_t* economy_trade_map_t::dock_slot(const int32_t dock, const int32_t slot)
{
    // Returns the dock record, not the slot; the slot is checked against dock_slot_count, not the
    // dock's own slot_count.
    return docks_.has(dock) && slot >= 0 && slot < dock_slot_count ? &docks_[static_cast<size_t>(dock)] : nullptr;
}

void economy_trade_map_t::open_dock_slot(const int32_t dock, const int32_t slot)
{
    if (dock_t* const record = dock_slot(dock, slot)) {
        record->slot_states[slot] = slot_open;
        record->slot_jobs[slot] = slot_no_job;
    }
}

void economy_trade_map_t::ready_dock_slot(const int32_t dock, const int32_t slot, const int32_t job)
{
    if (dock_t* const record = dock_slot(dock, slot)) {
        record->slot_states[slot] = slot_job_ready;
        record->slot_jobs[slot] = static_cast<uint16_t>(job);
    }
}

void economy_trade_map_t::fail_dock_slot(const int32_t dock, const int32_t slot)
{
    if (dock_t* const record = dock_slot(dock, slot))
        record->slot_states[slot] = slot_placement_failed;
}

void economy_trade_map_t::stand_trailer_at_dock_slot(const int32_t dock, const int32_t slot, const uint32_t trailer)
{
    if (dock_t* const record = dock_slot(dock, slot)) {
        record->slot_trailers[slot] = trailer;
        record->slot_states[slot] = trailer ? slot_trailer_standing : slot_placement_failed;
    }
}

void economy_trade_map_t::idle_dock_slot(const int32_t dock, const int32_t slot)
{
    if (dock_t* const record = dock_slot(dock, slot)) {
        record->slot_trailers[slot] = 0;
        record->slot_states[slot] = slot_idle;
    }
}

void economy_trade_map_t::take_trailer_from_dock_slot(const int32_t dock, const int32_t slot, const int32_t spare_job)
{
    dock_t* const record = dock_slot(dock, slot);
    if (!record || record->slot_states[slot] != slot_trailer_standing)
        return;
    record->slot_trailers[slot] = 0;
    record->slot_states[slot] = record->slot_jobs[slot] == spare_job ? slot_open : slot_job_ready;
}

void economy_trade_map_t::ready_open_dock_slots(const int32_t dock)
{
    if (!docks_.has(dock))
        return;
    dock_t& record = docks_[static_cast<size_t>(dock)];
    // An idle first slot stands for the whole dock, which then stays untouched.
    if (record.slot_states[0] == slot_idle)
        return;
    for (int32_t i = 0; i < record.slot_count; ++i)
        if (record.slot_states[i] == slot_open && record.slot_jobs[i] != slot_no_job)
            record.slot_states[i] = slot_job_ready;
}
