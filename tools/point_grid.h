#pragma once
// Points sorted into square buckets over their extent, each bucket's in the order given, walked ring by
// ring of buckets around a place; the rings and the buckets on each come in a fixed order, so sums over
// them are the same from run to run.
#include <cmath>
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/geometry.h"

class point_grid_t {
public:
    // The side of a bucket.
    static constexpr float bucket = 10000.0f;

    // Sorts `points` into a dense grid of buckets over their extent, each bucket's in the order given.
    explicit point_grid_t(const std::vector<vec3_t>& points)
    {
        if (points.empty())
            return;
        low_x_ = high_x_ = bucket_of(points.front().x);
        low_z_ = high_z_ = bucket_of(points.front().z);
        for (const vec3_t& p : points) {
            low_x_ = std::min(low_x_, bucket_of(p.x));
            high_x_ = std::max(high_x_, bucket_of(p.x));
            low_z_ = std::min(low_z_, bucket_of(p.z));
            high_z_ = std::max(high_z_, bucket_of(p.z));
        }
        columns_ = high_x_ - low_x_ + 1;
        buckets_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(high_z_ - low_z_ + 1));
        for (const vec3_t& p : points)
            buckets_[index_of(bucket_of(p.x), bucket_of(p.z))].push_back(p);
        occupied_in_row_.resize(static_cast<size_t>(high_z_ - low_z_ + 1));
        occupied_in_column_.resize(static_cast<size_t>(columns_));
        for (int bz = low_z_; bz <= high_z_; ++bz)
            for (int bx = low_x_; bx <= high_x_; ++bx)
                if (!buckets_[index_of(bx, bz)].empty()) {
                    occupied_in_row_[static_cast<size_t>(bz - low_z_)].push_back(bx);
                    occupied_in_column_[static_cast<size_t>(bx - low_x_)].push_back(bz);
                }
    }

    static int bucket_of(const float v) { return static_cast<int>(std::floor(v / bucket)); }

    // Whether every point of bucket (bx, bz) lies farther from (x, z) than `limit_sq`, by a squared distance
    // taken in floats. The bucket's edges are widened by a slack (a point's bucket comes from a rounded
    // division) and the gap shrunk by a margin far above that distance's rounding, so a point it rules out
    // is truly out.
    static bool surely_beyond(const int bx, const int bz, const float x, const float z, const double limit_sq)
    {
        const double gap_x = gap_to(bx, x);
        const double gap_z = gap_to(bz, z);
        return (gap_x * gap_x + gap_z * gap_z) * (1.0 - 1e-5) > limit_sq;
    }

    // Calls `visit` with the place and the points of every non-empty bucket on the square ring `ring`
    // around (cx, cz), row by row: the ring's first and last rows whole, the rows between at their two
    // ends only. Only the occupied buckets are walked, taken from the lists of each row and column (a
    // world with wide empty stretches asks for many rings, most of them empty).
    template <typename visit_t> void for_ring(const int cx, const int cz, const int ring, visit_t visit) const
    {
        if (buckets_.empty())
            return;
        const auto visit_at = [&](const int bx, const int bz) { visit(bx, bz, buckets_[index_of(bx, bz)]); };
        const auto whole_row = [&](const int bz) {
            if (bz < low_z_ || bz > high_z_)
                return;
            const std::vector<int>& occupied = occupied_in_row_[static_cast<size_t>(bz - low_z_)];
            for (auto at = std::lower_bound(occupied.begin(), occupied.end(), cx - ring);
                 at != occupied.end() && *at <= cx + ring; ++at)
                visit_at(*at, bz);
        };
        // The occupied rows strictly between the ring's first and last of the column `bx` (none off the grid).
        const auto column_span = [&](const int bx) -> std::pair<const int*, const int*> {
            if (bx < low_x_ || bx > high_x_)
                return {nullptr, nullptr};
            const std::vector<int>& occupied = occupied_in_column_[static_cast<size_t>(bx - low_x_)];
            const auto first = std::upper_bound(occupied.begin(), occupied.end(), cz - ring);
            const auto last = std::lower_bound(first, occupied.end(), cz + ring);
            return {occupied.data() + (first - occupied.begin()), occupied.data() + (last - occupied.begin())};
        };
        whole_row(cz - ring);
        if (ring == 0)
            return;
        // The two ends of the rows between, merged row by row, the left end first.
        auto [left, left_end] = column_span(cx - ring);
        auto [right, right_end] = column_span(cx + ring);
        while (left != left_end || right != right_end)
            if (right == right_end || (left != left_end && *left <= *right))
                visit_at(cx - ring, *left++);
            else
                visit_at(cx + ring, *right++);
        whole_row(cz + ring);
    }

private:
    // The distance from `v` to the span of bucket `b` along one axis, widened by a slack; 0 inside it.
    static double gap_to(const int b, const float v)
    {
        const double low = static_cast<double>(b) * bucket;
        const double high = low + bucket;
        const double slack = 1.0 + 1e-5 * std::max(std::abs(low), std::abs(high));
        return std::max({0.0, low - slack - v, v - high - slack});
    }

    size_t index_of(const int bx, const int bz) const
    {
        return static_cast<size_t>(bz - low_z_) * static_cast<size_t>(columns_) + static_cast<size_t>(bx - low_x_);
    }

    std::vector<std::vector<vec3_t>> buckets_;
    // The columns of the non-empty buckets of each row, and the rows of those of each column, ascending.
    std::vector<std::vector<int>> occupied_in_row_;
    std::vector<std::vector<int>> occupied_in_column_;
    int low_x_ = 0;
    int high_x_ = 0;
    int low_z_ = 0;
    int high_z_ = 0;
    int columns_ = 0;
};
