#include <algorithm>
#include <cmath>

#include "engine/matrix.h"
#include "physics/cd_geo.h"
#include "physics/physproc.h"

namespace {

// How far into a triangle's plane a move may go and still count as not driven into it: the rounding
// of positions some thousand metres from the origin, so that a slide along a face it overlaps is not
// refused for noise.
constexpr float overlap_rounding = 0.02f;
// How high a lip the underside of a geometry turning in place may graze: lifted by this much it clears
// it. A loaded truck down on a road's skirt with its chassis corner resting on the road's edge had every
// turn refused by the edge's face while its nose pressed the wall, and crawled along it for good.
constexpr float lip_height = 5.0f;
// The most a lip's face may look up (the vertical part of its unit normal).
constexpr float lip_face_up = 0.5f;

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
    if (!hits_.empty() && moved.length_sq() == 0.0f)
        drop_lips_turned_over(candidate, trial);
}

void physproc_t::drop_lips_turned_over(const phys_candidate_t& candidate, const phys_pose_t& trial)
{
    lifted_hits_.clear();
    collide_pair(context_.moving, candidate.geometry, trial.position + vec3_t(0.0f, lip_height, 0.0f), &lifted_hits_);
    std::erase_if(hits_, [&](const phys_pair_hit_t& hit) {
        // Only a face that stands up is a lip: a floor turned into stays solid, else a box lying on the
        // ground sank into it turn by turn.
        return hit.other_item != cd_item_none &&
               std::fabs(item_plane(candidate.geometry, hit.other_item).y) < lip_face_up &&
               std::find(lifted_hits_.begin(), lifted_hits_.end(), hit) == lifted_hits_.end();
    });
}
