#pragma once
#include <array>
#include <cstdint>

#include "engine/vec.h"

// The trailers in the traffic's way (the one the player tows, and those the player lost or let go), each
// as points along its length: a car stops short of them as of a knocked car, instead of driving into the
// body and being knocked inside it. The truck's own points cover no more than the truck: a trailer that
// swings across a lane behind it is met only here.
class trailer_obstacles_t {
public:
    // Points along one vehicle, from its front to its rear, close enough that a car's lane crossing it
    // between two of them still meets one ahead of it.
    static constexpr int points_per_vehicle = 5;
    // The most vehicles kept; one more is not seen by the traffic.
    static constexpr int capacity = 8;
    // Half the width of a trailer's body, cm.
    static constexpr float half_width = 125.0f;
    using points_t = std::array<vec3_t, points_per_vehicle>;

    // Where the trailer `owner` (its entity handle's word, not 0) now is.
    void set(uint32_t owner, const points_t& points);
    // The trailer `owner` is gone, or an AI truck tows it.
    void clear(uint32_t owner);

    // True when `point` lies over one of the trailers in the ground plane: within a trailer's half width
    // of the line through its points.
    bool covers(const vec3_t& point) const;

    int count() const { return count_; }
    const points_t& points(int index) const { return entries_[static_cast<size_t>(index)].points; }

private:
    struct entry_t {
        uint32_t owner = 0;
        points_t points{};
    };
    std::array<entry_t, capacity> entries_{};
    int count_ = 0;
};
