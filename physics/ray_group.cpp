#include <algorithm>
#include <cmath>

#include "engine/check.h"
#include "physics/cd_geo.h"
#include "physics/physproc.h"

namespace {

// The box a ray's broad phase asks the hash about.
spatial_box_t ray_box(const vec3_t& from, const vec3_t& to)
{
    spatial_box_t box;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(from[axis], to[axis]);
        box.max[axis] = std::max(from[axis], to[axis]);
    }
    return box;
}

}  // namespace

bool physproc_t::gather_group(const vec3_t* from, const vec3_t* to, int count)
{
    group_geoms_.clear();
    group_boxes_.clear();
    group_hashed_ = 0;
    if (count == 0)
        return true;
    spatial_box_t around = ray_box(from[0], to[0]);
    for (int i = 1; i < count; ++i) {
        const spatial_box_t box = ray_box(from[i], to[i]);
        for (int axis = 0; axis < 3; ++axis) {
            around.min[axis] = std::min(around.min[axis], box.min[axis]);
            around.max[axis] = std::max(around.max[axis], box.max[axis]);
        }
    }
    // A filter may run a query of its own; it then finds the scratch empty.
    std::vector<void*> found;
    std::vector<spatial_box_t> boxes;
    found.swap(found_);
    boxes.swap(found_boxes_);
    found.clear();
    boxes.clear();
    hash_.query(around, found, boxes);
    bool solid = true;
    for (size_t i = 0; i < found.size() && solid; ++i) {
        auto* const candidate = static_cast<cd_geo_t*>(found[i]);
        const int answer = candidate_answer(candidate);
        if (answer == phys_pair_ignore)
            continue;
        solid = answer == phys_pair_solid;
        group_geoms_.push_back(candidate);
        group_boxes_.push_back(boxes[i]);
    }
    found.clear();
    boxes.clear();
    found.swap(found_);
    boxes.swap(found_boxes_);
    group_hashed_ = group_geoms_.size();
    const phys_pair_t& filter = *context_.filter;
    for (cd_geo_t* const candidate : unbounded_geoms_) {
        if (!solid)
            break;
        if (candidate == context_.moving)
            continue;
        const int answer = filter.function(filter.user, context_.moving, candidate);
        if (answer == phys_pair_ignore)
            continue;
        solid = answer == phys_pair_solid;
        group_geoms_.push_back(candidate);
    }
    return solid;
}

int physproc_t::cast_in_group(const vec3_t& from, const vec3_t& to, uint32_t word, phys_contact_t* hit)
{
    // The same sums as ray_cast and its broad phase, so that every contact comes out bit for bit alike.
    const vec3_t ray = to - from;
    const float length_sq = ray.length_sq();
    if (!(length_sq > 1e-6f))
        return 0;
    const vec3_t direction = ray / std::sqrt(length_sq);
    const spatial_box_t box = ray_box(from, to);
    // A ray's broad phase reaches 1 beyond the spheres (it moves no box).
    constexpr float reach = 1.0f;
    float best = length_sq + 5.0f;
    // How many geometries were met at the distance `best`.
    int at_best = 0;
    for (size_t i = 0; i < group_geoms_.size(); ++i) {
        cd_geo_t* const geometry = group_geoms_[i];
        if (i < group_hashed_ &&
            (!spatial_boxes_touch(group_boxes_[i], box) || !sphere_near(geometry, from, ray, length_sq, reach)))
            continue;
        uint32_t item = cd_item_none;
        float fraction = 0.0f;
        if (!segment_test(geometry, from, to, nullptr, 0, word, &item, &fraction))
            continue;
        const vec3_t position = from + ray * fraction;
        const float key = (position - from).length_sq();
        if (key > best)
            continue;
        // ray_cast keeps the last of the nearest in the hash's order: a tie, or a distance that is not a
        // number, is left to it.
        if (std::isnan(key))
            return -1;
        at_best = key == best ? at_best + 1 : 1;
        best = key;
        *hit = phys_contact_t{};
        hit->second = geometry;
        hit->position = position;
        hit->direction = direction;
        hit->second_item = item;
        hit->key = key;
        hit->constraint = 1;
    }
    if (at_best > 1)
        return -1;
    return at_best;
}

void physproc_t::ray_cast_group(const vec3_t* from, const vec3_t* to, int count, const phys_pair_t* filter,
                                uint32_t word, phys_contact_t* hit, bool* found)
{
    kv_assert(count >= 0 && count <= ray_group_limit);
    cd_query_context_t context;
    context.filter = filter;
    push_context(context);
    const uint64_t began = profile_clock();
    const bool grouped = gather_group(from, to, count);
    add_build_time(profile_clock() - began);
    // Rays cast alone count their own time.
    uint64_t alone = 0;
    for (int i = 0; i < count; ++i) {
        const int answer = grouped ? cast_in_group(from[i], to[i], word, &hit[i]) : -1;
        found[i] = answer > 0;
        if (answer >= 0)
            continue;
        // Cast alone, in its turn, so that every geometry sees the rays in the order it always did.
        const uint64_t cast = profile_clock();
        const phys_contact_t* const nearest = ray_cast(from[i], to[i], filter, nullptr, 0, word);
        alone += profile_clock() - cast;
        found[i] = nearest != nullptr;
        if (nearest)
            hit[i] = *nearest;
    }
    profile_.ray += profile_clock() - began - alone;
    pop_context();
}
