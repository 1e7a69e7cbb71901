#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "engine/geometry.h"
#include "road/collision/road_coll_seg.h"
#include "road/controller/game_ctrl.h"
#include "sample_map_collision.h"

namespace {

// True when `material` of an edge of `kind` is something standing up that stops a truck: an open
// road's wall or a crossing's traffic-light post.
bool is_obstacle(const int32_t kind, const uint32_t material)
{
    return (kind == map_edge_road && material == road_coll_wall) ||
           (kind == map_edge_cross && material == road_coll_object);
}

// The road surfaces of the map on a grid of 10 m cells, each cell listing the triangles that may
// cover it.
class carriageways_t {
public:
    void add(const triangle_t& t)
    {
        triangles_.push_back(t);
        const auto [x0, x1] = std::minmax({t.a.x, t.b.x, t.c.x});
        const auto [z0, z1] = std::minmax({t.a.z, t.b.z, t.c.z});
        for (int32_t x = cell(x0); x <= cell(x1); ++x)
            for (int32_t z = cell(z0); z <= cell(z1); ++z)
                cells_[{x, z}].push_back(triangles_.size() - 1);
    }

    // The surface `point` stands over or under by less than a truck's height, well inside its
    // triangle (points on a surface's border, where a wall's end meets a crossing's edge, do not
    // count); null when there is none.
    const triangle_t* under(const vec3_t& point) const
    {
        const auto found = cells_.find({cell(point.x), cell(point.z)});
        if (found == cells_.end())
            return nullptr;
        for (const size_t i : found->second) {
            const triangle_t& t = triangles_[i];
            if (inside(t, point) && std::fabs(point.y - (t.a.y + t.b.y + t.c.y) / 3.0f) < 600.0f)
                return &t;
        }
        return nullptr;
    }

    // The surface whose outline, seen from above, comes within `reach` of `point` at a height less
    // than a truck's from it; null when there is none.
    const triangle_t* within(const vec3_t& point, const float reach) const
    {
        for (int32_t x = cell(point.x - reach); x <= cell(point.x + reach); ++x)
            for (int32_t z = cell(point.z - reach); z <= cell(point.z + reach); ++z) {
                const auto found = cells_.find({x, z});
                if (found == cells_.end())
                    continue;
                for (const size_t i : found->second) {
                    const triangle_t& t = triangles_[i];
                    if (outline_distance(t, point) < reach &&
                        std::fabs(point.y - (t.a.y + t.b.y + t.c.y) / 3.0f) < 600.0f)
                        return &t;
                }
            }
        return nullptr;
    }

private:
    static int32_t cell(const float v) { return static_cast<int32_t>(std::floor(v / 1000.0f)); }

    // How far `p` lies outside the triangle's outline seen from above; 0 inside it.
    static float outline_distance(const triangle_t& t, const vec3_t& p)
    {
        const vec3_t corners[3] = {t.a, t.b, t.c};
        float nearest = 3.0e38f;
        int left = 0;
        for (int k = 0; k < 3; ++k) {
            const vec3_t& from = corners[k];
            const vec3_t& to = corners[(k + 1) % 3];
            const float dx = to.x - from.x, dz = to.z - from.z;
            const float length_sq = dx * dx + dz * dz;
            const float along = length_sq > 0.0f
                                    ? std::clamp(((p.x - from.x) * dx + (p.z - from.z) * dz) / length_sq, 0.0f, 1.0f)
                                    : 0.0f;
            nearest = std::min(nearest, std::hypot(p.x - from.x - dx * along, p.z - from.z - dz * along));
            left += dx * (p.z - from.z) - dz * (p.x - from.x) >= 0.0f ? 1 : 0;
        }
        return left == 0 || left == 3 ? 0.0f : nearest;
    }

    // Inside the triangle's outline seen from above, at least 10 cm from each of its sides.
    static bool inside(const triangle_t& t, const vec3_t& p)
    {
        const vec3_t corners[3] = {t.a, t.b, t.c};
        float sign = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const vec3_t& from = corners[k];
            const vec3_t& to = corners[(k + 1) % 3];
            const float dx = to.x - from.x, dz = to.z - from.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            if (length <= 0.0f)
                return false;
            const float side = (dx * (p.z - from.z) - dz * (p.x - from.x)) / length;
            if (std::fabs(side) < 10.0f || (sign != 0.0f && (side > 0.0f) != (sign > 0.0f)))
                return false;
            sign = side;
        }
        return true;
    }

