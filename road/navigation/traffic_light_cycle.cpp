/*
 * Runs one shared eight-phase light cycle over every lit cross edge that has been attached. attach
 * maps the lane slots of each arm of the edge's prefab to semaphore ids in a cross_lights_t, then
 * marks the edge through its noise_row word; detach clears that mark, and the guards on it keep an
 * edge from being attached twice. step advances the timer and, at each phase change, rotates the
 * one-bit mask and hands it to apply_mask. apply_mask closes every light of each attached
 * crossing, then opens the slots the new phase allows unless a semaphore of the edge's run is
 * reserved.
 */
#include "road/navigation/traffic_light_cycle.h"

#include <algorithm>
#include <iterator>

#include "engine/check.h"
#include "road/segments/slots/base_ctrl.h"

namespace {

// Seconds an even phase of the light cycle lasts beyond the odd phases' 8.
constexpr float light_step_after = 12.0f;
// Exit semaphores of a prefab edge, after one entry semaphore per curve.
constexpr int32_t exit_semaphores = 16;

}  // namespace

void traffic_light_cycle_t::attach(const int32_t edge)
{
    if (!ctrl_.edges.valid(edge))
        return;
    map_edge_t& record = ctrl_.edges[edge];
    // Only a lit cross (first side's strip width non-zero) without a light object is taken; a
    // non-zero noise_row means it is already attached.
    if (record.kind != map_edge_cross || record.sides[0].strip_width == 0 || record.noise_row != 0)
        return;
    const prefab_t* const prefab = ctrl_.get_prefab_def(record, nullptr);
    if (!prefab || prefab->nodes.empty())
        return;
    cross_lights_t lights{};
    std::fill(std::begin(lights.ids), std::end(lights.ids), -1);
    lights.edge = edge;
    const auto arms = static_cast<int32_t>(std::min<size_t>(prefab->nodes.size(), prefab_max_arms));
    const int32_t curves = static_cast<int32_t>(prefab->curves.size());
    for (int32_t arm = 0; arm < arms; ++arm) {
        // Turns the arm by the anchor node slot, with a modulo that stays non-negative: with 3
        // arms, arm 2 and centre_word -1 give group 1, and arm 2 with centre_word 2 also gives
        // group 1.
        const int32_t group = ((arm + record.centre_word) % arms + arms) % arms;
        for (int32_t lane = 0; lane < prefab_node_slots; ++lane) {
            const int32_t curve = prefab_node_slot(*prefab, arm, lane, record.centre_word)[0];
            // A semaphore past the map's array (a curve the map was not made for) stays unlit.
            const int64_t id = static_cast<int64_t>(record.semaphore) + curve;
            // Slot group * 4 + lane indexes the 16 ids, four to a group.
            kv_assert(group >= 0 && group * 4 + lane < static_cast<int32_t>(std::size(lights.ids)));
            // An id is stored only for a curve of this prefab whose semaphore lies inside
            // semaphore_count; any other slot keeps the -1 it was filled with.
            if (curve >= 0 && curve < curves && record.semaphore >= 0 && id < ctrl_.semaphore_count)
                lights.ids[group * 4 + lane] = static_cast<int32_t>(id);
        }
    }
    crossings_.push_back(lights);
    // The edge's light word marks that it has its light object.
    record.noise_row = 1;
}

void traffic_light_cycle_t::detach(const int32_t edge)
{
    if (!ctrl_.edges.valid(edge))
        return;
    map_edge_t& record = ctrl_.edges[edge];
    // Only an attached lit cross is detached, so a second detach of the same edge does nothing.
    if (record.kind != map_edge_cross || record.sides[0].strip_width == 0 || record.noise_row == 0)
        return;
    std::erase_if(crossings_, [edge](const cross_lights_t& lights) { return lights.edge == edge; });
    record.noise_row = 0;
}

void traffic_light_cycle_t::step(const double dt)
{
    timer_ = static_cast<float>(timer_ + dt);
    // The phase changes only once the timer passes 12 s; time beyond that is dropped, so one call
    // advances at most one phase however large dt is.
    if (!(timer_ > light_step_after))
        return;
    phase_ = static_cast<uint8_t>((phase_ + 1) % 8);
    // Odd phases restart at 4 s and so last 8 s, even phases 12 s; the starting timer of 10 ends
    // phase 0 after its first 2 s.
    timer_ = phase_ % 2 ? 4.0f : 0.0f;
    // Rotates right with wrap-around: 0x01 becomes 0x80 as phase 7 wraps to 0, which keeps the
    // mask equal to 0x80 >> phase.
    mask_ = static_cast<uint8_t>((mask_ >> 1) | ((mask_ & 1u) << 7));
    kv_assert(mask_ == 0x80u >> phase_);
    apply_mask(mask_);
    // The crossings' lamp models show the same phase as the semaphores.
    if (ctrl_.seg_server)
        ctrl_.seg_server->lighting().set_lamp_state(mask_);
}

void traffic_light_cycle_t::apply_mask(const uint8_t mask)
{
    for (const cross_lights_t& lights : crossings_) {
        if (lights.disabled || !ctrl_.edges.valid(lights.edge) || ctrl_.semaphores().empty())
            continue;
        map_edge_t& edge = ctrl_.edges[lights.edge];
        // Every light is closed first, so a slot that the phase does not reopen stays closed.
        for (const int32_t id : lights.ids) {
            if (ctrl_.semaphore_built(id))
                ctrl_.set_semaphore_light(id, map_light_closed);
        }
        const prefab_t* const prefab = ctrl_.get_prefab_def(edge, nullptr);
        const int32_t curves = prefab ? static_cast<int32_t>(prefab->curves.size()) : 0;
        bool held = false;
        // Scans the edge's run of semaphores, one per curve plus 16 exit ones, stopping at the end
        // of the semaphore table; any reservation other than free or unused leaves the whole
        // crossing closed for this phase.
        for (int32_t i = 0; i < curves + exit_semaphores && edge.semaphore >= 0; ++i) {
            const int64_t id = static_cast<int64_t>(edge.semaphore) + i;
            if (id >= static_cast<int64_t>(ctrl_.semaphores().size()))
                break;
            const int32_t reservation = ctrl_.semaphores()[static_cast<size_t>(id)].reservation;
            held = held || (reservation != map_semaphore_free && reservation != map_semaphore_unused);
        }
        if (held)
            continue;
        const bool three_arms = prefab && prefab->nodes.size() == 3;
        auto open = [&](const int slot) {
            const int32_t id = lights.ids[slot];
            if (ctrl_.semaphore_built(id))
                ctrl_.set_semaphore_light(id, map_light_open);
        };
        // Only the even-phase masks open lights; the odd ones reach default, so every light stays
        // closed for those 8 s. Groups 0 and 1 share the first two phases and groups 2 and 3 the
        // last two, with lane 0 opening before lanes 1 to 3.
        switch (mask) {
        // On a three-arm crossing, slot 0 opens in the 0x20 phase instead.
        case 0x80:
            if (!three_arms)
                open(0);
            open(4);
            break;
        case 0x20:
            if (three_arms)
                open(0);
            for (const int slot : {1, 2, 3, 5, 6, 7})
                open(slot);
            break;
        case 0x08:
            open(8);
            open(12);
            break;
        case 0x02:
            for (const int slot : {9, 10, 11, 13, 14, 15})
                open(slot);
            break;
        default:
            break;
        }
    }
}
