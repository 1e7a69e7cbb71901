/*
 * Collects the candidate geometries of one sweep of `context_.moving` into `context_.candidates`,
 * with each geometry's filter answer, from the spatial hash and from the unbounded geometries.
 * Hashed geometries pass candidate_answer and a sphere test around the segment. Unbounded ones
 * meet only the filter. The time spent goes to the caller's or the step's build counter, by
 * `context_.caller`, and is also returned.
 */
#include <algorithm>

#include "common/engine_api.h"
#include "physics/cd_geo.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"

uint64_t physproc_t::broad_phase(const vec3_t& start, const vec3_t& end, const vec3_t& box_minimum,
                                 const vec3_t& box_maximum)
{
    const uint64_t began = profile_clock();
    spatial_box_t query;
    vec3_t reach_box;
    for (int axis = 0; axis < 3; ++axis) {
        // Start x 0, end x 4, box -1 to 2 give a query from -1 to 6 on x.
        query.min[axis] = std::min(start[axis], end[axis]) + box_minimum[axis];
        query.max[axis] = std::max(start[axis], end[axis]) + box_maximum[axis];
        // The larger of each side's offset: with box -1 to 2, the reach on that axis is 2.
        reach_box[axis] = std::max(box_maximum[axis], -box_minimum[axis]);
    }
    // A generous reach (squared, used as a distance): the sphere test only keeps far geometry out.
    const float reach = reach_box.length_sq() + 1.0f;
    const vec3_t segment = end - start;
    const float segment_sq = segment.length_sq();
    cd_geo_t* const moving = context_.moving;
    const phys_pair_t& filter = *context_.filter;

    // A filter may run a query of its own; it then finds the scratch empty.
    std::vector<void*> found;
    found.swap(found_);
    found.clear();
    hash_.query(query, found);
    for (void* item : found) {
        auto* const candidate = static_cast<cd_geo_t*>(item);
        const int answer = candidate_answer(candidate);
        if (answer != phys_pair_ignore && sphere_near(candidate, start, segment, segment_sq, reach))
            context_.candidates->append({candidate, answer});
    }
    // Clears the local scratch and hands it back to found_, keeping its storage for the next call.
    found.clear();
    found.swap(found_);
    // Unbounded geometries skip only the moving one: no body check and no sphere test.
    for (cd_geo_t* const candidate : unbounded_geoms_) {
        if (candidate == moving)
            continue;
        const int answer = filter.function(filter.user, moving, candidate);
        if (answer != phys_pair_ignore)
            context_.candidates->append({candidate, answer});
    }
    const uint64_t spent = profile_clock() - began;
    add_build_time(spent);
    return spent;
}

int physproc_t::candidate_answer(cd_geo_t* candidate) const
{
    // The moving geometry and those on disabled bodies are ignored before the filter runs; a
    // geometry without a body goes straight to the filter.
    if (candidate == context_.moving || (candidate->body && !(candidate->body->body_flags & phys_body_t::body_enabled)))
        return phys_pair_ignore;
    const phys_pair_t& filter = *context_.filter;
    return filter.function(filter.user, context_.moving, candidate);
}

bool physproc_t::sphere_near(cd_geo_t* candidate, const vec3_t& start, const vec3_t& segment, float segment_sq,
                             float reach)
{
    const cd_sphere_t* const sphere = candidate->get_sphere();
    const vec3_t centre = sphere->centre + candidate->pose.position;
    // Projects the centre onto the segment, clamped to 0 to 1, or uses start for a zero-length
    // segment. Start (0,0,0), segment (4,0,0) and centre (2,3,0) give along 0.5 and a distance
    // squared of 9. With radius 1 and reach 7, 8 × 8 = 64 covers it.
    const float along = segment_sq > 0.0f ? std::clamp((centre - start).dot(segment) / segment_sq, 0.0f, 1.0f) : 0.0f;
    const float radius = sphere->radius + reach;
    return (centre - (start + segment * along)).length_sq() <= radius * radius;
}

uint64_t physproc_t::clear_candidates()
{
    const uint64_t began = profile_clock();
    if (context_.candidates) {
        // Removes from the front until the list answers false, leaving it empty.
        while (context_.candidates->remove_first()) {
        }
    }
    const uint64_t spent = profile_clock() - began;
    add_build_time(spent);
    return spent;
}

void physproc_t::add_build_time(uint64_t cycles)
{
    (context_.caller ? profile_.build_caller : profile_.build_step) += cycles;
}

void physproc_t::add_detect_time(uint64_t cycles)
{
    (context_.caller ? profile_.detect_caller : profile_.detect_step) += cycles;
}