    std::vector<triangle_t> triangles_;
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> cells_;
};

using sample_map_clearance_test = sample_game_test_t;

// No open road's wall and no crossing's traffic-light post stands on any road surface of the sample
// map, its own or another's: not across a road, not in a crossing, a junction or a yard, where a truck
// turning on the surface would meet it.
TEST_F(sample_map_clearance_test, no_wall_or_traffic_light_post_stands_on_any_carriageway)
{
    game_ctrl_e* const ctrl = started_sample_map();
    ASSERT_NE(ctrl, nullptr);

    carriageways_t surfaces;
    for (const triangle_t& t : triangles_where(*ctrl, is_carriageway))
        surfaces.add(t);
    const std::vector<triangle_t> obstacles = triangles_where(*ctrl, is_obstacle);
    int lights = 0;
    for (const triangle_t& t : obstacles)
        lights += ctrl->edges[t.edge].kind == map_edge_cross;
    EXPECT_GT(lights, 0) << "the sample's crossings have traffic lights";
    ASSERT_GT(obstacles.size(), 1000u);

    int standing_in_the_way = 0;
    for (const triangle_t& t : obstacles)
        for (const vec3_t& point : {t.a, t.b, t.c, (t.a + t.b + t.c) * (1.0f / 3.0f)})
            if (const triangle_t* surface = surfaces.under(point)) {
                if (++standing_in_the_way <= 10)
                    ADD_FAILURE() << (ctrl->edges[t.edge].kind == map_edge_cross ? "a traffic-light post" : "a wall")
                                  << " of edge " << t.edge << " at " << point.x << " " << point.y << " " << point.z
                                  << " stands on the surface of edge " << surface->edge;
                break;
            }
    EXPECT_EQ(standing_in_the_way, 0);
}

// Every guard rail stands back from the road surfaces by more than a truck's side reaches past its wheels
// on the road's edge, its first and last pieces too: a truck driven along the edge of a road, or of a
// station the road leaves, passes beside the rails and never meets the blunt end of one. Every rail faces
// the road it stands beside.
TEST_F(sample_map_clearance_test, every_guard_rail_stands_clear_of_the_carriageways_and_faces_them)
{
    game_ctrl_e* const ctrl = started_sample_map();
    ASSERT_NE(ctrl, nullptr);

    constexpr float overhang = 30.0f;
    carriageways_t surfaces;
    for (const triangle_t& t : triangles_where(*ctrl, is_carriageway))
        surfaces.add(t);
    const std::vector<triangle_t> rails =
        triangles_where(*ctrl, [](int32_t, const uint32_t material) { return material == road_coll_railing; });
    ASSERT_GT(rails.size(), 100u) << "the road to Halvik has guard rails";

    int too_near = 0;
    for (const triangle_t& t : rails)
        for (const vec3_t& point : {t.a, t.b, t.c, (t.a + t.b + t.c) * (1.0f / 3.0f)})
            if (const triangle_t* surface = surfaces.within(point, overhang)) {
                if (++too_near <= 10)
                    ADD_FAILURE() << "a guard rail of edge " << t.edge << " at " << point.x << " " << point.y << " "
                                  << point.z << " stands within " << overhang << " cm of the surface of edge "
                                  << surface->edge;
                break;
            }
    EXPECT_EQ(too_near, 0);

    // A rail holds only what is in front of its faces (a truck that got behind it drives back through
    // it): each faces the road it stands beside, its plane taken as the road's collision takes it.
    int facing_away = 0;
    for (const triangle_t& t : rails) {
        if (ctrl->edges[t.edge].kind != map_edge_road)
            continue;
        const triangle_t* surface = surfaces.within((t.a + t.b + t.c) * (1.0f / 3.0f), 300.0f);
        ASSERT_NE(surface, nullptr) << "a guard rail of edge " << t.edge << " stands beside no road";
        vec4_t plane;
        ASSERT_TRUE(points_compute_equation(t.a, t.c, t.b, 0.0f, plane));
        const vec3_t road = (surface->a + surface->b + surface->c) * (1.0f / 3.0f);
        if (plane.xyz().dot(road) + plane.w <= 0.0f && ++facing_away <= 10)
            ADD_FAILURE() << "a guard rail of edge " << t.edge << " at " << t.a.x << " " << t.a.y << " " << t.a.z
                          << " faces away from the road";
    }
    EXPECT_EQ(facing_away, 0);
}

