/*
 * Keeps the indices of the docks in the player's reach in active_ and moves their slots through
 * the trade map. activate enters a trader's dock and opens or readies its idle slots with jobs
 * from the board; deactivate takes the dock out, releases standing trailers and idles every slot.
 * dock_at finds which yard in reach holds a position. place_near_trailers asks the world for the
 * trailer of each ready slot of the current yard once the truck comes within the placing radius.
 * promote_slots moves one shared cursor a dock per call.
 */
#include "game/economy/economy_docks_in_reach.h"

#include <algorithm>

#include "engine/check.h"
#include "engine/random.h"
#include "common/engine_api.h"
#include "game/economy/economy_ctrl.h"

namespace {

// Trader `trader` when it has a dock of `dock_count`; null (a dockless trader reported) otherwise.
const trader_t* docked_trader(std::span<const trader_t> traders, const int32_t trader, const size_t dock_count)
{
    // A trader index outside the table gives null silently; only a trader whose dock index lies
    // outside the docks is reported.
    if (trader < 0 || trader >= static_cast<int32_t>(traders.size()))
        return nullptr;
    const trader_t& owner = traders[static_cast<size_t>(trader)];
    if (owner.dock < 0 || owner.dock >= static_cast<int32_t>(dock_count)) {
        api::error("Dockless trader ! %s", owner.name);
        return nullptr;
    }
    return &owner;
}

// Whether `at` lies within `radius` centimetres of `centre`.
bool within(const vec3_t& at, const vec3_t& centre, const float radius)
{
    const vec3_t d = at - centre;
    // Squared lengths are compared, so no square root is taken, and a point exactly on the radius
    // counts as within.
    return d.x * d.x + d.y * d.y + d.z * d.z <= radius * radius;
}

// Trailers are placed when the truck comes within 120 m of their slot.
constexpr float trailer_placing_radius = 12000.0f;

}  // namespace

void economy_docks_in_reach_t::activate(const int32_t dock_id, const int32_t trader)
{
    economy_ctrl_e& e = economy_;
    const trader_t* const owner = docked_trader(book_.traders(), trader, book_.docks().size());
    if (!owner)
        return;
    // The dock joins the reach even when its id differs from dock_id; its slots are touched below
    // only when the ids match.
    active_.push_back(owner->dock);
    const int32_t index = owner->dock;
    const dock_t& dock = book_.docks()[static_cast<size_t>(index)];
    if (dock.id != dock_id)
        return;
    // A spare whose cargo is -1 is treated here as holding no job, and its source tells which
    // trader it was made for.
    const job_t& spare = book_.job_board()[static_cast<size_t>(book_.job_board().spare())];
    // A trader with no jobs on the board can only offer the spare, and only in slot 0 while an
    // offer is active: that slot is readied with the spare when it was made for this trader, and
    // otherwise only opened.
    if (owner->first_job < 0) {
        if (e.jobs().offer().active && dock.slot_count > 0 && dock.slot_states[0] == slot_idle) {
            if (spare.cargo != -1 && spare.source == trader)
                trade_map_.ready_dock_slot(index, 0, book_.job_board().spare());
            else
                trade_map_.open_dock_slot(index, 0);
        }
        return;
    }
    // Slot i takes board job first_job + i, so the trader's jobs are expected to lie together on
    // the board. A busy slot still uses up its index: with first_job 10 and slot 1 busy, slot 2
    // gets job 12. The slot is opened before the job is checked, so the slot where the walk stops
    // stays open without a job.
    for (int32_t i = 0; i < dock.slot_count; ++i) {
        if (dock.slot_states[i] != slot_idle)
            continue;
        const int32_t j = owner->first_job + i;
        trade_map_.open_dock_slot(index, i);
        if (j >= book_.job_board().count() || book_.job_board()[static_cast<size_t>(j)].source != trader)
            break;
        auto ready = [&](const int32_t job) { trade_map_.ready_dock_slot(index, i, job); };
        // Slot 0 may take the spare instead. Under a delivery goal at company 0's headquarters
        // city, a job is generated for the goal's target and the spare is used when that succeeds.
        // During an active offer, the spare is used if it was made for this trader. Otherwise a
        // job is generated with a 5% chance.
        if (i == 0) {
            if (book_.career().goal_kind == goal_delivered && owner->city == book_.companies()[0].headquarters &&
                owner->city != -1)
                ready(e.jobs().generate_job(trader, book_.career().goal_target) ? book_.job_board().spare() : j);
            else if (e.jobs().offer().active)
                ready(spare.cargo != -1 && spare.source == trader ? book_.job_board().spare() : j);
            else
                ready(sys_rand() < 0.05f && e.jobs().generate_job(trader, -1) ? book_.job_board().spare() : j);
        } else {
            // Each time the dock comes into reach, a job not yet taken has its overweight flag
            // drawn again. The chance is 15%, and only for a valid cargo index whose cargo allows
            // overweight.
            const job_t& job = job_board_[static_cast<size_t>(j)];
            if (!(job.flags & job_flag_taken)) {
                const bool can = job.cargo >= 0 && job.cargo < book_.cargos().count() &&
                                 (book_.cargos()[static_cast<size_t>(job.cargo)].flags & cargo_can_overweight);
                job_board_.set_overweight(j, can && sys_rand() < 0.15f);
            }
            ready(j);
        }
    }
}

