/*
 * Fills in derived numbers on the map's edges, misc items and free items, and spreads a node's
 * road name along its road. prepare_save numbers each run of road edges hanging off a junction's
 * arms. number_edge_data hands each prefab edge a block of semaphores and sets the total.
 * prepare_misc_items links headquarters to their nearest city and sizes no-weather boxes, and
 * clean_free_item_flags drops flag bit 0 from items whose model has no collision mesh.
 * spread_node_value walks edges from a node on an explicit stack, never stepping onto a Cross.
 */
#include <vector>

#include "common/engine_api.h"
#include "editor/edit_ctrl.h"

namespace {

// The first run number of the road runs between junctions.
constexpr int32_t first_run = 100000;
// Semaphores every junction reserves beyond one per curve of its prefab.
constexpr int32_t exit_semaphores = 16;

bool is_junction(const map_edge_t& edge) { return map_edge_kind_is_prefab(edge.kind); }

}  // namespace

void edit_files_t::prepare_save()
{
    // Every edge starts unnumbered (-1), so an edge that no junction's arm reaches ends the walk
    // with -1.
    for (map_edge_t& edge : ctrl_.edges)
        edge.traffic_road = -1;
    // The run walk: numbers every road reachable from `start` without crossing a junction. Kept on an
    // explicit stack so that a long chain cannot exhaust the call stack; each edge is numbered once.
    std::vector<int32_t> stack;
    int32_t run = first_run;
    for (int32_t j = 0; j < ctrl_.edges.count; ++j) {
        if (!is_junction(ctrl_.edges[j]))
            continue;
        for (const int32_t n : ctrl_.edges[j].nodes) {
            if (!ctrl_.nodes.valid(n))
                continue;
            const map_node_t& node = ctrl_.nodes[n];
            // The road on this arm is the node's link on the side away from the junction.
            const int32_t road = node.links[1] == j ? node.links[0] : node.links[1];
            // An arm whose road was already numbered from another arm is skipped without using up
            // a run number, so run numbers stay consecutive. Example: the first chain reached gets
            // 100000 even when two junction arms lead into it, and the next chain gets 100001.
            if (!ctrl_.edges.valid(road) || is_junction(ctrl_.edges[road]) || ctrl_.edges[road].traffic_road != -1)
                continue;
            ctrl_.edges[road].traffic_road = run;
            stack.push_back(road);
            while (!stack.empty()) {
                const int32_t r = stack.back();
                stack.pop_back();
                for (const int32_t m : ctrl_.edges[r].nodes) {
                    if (!ctrl_.nodes.valid(m))
                        continue;
                    // Junction edges are never entered, so each run stops at the junctions at its
                    // ends.
                    for (const int32_t linked : ctrl_.nodes[m].links)
                        if (ctrl_.edges.valid(linked) && linked != r && !is_junction(ctrl_.edges[linked]) &&
                            ctrl_.edges[linked].traffic_road == -1) {
                            ctrl_.edges[linked].traffic_road = run;
                            stack.push_back(linked);
                        }
                }
            }
            ++run;
        }
    }
}

void edit_files_t::number_edge_data()
{
    int32_t total = 0;
    for (map_edge_t& edge : ctrl_.edges) {
        const prefab_t* const prefab = ctrl_.get_prefab_def(edge, nullptr);
        if (!prefab)
            continue;
        // Blocks are handed out in edge order. Example: junctions with 12 and 20 curves get
        // semaphores 0 and 28, and the count becomes 64.
        edge.semaphore = total;
        total += static_cast<int32_t>(prefab->curves.size()) + exit_semaphores;
    }
    ctrl_.free_semaphores();
    ctrl_.semaphore_count = total;
}

