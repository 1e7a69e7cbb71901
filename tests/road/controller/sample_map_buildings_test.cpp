// The buildings of the sample map stand where a truck on its roads and in its yards does not meet
// them: every dock's shed and sign beside its yard, off every road, off the yard's ways out and off the
// grass over which rigs come to the yard; every town house inside its block's outline and off every
// street.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "common/engine_api.h"
#include "engine/psm.h"
#include "road/collision/road_coll_seg.h"
#include "road/controller/game_ctrl.h"
#include "road/segments/server/seg_server.h"
#include "sample_map_collision.h"

namespace {

// A convex outline seen from above (x and z of its corners, in order round it).
using outline_t = std::vector<vec3_t>;

// How far apart two convex outlines lie along the axis that parts them most: the gap between them
// on the best of their sides' normals, 0 or less when they overlap.
float separation(const outline_t& a, const outline_t& b)
{
    float best = -3.0e38f;
    for (const outline_t* shape : {&a, &b})
        for (size_t k = 0; k < shape->size(); ++k) {
            const vec3_t& from = (*shape)[k];
            const vec3_t& to = (*shape)[(k + 1) % shape->size()];
            const float dx = to.x - from.x, dz = to.z - from.z;
            const float length = std::hypot(dx, dz);
            if (length <= 0.0f)
                continue;
            const auto project = [&](const outline_t& s, float& low, float& high) {
                low = 3.0e38f;
                high = -3.0e38f;
                for (const vec3_t& p : s) {
                    const float along = (p.x * dz - p.z * dx) / length;
                    low = std::min(low, along);
                    high = std::max(high, along);
                }
            };
            float a_low, a_high, b_low, b_high;
            project(a, a_low, a_high);
            project(b, b_low, b_high);
            best = std::max(best, std::max(b_low - a_high, a_low - b_high));
        }
    return best;
}

// The convex hull of `points` seen from above, its corners in order.
outline_t hull(std::vector<vec3_t> points)
{
    std::sort(points.begin(), points.end(),
              [](const vec3_t& p, const vec3_t& q) { return p.x < q.x || (p.x == q.x && p.z < q.z); });
    const auto turn = [](const vec3_t& o, const vec3_t& a, const vec3_t& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    outline_t around(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(around[k - 2], around[k - 1], points[i]) <= 0.0f)
            --k;
        around[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(around[k - 2], around[k - 1], points[i]) <= 0.0f)
            --k;
        around[k++] = points[i];
    }
    around.resize(k - 1);
    return around;
}

outline_t outline_of(const triangle_t& t) { return {t.a, t.b, t.c}; }

// The rectangle of yard `yard` reaching `beyond` past its entry and its far edge.
outline_t yard_outline(const yard_t& yard, const float beyond)
{
    constexpr float half_width = 1500.0f;
    const vec3_t aside{yard.along.z, 0.0f, -yard.along.x};
    const vec3_t near = yard.entry - yard.along * beyond, far = yard.entry + yard.along * (yard.length + beyond);
    return {near + aside * half_width, far + aside * half_width, far - aside * half_width, near - aside * half_width};
}

// The solids a dock's prefab stands beside its yard (its shed and its sign), each as the box seen
// from above that its collision triangles fill: triangles whose boxes touch belong to one solid.
std::vector<outline_t> solids_of(const std::vector<triangle_t>& triangles)
{
    struct box_t {
        float x0, z0, x1, z1;
    };
    std::vector<box_t> boxes;
    for (const triangle_t& t : triangles)
        boxes.push_back({std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.z, t.b.z, t.c.z}),
                         std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.z, t.b.z, t.c.z})});
    const auto touch = [](const box_t& p, const box_t& q) {
        return p.x0 <= q.x1 + 1.0f && q.x0 <= p.x1 + 1.0f && p.z0 <= q.z1 + 1.0f && q.z0 <= p.z1 + 1.0f;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (touch(boxes[i], boxes[j])) {
                    boxes[i] = {std::min(boxes[i].x0, boxes[j].x0), std::min(boxes[i].z0, boxes[j].z0),
                                std::max(boxes[i].x1, boxes[j].x1), std::max(boxes[i].z1, boxes[j].z1)};
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    std::vector<outline_t> solids;
    for (const box_t& b : boxes)
        solids.push_back({{b.x0, 0.0f, b.z0}, {b.x1, 0.0f, b.z0}, {b.x1, 0.0f, b.z1}, {b.x0, 0.0f, b.z1}});
    return solids;
}

// How far `point` lies outside convex outline `shape` seen from above: the most it lies past one of
// its sides, 0 or less inside.
float outside_by(const outline_t& shape, const vec3_t& point)
{
    float turning = 0.0f;
    for (size_t k = 0; k < shape.size(); ++k) {
        const vec3_t& a = shape[k];
        const vec3_t& b = shape[(k + 1) % shape.size()];
        turning += a.x * b.z - b.x * a.z;
    }
    float most = -3.0e38f;
    for (size_t k = 0; k < shape.size(); ++k) {
        const vec3_t& a = shape[k];
        const vec3_t& b = shape[(k + 1) % shape.size()];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        if (length <= 0.0f)
            continue;
        const float left = ((b.x - a.x) * (point.z - a.z) - (b.z - a.z) * (point.x - a.x)) / length;
        most = std::max(most, turning > 0.0f ? -left : left);
    }
    return most;
}

float area(const outline_t& box) { return (box[2].x - box[0].x) * (box[2].z - box[0].z); }

std::string describe(const outline_t& box)
{
    return "x " + std::to_string(box[0].x) + " to " + std::to_string(box[2].x) + ", z " + std::to_string(box[0].z) +
           " to " + std::to_string(box[2].z);
}

using sample_map_buildings_test = sample_game_test_t;

// A dock of the sample map: its yard's entry, and a point of the road its rigs come from, off which a
// rig that sees the yard drives straight over the grass to it.
struct dock_row_t {
    const char* name;
    vec3_t entry;
    vec3_t way_in;
};

// The quarry's road from Brenmoor passes some 350 m west of the yard on its way round to the back
// gate; Halvik's comes round a bend west of its yard and then down its last straight from the north;
// Ostervale's runs its last 200 m straight from the north.
const dock_row_t dock_rows[] = {
    {"Tarsk Quarry", {60000.0f, 0.0f, -75000.0f}, {25000.0f, 0.0f, -77500.0f}},
    {"Halvik", {235000.0f, 0.0f, -110000.0f}, {211000.0f, 0.0f, -125000.0f}},
    {"Ostervale", {-165000.0f, 0.0f, 195000.0f}, {-165000.0f, 0.0f, 175000.0f}},
};

// Every dock's shed and sign stand outside its yard and its ways out (the yard lengthened by its
// lanes' 20 m at the entry and the back gate), off every road's surface, and the shed off the grass
// between the yard and the road its rigs come from, where a rig driven over it to the yard met the
// shed nose-on.
TEST_F(sample_map_buildings_test, every_docks_shed_and_sign_stand_clear_of_its_yard_its_roads_and_its_way_in)
{
    game_ctrl_e* const ctrl = started_sample_map();
    ASSERT_NE(ctrl, nullptr);

    constexpr float lane_length = 2000.0f;
    constexpr float clearance = 50.0f;
    std::vector<outline_t> roads;
    for (const triangle_t& t : triangles_where(*ctrl, is_carriageway))
        roads.push_back(outline_of(t));
    ASSERT_GT(roads.size(), 1000u);
    // A prefab's solid kind has the railing's number.
    const std::vector<triangle_t> solid_triangles =
        triangles_where(*ctrl, [](const int32_t kind, const uint32_t material) {
            return kind == map_edge_fork && material == road_coll_railing;
        });
    const std::vector<yard_t> yards = dock_yards(*ctrl);
    ASSERT_EQ(yards.size(), std::size(dock_rows));

    for (const dock_row_t& row : dock_rows) {
        SCOPED_TRACE(row.name);
        const auto yard = std::find_if(yards.begin(), yards.end(), [&](const yard_t& y) {
            return std::hypot(y.entry.x - row.entry.x, y.entry.z - row.entry.z) < 100.0f;
        });
        ASSERT_NE(yard, yards.end()) << "no dock's entry is there";
        std::vector<triangle_t> own;
        for (const triangle_t& t : solid_triangles)
            if (std::hypot(t.a.x - yard->entry.x, t.a.z - yard->entry.z) < 10000.0f)
                own.push_back(t);
        std::vector<outline_t> solids = solids_of(own);
        ASSERT_EQ(solids.size(), 2u) << "a dock stands its shed and its sign";
        std::sort(solids.begin(), solids.end(),
                  [](const outline_t& p, const outline_t& q) { return area(p) > area(q); });
        const outline_t& shed = solids[0];

        const outline_t ways_out = yard_outline(*yard, lane_length);
        std::vector<vec3_t> towards_road = yard_outline(*yard, 0.0f);
        towards_road.push_back(row.way_in);
        const outline_t way_in = hull(towards_road);
        for (const outline_t& solid : solids) {
            const char* const what = &solid == &shed ? "the shed" : "the sign";
            EXPECT_GE(separation(solid, ways_out), clearance)
                << what << " (" << describe(solid) << ") stands in the yard or its way out";
            int on_a_road = 0;
            for (const outline_t& road : roads)
                on_a_road += separation(solid, road) < clearance;
            EXPECT_EQ(on_a_road, 0) << what << " (" << describe(solid) << ") stands on a road";
        }
        EXPECT_GT(separation(shed, way_in), 0.0f)
            << "the shed (" << describe(shed) << ") stands between the yard and the road its rigs come from";
    }
}

// Every building of every city block stands inside its block's outline and off every road's surface
// (lanes and sidewalks): a house drawn across a street was driven through, its block's solid box
// standing where the block's rules put it, not where the house was drawn.
TEST_F(sample_map_buildings_test, every_town_house_stands_inside_its_block_and_off_every_road)
{
    game_ctrl_e* const ctrl = started_sample_map();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->seg_server, nullptr);

    // A house's front is its block's outline: it may lie on it, to within rounding.
    constexpr float on_the_line = 1.0f;
    std::vector<outline_t> roads;
    for (const triangle_t& t : triangles_where(*ctrl, is_carriageway))
        roads.push_back(outline_of(t));
    seg_server_t& server = *ctrl->seg_server;
    int houses = 0;
    for (int32_t b = 0; b < ctrl->cityblocks.count; ++b) {
        map_cityblock_t& record = ctrl->cityblocks[b];
        const city_block_instance_t* const built = server.city_blocks().acquire(b, record);
        ASSERT_NE(built, nullptr);
        ASSERT_GE(record.point_count, 3);
        const outline_t block(record.points, record.points + record.point_count);
        const cityblock_look_t& look = server.defs().cityblock_looks.at(static_cast<size_t>(record.definition));
        for (int32_t i = 0; i < built->building_count; ++i) {
            const int32_t model = look.kinds[built->kinds[i]].model;
            const psm_info_t* const info =
                api::psm_get_info(server.defs().cityblock_models.at(static_cast<size_t>(model)).model);
            ASSERT_NE(info, nullptr);
            // The walls' foot in the model, laid as the drawing lays it: stretched along its z, turned
            // by the side's yaw and moved to the building's place.
            float x0 = 3.0e38f, z0 = 3.0e38f, x1 = -3.0e38f, z1 = -3.0e38f;
            for (int p = 0; p < info->part_count; ++p)
                for (int v = 0; v < info->parts[p].vertex_count; ++v) {
                    const vec3_t& at = info->parts[p].positions[v];
                    if (std::fabs(at.y) > 1.0f)
                        continue;
                    x0 = std::min(x0, at.x);
                    x1 = std::max(x1, at.x);
                    z0 = std::min(z0, at.z);
                    z1 = std::max(z1, at.z);
                }
            ASSERT_LT(x0, x1) << "a building model without walls on the ground";
            outline_t footprint;
            for (const auto& [x, z] : {std::pair{x0, z0}, std::pair{x1, z0}, std::pair{x1, z1}, std::pair{x0, z1}})
                footprint.push_back(built->positions[i] + built->rotations[i].rotate({x, 0.0f, z * built->stretch[i]}));
            ++houses;
            const std::string where = "building " + std::to_string(i) + " of block " + std::to_string(b) + " (" +
                                      std::to_string(footprint[0].x) + " " + std::to_string(footprint[0].z) + " to " +
                                      std::to_string(footprint[2].x) + " " + std::to_string(footprint[2].z) + ")";
            // Inside the outline: no corner farther than rounding past any of its sides.
            float beyond = 0.0f;
            for (const vec3_t& corner : footprint)
                beyond = std::max(beyond, outside_by(block, corner));
            EXPECT_LE(beyond, on_the_line) << where << " reaches " << beyond << " cm out of its block";
            int on_a_road = 0;
            for (const outline_t& road : roads)
                on_a_road += separation(footprint, road) < -on_the_line;
            EXPECT_EQ(on_a_road, 0) << where << " stands on a road";
        }
        server.city_blocks().release(record);
    }
    EXPECT_GT(houses, 10) << "Brenmoor's block has its row of houses";
}

}  // namespace
