#pragma once
#include "engine/geometry.h"

// Where a wheel's ray looks on for ground after meeting a face too steep to stand on at `point` (the
// face's unit normal `normal` on the side the ray met it from; `up` the vehicle's up; `to` the ray's
// end): through the face by `step` along it, level with where it met the face and lifted by half the
// step, and on parallel to the first ray. Stepping on along the ray instead would, where the face
// stands on the ground (a wall's foot on the verge), start the look under the ground and find a pit.
inline void look_past_steep(const vec3_t& point, const vec3_t& normal, const vec3_t& up, const vec3_t& to,
                            const float step, vec3_t& out_from, vec3_t& out_to)
{
    vec3_t through = -(normal - up * normal.dot(up));
    if (through.length_sq() <= 0.0f) {
        // A face square to the ray stands in no way to step through it: on along the ray.
        through = (to - point).normalized();
        out_from = point + through * step;
        out_to = to;
        return;
    }
    through = through.normalized() * step;
    out_from = point + through + up * (step * 0.5f);
    out_to = to + through;
}
