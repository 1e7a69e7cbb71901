/*
 * Runs one physics step over every listed body. For each one it skips disabled, held or
 * geometry-less bodies, lets the owner callback apply forces, then integrates, clears forces,
 * moves the geometry, commits state, and updates the geometry if it moved. The first character of
 * p_verbose turns profiling on. While profiling, the time of each phase builds up in profile_, and
 * the collision test counters are compared with their values at step start before printing. The
 * profile and the counters are reset only at the end of a step that stepped at least one body.
 */
#include "engine/cvar.h"
#include "common/engine_api.h"
#include "physics/body_callback.h"
#include "physics/cd_geo.h"
#include "physics/cd_test_counts.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "physics/prefetch_lines.h"

namespace {

// Milliseconds in a span of profiling cycles.
double cycles_ms(uint64_t cycles) { return api::tmr_cycles_to_usec(cycles) * 0.001; }

}  // namespace

// Gives 0 when profiling is off, so every difference is 0 and the profile sums stay unchanged.
uint64_t physproc_t::profile_clock() const { return profiling_ ? api::tmr_get_cycles() : 0; }

// The first character of p_verbose, or '\0' when the variable does not exist.
char physproc_t::verbose() const
{
    const cvar_t* const variable = api::cvar_get("p_verbose");
    return variable ? variable->value()[0] : '\0';
}

void physproc_t::step(float dt)
{
    const char level = verbose();
    // 'd', 'w' and 't' all turn profiling on. Only 't' changes the form of the first printed line.
    profiling_ = level == 'd' || level == 'w' || level == 't';
    const uint64_t began = profile_clock();
    last_step_ = dt;
    ++step_count_;
    cd_test_counts_t& counts = cd_test_counts();
    // The counters are reset only at the end of a step. These snapshots therefore hold the tests
    // made since the last step, which print_profile reports as API tests.
    uint32_t before[3] = {0, 0, 0};
    if (profiling_) {
        before[0] = counts.pair_tests;
        before[1] = counts.bv_tests;
        before[2] = counts.primitive_tests;
    }
    // Returning here skips the reset, so profile times and counters carry over into the next step.
    if (bodies_.is_empty())
        return;

    int stepped = 0;
    // A step of few bodies finds their records where its last step left them, in a core's caches.
    const bool ask_ahead = bodies_.count() >= bodies_asked_ahead;
    for (auto* node = bodies_.first(); node; node = node->next()) {
        if (ask_ahead)
            prefetch_bodies_after(node);
        phys_body_t* const body = node->value();
        // Disabled and held bodies are not integrated at all, and neither are bodies without
        // geometry.
        if (!(body->body_flags & phys_body_t::body_enabled) || (body->body_flags & phys_body_t::body_held) ||
            !body->geometry)
            continue;
        cd_geo_t* const geometry = body->geometry;
        if (body_callback_t* const owner = geometry->owner_callbacks) {
            const uint64_t callback_began = profile_clock();
            // Forces are applied before integrate so they count in this step. clear_forces then
            // drops them, so they do not carry over.
            if (owner->flags & body_callback_t::flag_apply_forces)
                owner->apply_forces();
            profile_.callback += profile_clock() - callback_began;
        }
        const uint64_t integrate_began = profile_clock();
        body->integrate(dt);
        body->clear_forces();
        profile_.integrate += profile_clock() - integrate_began;
        // The geometry is moved before commit_state, and the spatial update runs only when
        // move_geom reports movement.
        const bool moved = move_geom(body);
        body->commit_state();
        if (moved)
            update_geom(geometry);
        ++stepped;
    }
    // No body stepped, so nothing is printed and nothing is reset.
    if (stepped == 0)
        return;
    if (profiling_)
        print_profile(stepped, level, began, before);
    // Clearing here makes the next step's snapshot count only the queries made between steps.
    profile_ = phys_profile_t{};
    counts = cd_test_counts_t{};
}

// A four-stage pipeline. For the body four ahead it requests the body record, for three ahead its
// geometry record, and for two ahead the callback object. For the next body it calls the
// callback's own prefetch_step.
void physproc_t::prefetch_bodies_after(const vptrlist_t<phys_body_t*>::node_t* node)
{
    const auto* const first = node->next();
    const auto* const second = first ? first->next() : nullptr;
    const auto* const third = second ? second->next() : nullptr;
    const auto* const fourth = third ? third->next() : nullptr;
    // Each stage reads only pointers whose lines the stage before asked for, one body earlier.
    if (fourth)
        prefetch_record(*fourth->value());
    if (third && third->value()->geometry)
        prefetch_record(*third->value()->geometry);
    const cd_geo_t* const geometry = second ? second->value()->geometry : nullptr;
    if (geometry && geometry->owner_callbacks)
        __builtin_prefetch(geometry->owner_callbacks);
    const cd_geo_t* const next_geometry = first ? first->value()->geometry : nullptr;
    if (next_geometry && next_geometry->owner_callbacks)
        next_geometry->owner_callbacks->prefetch_step();
}

// Prints the step's timings, then the collision tests made during the step, then the caller-query
// timings and the tests made between steps.
void physproc_t::print_profile(int stepped, char level, uint64_t began, const uint32_t* before) const
{
    const cd_test_counts_t& counts = cd_test_counts();
    // Nothing caches pair results, so the cache line always shows no lookups.
    const double cache_percent = 0.0;
    const int cache_lookups = 0;
    if (level == 't')
        api::message(
            "\\b++ physics proc[%3d] %4.1f ms  (bld:det/phy:cb) [%4.1f %4.1f/%4.1f %4.1f] ms, cache %.0f%% [%d]",
            stepped, cycles_ms(profile_clock() - began), cycles_ms(profile_.build_step),
            cycles_ms(profile_.detect_step), cycles_ms(profile_.integrate), cycles_ms(profile_.callback), cache_percent,
            cache_lookups);
    else
        api::message(
            "\\b++ physics proc[%3d]          (bld:det/phy:cb) [%4.1f %4.1f/%4.1f %4.1f] ms, cache %.0f%% [%d]",
            stepped, cycles_ms(profile_.build_step), cycles_ms(profile_.detect_step), cycles_ms(profile_.integrate),
            cycles_ms(profile_.callback), cache_percent, cache_lookups);
    // The tests of this step are the counter minus its snapshot at step start.
    api::message("\\b++ proc cdet(s)[%3d]%4d/%-4d (BV/primitive)", static_cast<int>(counts.pair_tests - before[0]),
                 static_cast<int>(counts.bv_tests - before[1]), static_cast<int>(counts.primitive_tests - before[2]));
    // Caller time is the box builds, the detection queries and the rays together.
    const uint64_t caller_total = profile_.build_caller + profile_.detect_caller + profile_.ray;
    api::message("\\b++ physics API [%3d] %4.1f ms  (bld:det:ray)    [%4.1f %4.1f %4.1f] ms", profile_.caller_queries,
                 cycles_ms(caller_total), cycles_ms(profile_.build_caller), cycles_ms(profile_.detect_caller),
                 cycles_ms(profile_.ray));
    api::message("\\b++ API cdet(s) [%3d]%4d/%-4d (BV/primitive)", static_cast<int>(before[0]),
                 static_cast<int>(before[1]), static_cast<int>(before[2]));
}