// No open road's wall stands inside a trader's yard, not even a long step's wall that crosses it
// between its corners: the roads at its entry and its back gate run on as its lanes from its edge, and
// a rig that turns in the yard or leaves it over its side meets no wall there.
TEST_F(sample_map_clearance_test, no_open_roads_wall_stands_inside_a_yard)
{
    game_ctrl_e* const ctrl = started_sample_map();
    ASSERT_NE(ctrl, nullptr);

    const std::vector<yard_t> yards = dock_yards(*ctrl);
    ASSERT_EQ(yards.size(), 3u) << "the sample's three loading docks";
    const std::vector<triangle_t> walls = triangles_where(*ctrl, [](const int32_t kind, const uint32_t material) {
        return kind == map_edge_road && material == road_coll_wall;
    });
    ASSERT_GT(walls.size(), 1000u);

    // The entry road's walls begin past its lane beyond the yard's edge: a yard 25 m larger takes them in.
    const auto in_a_yard = [&](const float margin) {
        int found = 0;
        for (const triangle_t& t : walls)
            if (std::any_of(yards.begin(), yards.end(), [&](const yard_t& yard) { return yard.overlaps(t, margin); }))
                if (++found <= 10 && margin > 0.0f)
                    ADD_FAILURE() << "a wall of edge " << t.edge << " at " << t.a.x << " " << t.a.z << ", " << t.b.x
                                  << " " << t.b.z << ", " << t.c.x << " " << t.c.z << " stands inside a yard";
        return found;
    };
    EXPECT_EQ(in_a_yard(10.0f), 0);
    EXPECT_GT(in_a_yard(-2500.0f), 0) << "the yards' areas reach the walls past their entries' lanes";
}

// No open road's wall stands within a truck's length of a crossing's plate, a street, a station laid
// into a road or a trader's yard: a truck that leaves one of them over its edge or its corner, onto the
// grass beside the road that goes on from it, passes the end of the road's wall rather than meeting it
// nose-on.
TEST_F(sample_map_clearance_test, no_open_roads_wall_stands_within_a_trucks_length_of_a_junction_a_street_or_a_yard)
{
    game_ctrl_e* const ctrl = started_sample_map();
    ASSERT_NE(ctrl, nullptr);

    constexpr float truck_length = 600.0f;
    carriageways_t paved;
    for (const triangle_t& t : triangles_where(*ctrl, [](const int32_t kind, const uint32_t material) {
             return kind != map_edge_road && material == road_surface;
         }))
        paved.add(t);
    const std::vector<triangle_t> walls = triangles_where(*ctrl, [](const int32_t kind, const uint32_t material) {
        return kind == map_edge_road && material == road_coll_wall;
    });
    ASSERT_GT(walls.size(), 1000u);

    const auto near = [&](const float reach, const bool report) {
        int found = 0;
        for (const triangle_t& t : walls)
            for (const vec3_t& point : {t.a, t.b, t.c})
                if (const triangle_t* surface = paved.within(point, reach)) {
                    if (++found <= 10 && report)
                        ADD_FAILURE() << "a wall of edge " << t.edge << " at " << point.x << " " << point.y << " "
                                      << point.z << " stands within " << reach << " cm of the surface of edge "
                                      << surface->edge << " (kind " << ctrl->edges[surface->edge].kind << ")";
                    break;
                }
        return found;
    };
    EXPECT_EQ(near(truck_length, true), 0);
    EXPECT_GT(near(3 * truck_length, false), 0) << "the walls begin where the streets, stations and yards end";
}

}  // namespace