void edit_files_t::prepare_misc_items()
{
    for (map_miscitem_t& item : ctrl_.miscitems) {
        if (item.type == map_misc_headquarters) {
            item.params[1] = -1;
            // Any finite distance beats the start value. With no server or no cities, params[1]
            // stays -1, and on a tie the lower city index is kept.
            float nearest = 1e21f;
            const int32_t count = ctrl_.seg_server ? ctrl_.seg_server->defs().city_count : 0;
            for (int32_t c = 0; c < count; ++c) {
                const city_area_t& city = ctrl_.seg_server->defs().cities[c];
                const vec3_t centre((city.x_min + city.x_max) * 0.5f, city.y, (city.z_min + city.z_max) * 0.5f);
                const float distance = (item.points[0] - centre).length();
                if (distance < nearest) {
                    nearest = distance;
                    item.params[1] = c;
                }
            }
        } else if (item.type == map_misc_no_weather) {
            const vec3_t& p = item.points[0];
            // The model words are read as unsigned half extents in x and z. The box runs from 700
            // below the point to 1300 above it.
            const auto hx = static_cast<float>(static_cast<uint32_t>(item.model_words[0]));
            const auto hz = static_cast<float>(static_cast<uint32_t>(item.model_words[1]));
            const vec3_t a(p.x - hx, p.y - 700.0f, p.z + hz);
            const vec3_t b(p.x + hx, p.y + 1300.0f, p.z - hz);
            item.points[3] = (a + b) * 0.5f;
            // a and b hold z in opposite order, so min and max sort the corners. Example: point
            // (0, 0, 0) with half extents 100 and 50 gives min (-100, -700, -50), max (100, 1300,
            // 50) and centre (0, 300, 0).
            item.points[1] = vec3_t(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
            item.points[2] = vec3_t(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        }
    }
}

void edit_files_t::clean_free_item_flags()
{
    for (map_freeitem_t& item : ctrl_.freeitems) {
        if (!(item.flags & 1u))
            continue;
        // Only a model with a collision mesh takes part in road collision.
        const bool allowed =
            ctrl_.seg_server && item.model >= 0 &&
            item.model < static_cast<int32_t>(ctrl_.seg_server->defs().freeitem_models.size()) &&
            ctrl_.seg_server->defs().freeitem_models[static_cast<size_t>(item.model)].collision.vertex_count() > 0;
        // Without a segment server, every flagged item loses the flag.
        if (!allowed)
            item.flags &= ~1u;
    }
}

void edit_files_t::spread_node_value(const int32_t node)
{
    if (!ctrl_.nodes.valid(node))
        return;
    const map_node_t& start = ctrl_.nodes[node];
    // A node with a free side is not spread from.
    if (start.links[0] == -1 || start.links[1] == -1)
        return;
    const int32_t value = start.road_name;
    // Start on the link that does not lead to a Cross.
    const bool forward_is_cross = start.link_kinds[1] == map_edge_cross;
    struct step_t {
        int32_t from;
        int32_t edge;
    };
    // Each step keeps the edge it came from, so the walk does not go straight back across it. When
    // both links are Crosses, the walk still starts on the backward one.
    std::vector<step_t> stack{
        {forward_is_cross ? start.links[1] : start.links[0], forward_is_cross ? start.links[0] : start.links[1]}};
    // Each edge is spread to once, so that a ring of roads ends the walk.
    std::vector<bool> visited(static_cast<size_t>(ctrl_.edges.count), false);
    while (!stack.empty()) {
        const step_t step = stack.back();
        stack.pop_back();
        if (!ctrl_.edges.valid(step.edge) || visited[static_cast<size_t>(step.edge)])
            continue;
        visited[static_cast<size_t>(step.edge)] = true;
        for (const int32_t n : ctrl_.edges[step.edge].nodes) {
            if (!ctrl_.nodes.valid(n))
                continue;
            ctrl_.nodes[n].road_name = value;
            // Nodes of every walked edge take the value, including a node shared with a Cross, but
            // a Cross edge is never stepped onto.
            for (const int32_t linked : ctrl_.nodes[n].links)
                if (ctrl_.edges.valid(linked) && linked != step.from && linked != step.edge &&
                    ctrl_.edges[linked].kind != map_edge_cross)
                    stack.push_back({step.edge, linked});
        }
    }
}
