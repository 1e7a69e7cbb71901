/*
 * Builds the road-hazard entries from the prefab definitions and the map's Prefab edges, then
 * chooses and applies one variant per edge. load parses each "hazardN" row into prefab indices,
 * matches each row to the edges whose definition is its first index, and appends every variant's
 * signs to the map. reshuffle redraws the chosen variant on a fixed period. apply writes the
 * chosen variant's definition and first sign into the edge. Entries refer to edges and signs by
 * index, so load has to run after the map's edges exist.
 */
#include "road/controller/road_hazards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/cache.h"
#include "engine/check.h"
#include "engine/def_pool.h"
#include "engine/text.h"
#include "common/engine_api.h"
#include "road/controller/game_ctrl.h"

namespace {

// The prefab definitions that list the road hazards.
constexpr const char* prefabs_path = "/defs/seg_server/prefabs.def";
// Seconds between two redraws of the hazards.
constexpr float hazard_period = 600.0f;

}  // namespace

void road_hazards_t::load()
{
    entries_.clear();
    std::vector<std::vector<int32_t>> rows;
    c_item_t* const item = api::mm_precache(prefabs_path);
    const auto* pool = item ? static_cast<const def_pool_t*>(item->object) : nullptr;
    const def_obj_t* const prefabs = pool ? pool->find("prefabs") : nullptr;
    // With no segment server the table size is 0. Every listed index is then reported, every row
    // stays empty, and no entry is built.
    const auto table =
        ctrl_.seg_server ? static_cast<int32_t>(ctrl_.seg_server->defs().prefab_table[seg_prefabs].size()) : 0;
    if (prefabs) {
        const int32_t count = prefabs->get_int("road_hazard_count");
        // Rows are read up to road_hazard_count, and never past 65536 whatever the count says.
        for (int32_t row = 0; row < count && row < 65536; ++row) {
            char key[32];
            snprintf(key, sizeof key, "hazard%d", row);
            const char* text = prefabs->get_value(key);
            std::vector<int32_t> indices;
            // A row is a ';'-separated list, such as "12;40;41" giving {12, 40, 41}. At most
            // hazard_variants indices are kept, and an absent key gives an empty row.
            for (const char* at = text ? text : ""; *at && indices.size() < hazard_variants;) {
                const int32_t index = v_atoi(at);
                // A prefab the server does not hold ends the row: no edge is built from it.
                if (index < 0 || index >= table) {
                    api::error("%s: %s names prefab %d, of %d", prefabs_path, key, index, table);
                    break;
                }
                indices.push_back(index);
                const char* next = strchr(at, ';');
                if (!next)
                    break;
                at = next + 1;
            }
            rows.push_back(std::move(indices));
        }
    }
    // The definition pool is only read here, so its reference is released once the rows are
    // parsed.
    if (item)
        api::ci_dec_refs(item);
    for (int32_t edge = 0; edge < ctrl_.edges.count; ++edge) {
        if (ctrl_.edges[edge].kind != map_edge_prefab)
            continue;
        for (const std::vector<int32_t>& row : rows) {
            // A row belongs to an edge whose definition equals its first index, which is variant
            // 0. Two rows starting with the same index give the edge two entries, and apply uses
            // the first.
            if (row.empty() || row[0] != ctrl_.edges[edge].definition)
                continue;
            hazard_entry_t entry;
            entry.edge = edge;
            for (const int32_t variant : row) {
                entry.variants[entry.count] = variant;
                entry.first_sign[entry.count] = -1;
                for (const prefab_sign_t& sign :
                     ctrl_.seg_server->defs().prefab_table[seg_prefabs][static_cast<size_t>(variant)].signs) {
                    const int32_t added = ctrl_.add_sign();
                    // When the map has no room for another sign, the variant keeps the signs added
                    // so far.
                    if (added < 0)
                        break;
                    ctrl_.signs[added] = map_sign_t{sign.model_id, edge, 0, {-1, -1, -1}, {-1, -1, -1}, 0, 0.0f};
                    if (entry.first_sign[entry.count] == -1)
                        entry.first_sign[entry.count] = added;
                }
                ++entry.count;
            }
            entries_.push_back(entry);
        }
    }
}

const hazard_entry_t* road_hazards_t::apply(map_edge_t& edge, const int32_t index)
{
    for (const hazard_entry_t& entry : entries_) {
        if (entry.edge != index)
            continue;
        kv_assert(entry.chosen >= 0 && entry.chosen < entry.count);
        edge.definition = entry.variants[entry.chosen];
        // Every variant's first sign is detached first, so only the chosen one ends up pointing at
        // the edge.
        for (int32_t v = 0; v < entry.count; ++v) {
            if (ctrl_.signs.valid(entry.first_sign[v]))
                ctrl_.signs[entry.first_sign[v]].edge = -1;
        }
        edge.sign = entry.first_sign[entry.chosen];
        if (ctrl_.signs.valid(edge.sign))
            ctrl_.signs[edge.sign].edge = index;
        return &entry;
    }
    return nullptr;
}

void road_hazards_t::reshuffle(const float dt)
{
    timer_ += dt;
    // Only one period is taken off per call. A very long frame therefore redraws once and leaves
    // the rest in the timer.
    if (timer_ < hazard_period)
        return;
    timer_ -= hazard_period;
    for (hazard_entry_t& entry : entries_) {
        // Edges that hold a segment slot keep their variant; only edges without one are redrawn.
        if (!ctrl_.edges.valid(entry.edge) || ctrl_.edges[entry.edge].segment_slot != -1 || entry.count <= 0)
            continue;
        // With three variants and a draw of 0.3, lround(0.3 * 2) = 1 picks variant 1. The clamp
        // keeps a draw outside 0 to 1 within the variants.
        entry.chosen = static_cast<int32_t>(std::lround(api::sys_rand() * static_cast<float>(entry.count - 1)));
        entry.chosen = std::clamp(entry.chosen, 0, entry.count - 1);
    }
}
