#pragma once
// The height of a map's ground, taken from its road network: points along every road and city road
// (on the curves the roads are built on), the nodes and middles of the junctions and prefabs, and the
// headquarters places. Anywhere else the ground blends the heights of the points near it (inverse
// distance weights), so under a road it lies at the road's own height.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "road/network/road_network.h"

class ground_field_t {
public:
    // Distance between two points taken along a road.
    static constexpr float road_step = 500.0f;

    explicit ground_field_t(const road_network_t& network)
    {
        for (int32_t e = 0; e < network.edges.count; ++e) {
            const map_edge_t& edge = network.edges[e];
            if (edge.kind == map_edge_road || edge.kind == map_edge_city_road)
                for (const vec3_t& p : road_points(network, e))
                    add(p);
            else
                for (const vec3_t& p : prefab_points(network, edge))
                    add(p);
        }
        for (const map_miscitem_t& item : network.miscitems)
            if (item.type == map_misc_headquarters)
                add(item.points[0]);
        bucket_points();
    }

    // Points every `road_step` along Road or City Road edge `e`, on the curve its road is built on.
    static std::vector<vec3_t> road_points(const road_network_t& network, const int32_t e)
    {
        const map_edge_t& edge = network.edges[e];
        std::vector<vec3_t> out;
        if (!network.nodes.valid(edge.nodes[0]) || !network.nodes.valid(edge.nodes[1]))
            return out;
        const map_node_t& a = network.nodes[edge.nodes[0]];
        const map_node_t& b = network.nodes[edge.nodes[1]];
        const float third = edge.length / 3.0f;
        const int steps = std::max(1, static_cast<int>(std::ceil(edge.length / road_step)));
        for (int k = 0; k <= steps; ++k) {
            vec3_t point;
            smooth_curve(a.position, a.direction * third, b.position, b.direction * third,
                         static_cast<float>(k) / static_cast<float>(steps), point, nullptr);
            out.push_back(point);
        }
        return out;
    }

    // The nodes of a junction or prefab edge and the middle between them (its flat plate's height).
    static std::vector<vec3_t> prefab_points(const road_network_t& network, const map_edge_t& edge)
    {
        std::vector<vec3_t> out;
        vec3_t sum(0.0f, 0.0f, 0.0f);
        for (const int32_t n : edge.nodes)
            if (network.nodes.valid(n)) {
                out.push_back(network.nodes[n].position);
                sum = sum + network.nodes[n].position;
            }
        if (!out.empty())
            out.push_back(sum / static_cast<float>(out.size()));
        return out;
    }

    // The height of the field at (x, z): the points within `reach` of the nearest, weighted by the inverse
    // fourth power of their distance; 0 on a map without points. Buckets that lie wholly farther than the
    // nearest point found so far (first pass) or than `reach` (second) are passed over: none of their
    // points could change the minimum or enter the sums, so the sums keep their terms and their order.
    float height(const float x, const float z) const
    {
        float nearest_sq = 1e30f;
        const int cx = bucket_of(x);
        const int cz = bucket_of(z);
        // Rings of buckets outwards until one holds a point, then one ring more for its neighbours.
        int found_at = -1;
        for (int ring = 0; ring < max_rings && (found_at < 0 || ring <= found_at + 1); ++ring)
            for_ring(cx, cz, ring, [&](const int bx, const int bz, const std::vector<vec3_t>& points) {
                if (found_at >= 0 && surely_beyond(bx, bz, x, z, nearest_sq))
                    return;
                for (const vec3_t& p : points) {
                    nearest_sq = std::min(nearest_sq, distance_sq(p, x, z));
                    if (found_at < 0)
                        found_at = ring;
                }
            });
        if (found_at < 0)
            return 0.0f;
        const float reach = std::sqrt(nearest_sq) + bucket;
        const double reach_sq = static_cast<double>(reach) * reach;
        const int rings = static_cast<int>(std::ceil(reach / bucket)) + 1;
        double weights = 0.0;
        double sum = 0.0;
        for (int ring = 0; ring <= rings; ++ring)
            for_ring(cx, cz, ring, [&](const int bx, const int bz, const std::vector<vec3_t>& points) {
                if (surely_beyond(bx, bz, x, z, reach_sq))
                    return;
                for (const vec3_t& p : points) {
                    const double d_sq = distance_sq(p, x, z);
                    if (d_sq > reach_sq)
                        continue;
                    const double w = 1.0 / ((d_sq + 1.0) * (d_sq + 1.0));
                    weights += w;
                    sum += w * p.y;
                }
            });
        return static_cast<float>(sum / weights);
    }

private:
    static constexpr float bucket = 10000.0f;
    static constexpr int max_rings = 64;

    static int bucket_of(const float v) { return static_cast<int>(std::floor(v / bucket)); }
    static float distance_sq(const vec3_t& p, const float x, const float z)
    {
        return (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
    }

    // Whether every point of bucket (bx, bz) has a `distance_sq` from (x, z) above `limit_sq`. The bucket's
    // edges are widened by a slack (a point's bucket comes from a rounded division) and the gap shrunk
    // by a margin far above the float rounding of `distance_sq`, so a point it rules out is truly out.
    static bool surely_beyond(const int bx, const int bz, const float x, const float z, const double limit_sq)
    {
        const double gap_x = gap_to(bx, x);
        const double gap_z = gap_to(bz, z);
        return (gap_x * gap_x + gap_z * gap_z) * (1.0 - 1e-5) > limit_sq;
    }

    // The distance from `v` to the span of bucket `b` along one axis, widened by a slack; 0 inside it.
    static double gap_to(const int b, const float v)
    {
        const double low = static_cast<double>(b) * bucket;
        const double high = low + bucket;
        const double slack = 1.0 + 1e-5 * std::max(std::abs(low), std::abs(high));
        return std::max({0.0, low - slack - v, v - high - slack});
    }

    void add(const vec3_t& p) { points_.push_back(p); }

    // Sorts the points into a dense grid of buckets over their extent, each bucket's in the order added.
    void bucket_points()
    {
        if (points_.empty())
            return;
        low_x_ = high_x_ = bucket_of(points_.front().x);
        low_z_ = high_z_ = bucket_of(points_.front().z);
        for (const vec3_t& p : points_) {
            low_x_ = std::min(low_x_, bucket_of(p.x));
            high_x_ = std::max(high_x_, bucket_of(p.x));
            low_z_ = std::min(low_z_, bucket_of(p.z));
            high_z_ = std::max(high_z_, bucket_of(p.z));
        }
        columns_ = high_x_ - low_x_ + 1;
        buckets_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(high_z_ - low_z_ + 1));
        for (const vec3_t& p : points_)
            buckets_[index_of(bucket_of(p.x), bucket_of(p.z))].push_back(p);
        points_.clear();
        occupied_in_row_.resize(static_cast<size_t>(high_z_ - low_z_ + 1));
        occupied_in_column_.resize(static_cast<size_t>(columns_));
        for (int bz = low_z_; bz <= high_z_; ++bz)
            for (int bx = low_x_; bx <= high_x_; ++bx)
                if (!buckets_[index_of(bx, bz)].empty()) {
                    occupied_in_row_[static_cast<size_t>(bz - low_z_)].push_back(bx);
                    occupied_in_column_[static_cast<size_t>(bx - low_x_)].push_back(bz);
                }
    }

    size_t index_of(const int bx, const int bz) const
    {
        return static_cast<size_t>(bz - low_z_) * static_cast<size_t>(columns_) + static_cast<size_t>(bx - low_x_);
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

    std::vector<vec3_t> points_;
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