void economy_docks_in_reach_t::deactivate(const int32_t dock_id, const int32_t trader)
{
    economy_ctrl_e& e = economy_;
    const trader_t* const owner = docked_trader(book_.traders(), trader, book_.docks().size());
    if (!owner)
        return;
    // Only the first matching entry is erased, so a dock activated twice stays in reach until it
    // is deactivated twice.
    const auto found = std::find(active_.begin(), active_.end(), owner->dock);
    if (found != active_.end())
        active_.erase(found);
    const dock_t& dock = book_.docks()[static_cast<size_t>(owner->dock)];
    if (dock.id != dock_id)
        return;
    const job_t& spare = job_board_[static_cast<size_t>(job_board_.spare())];
    // Every slot goes back to idle, after its standing trailer is released to the world. A slot
    // holding the spare empties it, unless the spare has been taken or an offer is active.
    for (int32_t i = 0; i < dock.slot_count; ++i) {
        if (dock.slot_states[i] == slot_trailer_standing && dock.slot_trailers[i])
            world().release_trailer(dock.slot_trailers[i]);
        trade_map_.idle_dock_slot(owner->dock, i);
        if (dock.slot_jobs[i] == book_.job_board().spare() && !(spare.flags & job_flag_taken) &&
            !e.jobs().offer().active)
            job_board_.empty_spare();
    }
}

int32_t economy_docks_in_reach_t::dock_at(const vec3_t& position) const
{
    const std::span<const dock_t> docks = book_.docks();
    // The first dock in reach order whose yard holds the position wins; indices outside the docks
    // are skipped.
    for (const int32_t index : active_) {
        if (index < 0 || index >= static_cast<int32_t>(docks.size()))
            continue;
        const dock_t& dock = docks[static_cast<size_t>(index)];
        if (within(position, dock.position, economy_ctrl_e::dock_yard_radius))
            return dock.id;
    }
    return -1;
}

void economy_docks_in_reach_t::place_near_trailers()
{
    economy_ctrl_e& e = economy_;
    vec3_t truck{};
    // Nothing is placed while no yard is current or while the world gives no truck position.
    if (current_ == -1 || !world().truck_position(truck))
        return;
    for (const int32_t index : active_) {
        if (!book_.docks().has(index))
            continue;
        const dock_t& dock = book_.docks()[static_cast<size_t>(index)];
        // Only the current yard's dock is scanned; the ready slots of other docks in reach wait.
        if (dock.id != current_)
            continue;
        for (int32_t i = 0; i < dock.slot_count; ++i) {
            // A slot that is not ready, or is farther than 120 m, is tried again on a later call.
            if (dock.slot_states[i] != slot_job_ready || !within(truck, dock.slot_positions[i], trailer_placing_radius))
                continue;
            const int32_t j = dock.slot_jobs[i];
            trailer_order_t order{};
            // When the job yields no trailer order, the slot is failed and the next slot is tried.
            if (!e.jobs().job_trailer_order(j, dock.slot_positions[i], dock.slot_orientations[i], order)) {
                trade_map_.fail_dock_slot(index, i);
                continue;
            }
            // The order carries its dock and slot to the world, and the trailer it returns is
            // stood in that slot.
            order.dock = index;
            order.slot = i;
            trade_map_.stand_trailer_at_dock_slot(index, i, world().place_trailer(order));
        }
    }
}

void economy_docks_in_reach_t::promote_slots()
{
    if (book_.docks().empty())
        return;
    // The cursor advances before it is used, so the first call handles dock 1, not 0. With 3 docks
    // the cursor runs 1, 2, 0, 1. The modulo also brings back a cursor left beyond a shorter dock
    // list.
    cursor_ = (cursor_ + 1) % static_cast<int32_t>(book_.docks().size());
    kv_assert(cursor_ >= 0);
    trade_map_.ready_open_dock_slots(cursor_);
}
