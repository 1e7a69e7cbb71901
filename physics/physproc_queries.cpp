/*
 * Answers one-off collision questions from outside the step: a swept test of one geometry between
 * two poses, a test of whether two geometries touch, and a box query over the spatial hash. Both
 * collision tests push a query context before calling the shared sweep or pair test and pop it
 * afterwards. collide_geom also swaps caller_geom_ for the call and puts it back. query_box adds
 * its time to the caller build profile.
 */
#include "common/engine_api.h"
#include "physics/cd_geo.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"

// Returns the address of the first contact in the list context_.output points to after this
// query's contacts are merged in, or null when that list is empty.
const phys_contact_t* physproc_t::collide_geom(const phys_pose_t& start, const phys_pose_t& end, cd_geo_t* geometry,
                                               float step_length, float rotation_step, const phys_pair_t* filter,
                                               phys_pose_t* out_pose)
{
    if (!geometry) {
        api::error("physproc_t::collide_geom: no geometry to test");
        return nullptr;
    }
    // The outer value is kept so a query made from inside another query gets it back. It is
    // restored only after pop_context.
    cd_geo_t* const outer_geom = caller_geom_;
    caller_geom_ = geometry;
    phys_candidate_list_t candidates;
    candidates.init_mm(candidate_pool_);
    contact_list_t contacts;
    cd_query_context_t context;
    context.filter = filter;
    context.moving = geometry;
    context.body = geometry->body;
    context.step_length = step_length;
    context.rotation_step = rotation_step;
    context.candidates = &candidates;
    context.contacts = &contacts;
    context.output = &phys_output_contacts();
    push_context(context);
    phys_sweep_out_t reached;
    // reached receives the pose the sweep got to, which out_pose hands back.
    sweep(start, end, sweep_fresh | sweep_pose, &reached);
    // The merge comes before the first contact is read, so the answer can be one of this query's
    // contacts.
    contact_list_merge(*context_.output, contacts);
    if (out_pose)
        *out_pose = reached.pose;
    // Read before pop_context, which replaces the context that context_ refers to.
    const phys_contact_t* const first = context_.output->first() ? &context_.output->first()->value() : nullptr;
    pop_context();
    caller_geom_ = outer_geom;
    return first;
}

// False when either geometry is null. There is no filter and no candidate or contact lists, and
// first is tested at its current position.
bool physproc_t::geoms_touch(cd_geo_t* first, cd_geo_t* second)
{
    if (!first || !second)
        return false;
    cd_query_context_t context;
    context.moving = first;
    context.body = first->body;
    push_context(context);
    // Any nonzero result from collide_pair counts as touching.
    const bool touch = collide_pair(first, second, first->pose.position, nullptr) != 0;
    pop_context();
    return touch;
}

bool physproc_t::query_box(const vec3_t& corner_a, const vec3_t& corner_b, vptrlist_t<cd_geo_t*>& out,
                           const phys_pair_t* filter)
{
    const uint64_t began = profile_clock();
    // With no filter, the processor's own pair_ decides.
    const phys_pair_t& pair = filter ? *filter : pair_;
    spatial_box_t box;
    // Corners may come in any order. For example, (2,0,5) and (1,3,4) give min (1,0,4) and max
    // (2,3,5).
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(corner_a[axis], corner_b[axis]);
        box.max[axis] = std::max(corner_a[axis], corner_b[axis]);
    }
    // A filter may run a query of its own; it then finds the scratch empty.
    std::vector<void*> found;
    // Swapping takes found_'s storage and leaves found_ empty. The swap back after the loop
    // returns the storage for reuse.
    found.swap(found_);
    found.clear();
    hash_.query(box, found);
    for (void* item : found) {
        auto* const candidate = static_cast<cd_geo_t*>(item);
        // Geometries whose body is disabled are skipped. Geometries without a body always pass
        // this test.
        if (candidate->body && !(candidate->body->body_flags & phys_body_t::body_enabled))
            continue;
        if (pair.function(pair.user, nullptr, candidate) == phys_pair_ignore)
            continue;
        // The hash only narrows the search. Each candidate's bounding sphere, moved by its pose,
        // must reach the box on all three axes. For example, a centre x of 10 with radius 2
        // against a box max x of 8 gives 8 <= 8, which overlaps.
        const cd_sphere_t* const sphere = candidate->get_sphere();
        const vec3_t centre = sphere->centre + candidate->pose.position;
        bool overlaps = true;
        for (int axis = 0; axis < 3; ++axis)
            overlaps &=
                centre[axis] - sphere->radius <= box.max[axis] && centre[axis] + sphere->radius >= box.min[axis];
        if (overlaps)
            out.append(candidate);
    }
    found.clear();
    found.swap(found_);
    // Unbounded geometries pass the filter only: there is no box, sphere or enabled-body test.
    for (cd_geo_t* const candidate : unbounded_geoms_) {
        if (pair.function(pair.user, nullptr, candidate) != phys_pair_ignore)
            out.append(candidate);
    }
    profile_.build_caller += profile_clock() - began;
    // out is appended to and never cleared, so entries it held before the call also make this
    // true.
    return !out.is_empty();
}
