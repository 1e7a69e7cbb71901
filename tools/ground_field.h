#pragma once
// The height of a map's ground, taken from its road network: points along every road and city road
// (on the curves the roads are built on), the nodes and middles of the junctions and prefabs, and the
// headquarters places. Anywhere else the ground blends the heights of the points near it (inverse
// distance weights), so under a road it lies at the road's own height.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <vector>

#include "engine/geometry.h"
#include "point_grid.h"
#include "road/network/road_network.h"

class ground_field_t {
public:
    // Distance between two points taken along a road.
    static constexpr float road_step = 500.0f;

    explicit ground_field_t(const road_network_t& network) : grid_(field_points(network)) {}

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
        const int cx = point_grid_t::bucket_of(x);
        const int cz = point_grid_t::bucket_of(z);
        // Rings of buckets outwards until one holds a point, then one ring more for its neighbours.
        int found_at = -1;
        for (int ring = 0; ring < max_rings && (found_at < 0 || ring <= found_at + 1); ++ring)
            grid_.for_ring(cx, cz, ring, [&](const int bx, const int bz, const std::vector<vec3_t>& points) {
                if (found_at >= 0 && point_grid_t::surely_beyond(bx, bz, x, z, nearest_sq))
                    return;
                for (const vec3_t& p : points) {
                    nearest_sq = std::min(nearest_sq, distance_sq(p, x, z));
                    if (found_at < 0)
                        found_at = ring;
                }
            });
        if (found_at < 0)
            return 0.0f;
        const float reach = std::sqrt(nearest_sq) + point_grid_t::bucket;
        const double reach_sq = static_cast<double>(reach) * reach;
        const int rings = static_cast<int>(std::ceil(reach / point_grid_t::bucket)) + 1;
        double weights = 0.0;
        double sum = 0.0;
        for (int ring = 0; ring <= rings; ++ring)
            grid_.for_ring(cx, cz, ring, [&](const int bx, const int bz, const std::vector<vec3_t>& points) {
                if (point_grid_t::surely_beyond(bx, bz, x, z, reach_sq))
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
    static constexpr int max_rings = 64;

    static float distance_sq(const vec3_t& p, const float x, const float z)
    {
        return (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
    }

    // The points the field is taken from: along the roads, at the junctions and prefabs and the
    // headquarters places, in the network's order.
    static std::vector<vec3_t> field_points(const road_network_t& network)
    {
        std::vector<vec3_t> points;
        for (int32_t e = 0; e < network.edges.count; ++e) {
            const map_edge_t& edge = network.edges[e];
            const std::vector<vec3_t> more = edge.kind == map_edge_road || edge.kind == map_edge_city_road
                                                 ? road_points(network, e)
                                                 : prefab_points(network, edge);
            points.insert(points.end(), more.begin(), more.end());
        }
        for (const map_miscitem_t& item : network.miscitems)
            if (item.type == map_misc_headquarters)
                points.push_back(item.points[0]);
        return points;
    }

    point_grid_t grid_;
};
