#pragma once
// The sample map's road collision as the tests of its layout read it: the game started on it, its
// edges' collision triangles by material and its loading docks' yards seen from above.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/game_bridge.h"
#include "engine/command_line.h"
#include "engine/geometry.h"
#include "frame/game_process.h"
#include "road/collision/road_coll_seg.h"
#include "road/controller/game_ctrl.h"

// The material of every road surface vehicles drive on, the ground kind the wheels take for a road:
// an open road's own, a City Road's and a prefab's road-surface parts.
constexpr uint32_t road_surface = road_coll_city_road;

struct triangle_t {
    vec3_t a, b, c;
    int32_t edge;
};

// True when `material` is a surface vehicles drive on, whatever the edge's kind.
inline bool is_carriageway(int32_t, const uint32_t material) { return material == road_surface; }

// Every edge's collision triangles of the materials `wanted` picks.
template <typename Pick> inline std::vector<triangle_t> triangles_where(game_ctrl_e& ctrl, Pick wanted)
{
    std::vector<triangle_t> found;
    for (int32_t e = 0; e < ctrl.edges.count; ++e) {
        road_coll_seg_t slot;
        if (!slot.build_edge(ctrl, ctrl.edges[e]))
            continue;
        for (int32_t p = 0; p < slot.piece_count; ++p) {
            const road_coll_piece_t& piece = slot.piece(p);
            for (uint32_t i = 0; i + 2 < piece.index_count; i += 3)
                if (wanted(ctrl.edges[e].kind, piece.materials[i / 3]))
                    found.push_back({piece.vertices[piece.indices[i]], piece.vertices[piece.indices[i + 1]],
                                     piece.vertices[piece.indices[i + 2]], e});
        }
        slot.release(ctrl);
    }
    return found;
}

// The game controller of the sample map's game, started as "kavrenta -map mainland" starts it; null
// when the game made no world.
inline game_ctrl_e* started_sample_map()
{
    cdl_set({"kavrenta", "-map", "mainland"});
    if (game_process_t::create_and_start()->world() == nullptr)
        return nullptr;
    return dynamic_cast<game_ctrl_e*>(get_game_bridge()->base_ctrl().resolve());
}

// A loading dock's yard seen from above: the rectangle that reaches from its entry (a Fork's first node)
// to the middle of its two other arms, the yard's half width either side of that line.
struct yard_t {
    vec3_t entry, along;
    float length;

    // True when triangle `t`, seen from above, overlaps the yard by more than `margin` anywhere: no
    // line separates the two, neither one of the yard's axes nor one across a side of the triangle.
    bool overlaps(const triangle_t& t, const float margin) const
    {
        constexpr float half_width = 1500.0f;
        // The corners in the yard's own axes: ahead from its entry, aside from its middle line.
        float ahead[3], aside[3];
        const vec3_t corners[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            const float dx = corners[k].x - entry.x, dz = corners[k].z - entry.z;
            ahead[k] = dx * along.x + dz * along.z;
            aside[k] = dx * along.z - dz * along.x;
        }
        const float low[2] = {margin, -half_width + margin}, high[2] = {length - margin, half_width - margin};
        if (std::max({ahead[0], ahead[1], ahead[2]}) <= low[0] || std::min({ahead[0], ahead[1], ahead[2]}) >= high[0] ||
            std::max({aside[0], aside[1], aside[2]}) <= low[1] || std::min({aside[0], aside[1], aside[2]}) >= high[1])
            return false;
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3, other = (k + 2) % 3;
            const float nx = aside[next] - aside[k], ny = ahead[k] - ahead[next];
            const auto across = [&](const float x, const float y) { return nx * (x - ahead[k]) + ny * (y - aside[k]); };
            const float inner = across(ahead[other], aside[other]);
            // The yard's corner that reaches furthest towards the triangle's side of this line.
            float reach = -3.0e38f;
            for (const float x : {low[0], high[0]})
                for (const float y : {low[1], high[1]})
                    reach = std::max(reach, inner >= 0.0f ? across(x, y) : -across(x, y));
            if (reach <= 0.0f)
                return false;
        }
        return true;
    }
};

// Every loading dock's yard: a Fork's first node is its entry, its other two its arms on the far edge.
inline std::vector<yard_t> dock_yards(game_ctrl_e& ctrl)
{
    std::vector<yard_t> yards;
    for (int32_t e = 0; e < ctrl.edges.count; ++e) {
        const map_edge_t& edge = ctrl.edges[e];
        if (edge.kind != map_edge_fork)
            continue;
        const vec3_t entry = ctrl.nodes[edge.nodes[0]].position;
        const vec3_t arms = (ctrl.nodes[edge.nodes[1]].position + ctrl.nodes[edge.nodes[2]].position) * 0.5f;
        const float length = std::hypot(arms.x - entry.x, arms.z - entry.z);
        yards.push_back({entry, {(arms.x - entry.x) / length, 0.0f, (arms.z - entry.z) / length}, length});
    }
    return yards;
}
