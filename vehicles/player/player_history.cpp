/*
 * Keeps a ring of the truck's and trailer's past poses. reset fills every slot with the current
 * pose. update moves the newest index one slot on and overwrites that slot once the truck is more
 * than history_step from the newest entry. back and get read slots relative to that index or by
 * number. The in_world_ flag gates all of it: while it is clear, update only retries reset, so no
 * entry is ever taken from outside the world.
 */
#include "vehicles/player/player_history.h"

#include "engine/check.h"
#include "vehicles/player/car_player.h"

namespace {

// How far the history's newest entry may lag behind the truck before a new one is taken.
constexpr float history_step = 3500.0f;

}  // namespace

void player_history_t::reset()
{
    const vec3_t where = truck_.get_position();
    in_world_ = truck_.in_world(where) ? 1 : 0;
    if (!in_world_)
        return;
    const quat_t turn = truck_.get_orientation();
    // The trailer pose starts as the truck's own pose, and the coupling getters then fill it in.
    vec3_t trailer_where = where;
    quat_t trailer_turn = turn;
    truck_.coupling().get_trailer_position(trailer_where);
    truck_.coupling().get_trailer_orientation(trailer_turn);
    for (entry_t& entry : entries_)
        entry = {where, turn, trailer_where, trailer_turn};
}

void player_history_t::update()
{
    const vec3_t where = truck_.get_position();
    if (!in_world_) {
        reset();
        return;
    }
    // The index only ever steps round the ring.
    kv_assert(index_ >= 0 && index_ < size);
    // The distance is measured from the newest entry, not from last frame's position: a truck 3400
    // from it adds nothing, and at 3600 it takes the next slot. Out-of-world positions are skipped
    // without clearing in_world_, so the ring keeps its last places.
    if ((entries_[index_].position - where).length() <= history_step || !truck_.in_world(where))
        return;
    index_ = (index_ + 1) % size;
    entry_t& entry = entries_[index_];
    entry.position = where;
    entry.orientation = truck_.get_orientation();
    // Without a trailer the slot keeps whatever trailer pose it held from an earlier pass round
    // the ring.
    if (truck_.coupling().has_trailer()) {
        truck_.coupling().get_trailer_position(entry.trailer_position);
        truck_.coupling().get_trailer_orientation(entry.trailer_orientation);
    }
}

void player_history_t::get(int i, vec3_t& out_position, quat_t& out_orientation) const
{
    // An out-of-range index leaves both outputs untouched.
    if (i < 0 || i >= size)
        return;
    out_position = entries_[i].position;
    out_orientation = entries_[i].orientation;
}

player_history_t::entry_t player_history_t::back(int steps) const
{
    kv_assert(index_ >= 0 && index_ < size && steps >= 0 && steps < size);
    // Adding size before the modulo keeps the slot non-negative: with size 8, index_ 1 and steps 3
    // it reads (1 - 3 + 8) % 8 = 6.
    return entries_[(index_ - steps + size) % size];
}
