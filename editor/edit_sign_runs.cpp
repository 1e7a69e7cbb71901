/*
 * Keeps each edge's sign records in one contiguous run of the controller's signs array, starting
 * at the index held in the edge's sign field. Adding a sign shifts the records behind the run's
 * end up by one and writes a blank record into the gap. Removing closes the gap. After each
 * change, the edges' sign fields and the sign numbers of the segment server's placed boards are
 * adjusted to match, and check_sign_runs reports any edge whose first record does not name it.
 */
#include <cstring>

#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/record_removal.h"

namespace {

// A sign record as a new sign of `edge` starts: no definition, no offset, blank boards.
map_sign_t new_sign(const int32_t edge)
{
    map_sign_t sign{};
    sign.edge = edge;
    // The three boards' symbols on both faces start as -1.
    for (int b = 0; b < 3; ++b)
        sign.first_symbols[b] = sign.second_symbols[b] = -1;
    return sign;
}

}  // namespace

void edit_sign_runs_t::shift_placed_signs(const int32_t from, const int32_t delta)
{
    if (!ctrl_.seg_server)
        return;
    // Walks the segment server's linked list of placed boards.
    for (auto* board = ctrl_.seg_server->instances().boards().first(); board; board = board->next()) {
        int32_t& sign = board->value().sign;
        if (sign >= from)
            sign += delta;
    }
}

void edit_sign_runs_t::check_sign_runs()
{
    for (int32_t e = 0; e < ctrl_.edges.count; ++e) {
        const int32_t sign = ctrl_.edges[e].sign;
        if (sign != -1 && (!ctrl_.signs.valid(sign) || ctrl_.signs[sign].edge != e))
            api::error("Edge %d has wrong sign id", e);
    }
}

int32_t edit_sign_runs_t::add_edge_signs(const int32_t edge)
{
    if (!ctrl_.edges.valid(edge))
        return -1;
    const int32_t first = ctrl_.edges[edge].sign;
    // The index returned by add_sign is treated below as the last used slot of the array.
    const int32_t added = ctrl_.add_sign();
    if (added < 0)
        return -1;
    // An edge without a valid first sign takes the new record as its whole run.
    if (!ctrl_.signs.valid(first)) {
        ctrl_.signs[added] = new_sign(edge);
        ctrl_.edges[edge].sign = added;
        check_sign_runs();
        return added;
    }
    int32_t at = first;
    // Finds the end of the edge's run. Example: a run at 3..4 with the new slot at 9 gives 5.
    // Records 5..8 then move to 6..9, and the new sign is written at 5.
    while (at < added && ctrl_.signs[at].edge == edge)
        ++at;
    // The source and destination overlap, which is why memmove is used.
    std::memmove(static_cast<void*>(&ctrl_.signs[at + 1]), &ctrl_.signs[at], sizeof(map_sign_t) * (added - at));
    // Runs that begin after this edge's first sign move up by one with the shifted records.
    for (map_edge_t& other : ctrl_.edges)
        if (other.sign > first)
            ++other.sign;
    // The placed boards name their records by number too: those behind the new one move up with them.
    shift_placed_signs(at, 1);
    ctrl_.signs[at] = new_sign(edge);
    check_sign_runs();
    return at;
}

void edit_sign_runs_t::remove_signs(const int32_t edge, const int32_t index)
{
    if (!ctrl_.edges.valid(edge) || !ctrl_.signs.valid(index))
        return;
    for (map_edge_t& other : ctrl_.edges)
        if (other.sign > index)
            --other.sign;
    // Boards showing the removed record lose it, and boards past it move down by one.
    if (ctrl_.seg_server)
        for (auto* board = ctrl_.seg_server->instances().boards().first(); board; board = board->next())
            if (board->value().sign == index)
                board->value().sign = -1;
    shift_placed_signs(index + 1, -1);
    remove_records(ctrl_.signs, index);
    map_edge_t& record = ctrl_.edges[edge];
    // If the removed record was the edge's only sign, the slot now holds another edge's record, so
    // the edge is left with no signs.
    if (!ctrl_.signs.valid(record.sign) || ctrl_.signs[record.sign].edge != edge)
        record.sign = -1;
    ctrl_.road_edges().rebuild_edge(edge);
    check_sign_runs();
}

void edit_sign_runs_t::remove_edge_signs(const int32_t edge)
{
    if (!ctrl_.edges.valid(edge) || ctrl_.edges[edge].sign == -1)
        return;
    const int32_t first = ctrl_.edges[edge].sign;
    ctrl_.edges[edge].sign = -1;
    if (!ctrl_.signs.valid(first))
        return;
    int32_t end = first;
    // `end` stops one past the last record of the edge's run.
    while (end < ctrl_.signs.count && ctrl_.signs[end].edge == edge)
        ++end;
    const int32_t removed = end - first;
    for (map_edge_t& other : ctrl_.edges)
        if (other.sign >= end)
            other.sign -= removed;
    // Boards showing any record of the removed run are cleared.
    if (ctrl_.seg_server)
        for (auto* board = ctrl_.seg_server->instances().boards().first(); board; board = board->next())
            if (board->value().sign >= first && board->value().sign < end)
                board->value().sign = -1;
    shift_placed_signs(end, -removed);
    remove_records(ctrl_.signs, first, removed);
    check_sign_runs();
}
