#pragma once
#include <cstdint>

#include "engine/vec.h"

// The handler of a job trailer's label window ("/ui/job.esc"), as the trailer writes its job into it.
class job_label_t {
public:
    virtual ~job_label_t() = default;
    // Shows job `job` of the economy on the label.
    virtual void show_job(int32_t job) = 0;
};

// Squared distances (square centimetres) from the camera within which a job label is drawn, and within
// which it is drawn opaque.
constexpr float job_label_reach_sq = 81000000.0f;
constexpr float job_label_opaque_sq = 49000000.0f;

// The colour of a job label seen from squared distance `distance_sq`: opaque white up to 70 m, fading
// out to 90 m; 0 (not drawn) beyond.
uint32_t job_label_colour(float distance_sq);

// Distance (cm) from the camera within which a job label's quad shrinks with the distance: nearer, the
// label keeps the size on the screen it has from there, rather than growing over the whole view.
constexpr float job_label_full_size_distance = 3000.0f;

// The part of its full quad a job label spans, and of its lift over the trailer, with its anchor at
// `foot` + part x `lift` from the camera (cm): 1 from 30 m out; nearer, the part whose anchor lies that
// part of 30 m away, so that the label keeps its size on the screen and sinks towards the trailer.
float job_label_scale(const vec3_t& foot, const vec3_t& lift);
