#include <algorithm>

#include "engine/matrix.h"
#include "physics/cd_geo.h"
#include "physics/physproc.h"

namespace {

// How far into a triangle's plane a move may go and still count as not driven into it: the rounding
// of positions some thousand metres from the origin, so that a slide along a face it overlaps is not
// refused for noise.
constexpr float overlap_rounding = 0.02f;

// The plane of item `id` of `other`, in `other`'s frame.
vec4_t item_plane(cd_geo_t* other, uint32_t id)
{
    cd_item_t item;
    item.id = id;
    item.request = cd_item_t::request_plane;
    other->get_item(item, 1);
    return item.plane;
}

}  // namespace

void physproc_t::note_start_overlaps(const phys_candidate_t& candidate, const phys_pose_t& trial)
{
    cd_geo_t* const moving = context_.moving;
    const bool turned = !(trial.orientation == sweep_start_.orientation);
    if (turned)
        moving->set_rotation(sweep_start_.orientation);
    start_hits_.clear();
    collide_pair(moving, candidate.geometry, sweep_start_.position, &start_hits_);
    const vec3_t origin = mult_point_matrix_fast(candidate.geometry->frame.inverse, sweep_start_.position);
    for (const phys_pair_hit_t& hit : start_hits_) {
        if (hit.other_item == cd_item_none)
            continue;
        const vec4_t plane = item_plane(candidate.geometry, hit.other_item);
        // Measured from the side the geometry's origin is on, so that a two-sided face overlapped from
        // behind holds it there as one overlapped from in front does.
        const float side = plane.xyz().dot(origin) + plane.w < 0.0f ? -1.0f : 1.0f;
        start_overlaps_.push_back({candidate.geometry, hit.other_item, plane.xyz() * side});
    }
    if (turned)
        moving->set_rotation(trial.orientation);
}

void physproc_t::keep_hits_driven_deeper(phys_candidate_t& candidate, const phys_pose_t& trial)
{
    // Another body met where the sweep starts is the contact response's to push apart, as before.
    const cd_geo_t* const owner = candidate.geometry->parent ? candidate.geometry->parent : candidate.geometry;
    if (owner->body)
        return;
    if (!candidate.start_overlaps_noted) {
        note_start_overlaps(candidate, trial);
        candidate.start_overlaps_noted = true;
    }
    const vec3_t moved = trial.position - sweep_start_.position;
    std::erase_if(hits_, [&](const phys_pair_hit_t& hit) {
        for (const start_overlap_t& start : start_overlaps_)
            if (start.geometry == candidate.geometry && start.item == hit.other_item)
                return start.facing.dot(moved) >= -overlap_rounding;
        return false;
    });
}
