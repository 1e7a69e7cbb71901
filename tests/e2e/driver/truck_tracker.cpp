/*
 * Finds the player's truck among the model library's draw records: the newest recorded frame's
 * base model of the make nearest the last pose. update moves the pose there once per new frame
 * number, and drawn only checks whether such a model exists.
 */
#include "truck_tracker.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/psm_record.h"

truck_tracker_t::truck_tracker_t(const std::string& make, const vec3_t& start)
    : base_prefix_("/makes/truck/" + make + "/acc/base/")
{
    pose_.position = start;
}

const psm_draw_record_t* truck_tracker_t::newest_base(int& frame) const
{
    const std::vector<psm_draw_record_t>& records = psm_draw_records();
    // With no records, frame stays -1 and best stays null.
    frame = -1;
    for (const psm_draw_record_t& record : records)
        frame = std::max(frame, record.frame);
    const psm_draw_record_t* best = nullptr;
    float best_distance = std::numeric_limits<float>::max();
    for (const psm_draw_record_t& record : records) {
        if (record.frame != frame || !record.model_path.starts_with(base_prefix_))
            continue;
        // Column vectors, stored row by row: the translation is the last column.
        const vec3_t at{record.world[3], record.world[7], record.world[11]};
        const float distance = (at - pose_.position).length_sq();
        if (distance < best_distance) {
            best_distance = distance;
            best = &record;
        }
    }
    return best;
}

bool truck_tracker_t::drawn() const
{
    int frame = -1;
    return newest_base(frame) != nullptr;
}

bool truck_tracker_t::update()
{
    int newest = -1;
    const psm_draw_record_t* const best = newest_base(newest);
    // A repeated call before a new frame is recorded returns false and keeps the pose.
    if (!best || newest == last_frame_)
        return false;
    last_frame_ = newest;
    pose_.position = {best->world[3], best->world[7], best->world[11]};
    // The negated third column is local -Z, matching truck_pose_t's forward.
    pose_.forward = vec3_t{-best->world[2], -best->world[6], -best->world[10]}.normalized();
    return true;
}
