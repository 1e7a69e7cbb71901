/*
 * Moves a misc item along its path of up to four waypoints and gives the pose of its moving
 * instance. mover_advance updates the item each frame. The progress word holds the segment in its
 * top bits and either the progress within that segment in millionths or, while map_misc_pausing is
 * set, the milliseconds of pause left. mover_pose and mover_pose_now turn that state into a
 * position and an optional facing. The pausing and backwards flags are state that mover_advance
 * sets and clears and that the pose functions read.
 */
#include "road/network/mover.h"

#include <algorithm>

#include "engine/geometry.h"

namespace {

// Seconds to the milliseconds kept in the progress word.
constexpr float pause_scale = 999.99994f;

// The pause at each end of the path, in seconds (bits 16-30 of the fourth parameter).
int32_t pause_seconds(const map_miscitem_t& item) { return (item.params[3] >> 16) & 0x7FFF; }

// Progress per second along `segment`. A curve segment of zero length, which would give an infinite
// rate, holds the mover still.
float segment_rate(const map_miscitem_t& item, const int32_t segment)
{
    // For a straight path the parameter is the progress per second in millionths: 500000 gives
    // 0.5, so two seconds per segment. For a curve it is the curve speed divided by the parameter:
    // speed 10 and parameter 40 give 0.25.
    if ((item.flags & map_misc_curve) == 0)
        return static_cast<float>(item.params[segment]) * 0.000001f;
    if (item.params[segment] == 0)
        return 0.0f;
    return static_cast<float>(item.params[3] & 0xFFFF) / static_cast<float>(item.params[segment]);
}

// Starts the pause at an end of the path when one is set; true when it started.
bool start_pause(map_miscitem_t& item, const int32_t segment)
{
    const int32_t pause = pause_seconds(item);
    if (pause == 0)
        return false;
    // A 3-second pause becomes 2999 ms, because 2999.99982 is truncated.
    const uint32_t milliseconds = static_cast<uint32_t>(static_cast<float>(pause) * pause_scale);
    item.progress = (milliseconds & mover_progress_mask) | static_cast<uint32_t>(segment) << mover_segment_shift;
    item.flags |= map_misc_pausing;
    return true;
}

}  // namespace

mover_step_t mover_advance(map_miscitem_t& item, const float dt)
{
    mover_step_t step;
    // With no segments there is no path, so the default step comes back.
    const int32_t segments = static_cast<int32_t>(item.flags & map_misc_segments_mask);
    if (segments == 0)
        return step;
    int32_t k = static_cast<int32_t>(item.progress >> mover_segment_shift);
    // A segment beyond the path (a damaged record) starts the path again rather than reading past the
    // four waypoints.
    if (k >= segments)
        k = 0;
    const bool backwards_before = (item.flags & map_misc_backwards) != 0;
    float p = static_cast<float>(item.progress & mover_progress_mask) * 0.000001f;
    if (item.flags & map_misc_pausing) {
        // For example, 2999 ms left with dt 0.5 leaves 2.499 s, which is stored as 2498 ms.
        const float remaining = static_cast<float>(item.progress & mover_progress_mask) * 0.001f - dt;
        if (remaining > 0.0f) {
            const uint32_t milliseconds = static_cast<uint32_t>(remaining * pause_scale);
            item.progress = (milliseconds & mover_progress_mask) | static_cast<uint32_t>(k) << mover_segment_shift;
            return step;
        }
        item.flags &= ~static_cast<uint32_t>(map_misc_pausing);
        // The pause ends at the end of the path the mover reached, and the whole of dt is then
        // spent moving.
        p = backwards_before ? 1.0f : 0.0f;
    }

    const float rate = segment_rate(item, k);
    bool paused = false;
    if ((item.flags & map_misc_backwards) == 0) {
        p += rate * dt;
        // Only one segment boundary is crossed per call, even when p passes 2.
        if (p > 1.0f) {
            ++k;
            p -= 1.0f;
            if (k >= segments) {
                // Ping-pong turns around at the far end of the last segment; otherwise the mover
                // jumps to segment 0 and keeps the carried progress.
                if (item.flags & map_misc_ping_pong) {
                    k = segments - 1;
                    item.flags |= map_misc_backwards;
                    p = 1.0f;
                } else {
                    k = 0;
                }
                // A started pause puts milliseconds in the progress word, so it must not be
                // overwritten below.
                paused = start_pause(item, k);
            }
        }
    } else {
        p -= rate * dt;
        if (p < 0.0f) {
            --k;
            // Passing the first point always turns the mover forward and pauses it, whether or not
            // ping-pong is set.
            if (k < 0) {
                k = 0;
                item.flags &= ~static_cast<uint32_t>(map_misc_backwards);
                p = 0.0f;
                paused = start_pause(item, k);
            } else {
                p += 1.0f;
            }
        }
    }
    if (!paused) {
        // For example, p 0.25 is stored as 250000.
        const uint32_t millionths = static_cast<uint32_t>(static_cast<int64_t>(p * 1000000.0f)) & mover_progress_mask;
        item.progress = millionths | static_cast<uint32_t>(k) << mover_segment_shift;
    }
    // Starting a pause still counts as a move; an ongoing pause has already returned the default
    // step.
    step.moved = true;
    step.segment = k;
    step.progress = p;
    return step;
}

mover_pose_t mover_pose(const map_miscitem_t& item, const int32_t segment, const float progress)
{
    mover_pose_t pose;
    const vec3_t& from = item.points[segment];
    const vec3_t& to = item.points[segment + 1];
    const bool backwards = (item.flags & map_misc_backwards) != 0;
    vec3_t facing;
    if (item.flags & map_misc_curve) {
        // Each segment's parameter, divided by three, scales the tangents, and smooth_curve also
        // yields the direction used for facing.
        const float scale = static_cast<float>(item.params[segment]) / 3.0f;
        smooth_curve(from, item.tangents[segment] * scale, to, item.tangents[segment + 1] * scale, progress,
                     pose.position, &facing);
    } else {
        pose.position = from + (to - from) * progress;
        facing = to - from;
    }
    if (item.flags & map_misc_orient)
        pose.rotation.set_cartes(backwards ? -facing : facing);
    return pose;
}

mover_pose_t mover_pose_now(const map_miscitem_t& item)
{
    const int32_t segments = static_cast<int32_t>(item.flags & map_misc_segments_mask);
    auto segment = static_cast<int32_t>(item.progress >> mover_segment_shift);
    if (segment >= segments)
        segment = 0;
    float progress = static_cast<float>(item.progress & mover_progress_mask) * 0.000001f;
    // While pausing, the low bits are milliseconds, not millionths, so the end reached is used
    // instead.
    if (item.flags & map_misc_pausing)
        progress = (item.flags & map_misc_backwards) ? 1.0f : 0.0f;
    // The clamp keeps progress from a large stored value within the segment.
    return mover_pose(item, segment, std::min(progress, 1.0f));
}
