/*
 * Builds two side files of a map from its road network: one lists the loading docks with their
 * spawn slots ("aid"), and one holds shortest routes between every pair of docks ("rte"). Both
 * builders first collect, in edge order, the Fork edges whose prefab from the caller's lookup has
 * spawn points, so both files number the docks alike. ai_data_build writes a version, the count
 * and one record per dock placed in world space. route_table_build runs a unit-cost search from
 * each dock over edge links and writes an offset table and then the routes. The save functions
 * build in memory and write only after a build succeeds; check_docks_traders reports repeated or
 * missing trader numbers.
 */
#include "editor/ai_data_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/mbio.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "game/economy/ai_data_file.h"
#include "game/economy/economy_record_io.h"
#include "road/network/map_edge.h"
#include "road/network/road_network.h"
#include "road/segments/server/prefab.h"

namespace {

// The trader of a Fork that is a loading dock, or -1.
int32_t dock_trader(const map_edge_t& edge) { return edge.kind == map_edge_fork ? edge.sides[0].vegetation : -1; }

// A spawn point with an all-zero rotation gives the dock's own position instead of a slot (see
// dock_record).
bool all_zero(const quat_t& q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f; }

// The docks with spawn points, in edge order.
std::vector<int32_t> docks_with_spawns(const road_network_t& network, const dock_prefab_lookup_t& prefab_of,
                                       const bool report)
{
    std::vector<int32_t> docks;
    for (int32_t e = 0; e < network.edges.count; ++e) {
        const map_edge_t& edge = network.edges[e];
        // Only Forks pass, since dock_trader answers -1 for every other kind; a Fork whose trader
        // value is -1 is skipped as well.
        if (dock_trader(edge) == -1)
            continue;
        const dock_prefab_t* const prefab = prefab_of(edge);
        // A dock with no known prefab or no spawn points is left out, and the docks after it move
        // down one index.
        if (!prefab || prefab->spawn_points.empty()) {
            if (report)
                api::message("No spawn points for loading dock %d", e);
            continue;
        }
        // The reported number is the dock's index among the kept docks, not its edge.
        if (report)
            api::message("Found loading dock %d - edge_id %d", static_cast<int>(docks.size()), e);
        docks.push_back(e);
    }
    return docks;
}

// The record of the dock on edge `e`; false when its prefab has more slots than a dock holds.
bool dock_record(const road_network_t& network, const int32_t e, const dock_prefab_t& prefab, dock_t& out)
{
    const map_edge_t& edge = network.edges[e];
    // The low two bits, 0..3, are the turn passed to prefab_turn and prefab_turn_rotation.
    const uint32_t quarter = edge.flags & 3u;
    // centre_word picks the prefab node that lands on the edge's first node; out of range, the
    // prefab origin is used. E.g. that node turned to (2,0,3) with start (100,0,50) gives a shift
    // of (98,0,47).
    const vec3_t origin = edge.centre_word >= 0 && static_cast<size_t>(edge.centre_word) < prefab.nodes.size()
                              ? prefab.nodes[static_cast<size_t>(edge.centre_word)]
                              : vec3_t{};
    const vec3_t start = network.nodes.valid(edge.nodes[0]) ? network.nodes[edge.nodes[0]].position : vec3_t{};
    const vec3_t shift = start - prefab_turn(origin, quarter);
    const quat_t about_up = prefab_turn_rotation(quarter);

    // Cleared first, so unused slots are zero bytes in the written record, and so is the position
    // when no point has an all-zero rotation.
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    out.id = e;
    out.trader = edge.sides[0].vegetation;
    int32_t slot = 0;
    for (const dock_spawn_point_t& point : prefab.spawn_points) {
        const vec3_t placed = prefab_turn(point.position, quarter) + shift;
        // Such points take no slot; if there are several, the last one gives the position.
        if (all_zero(point.rotation)) {
            out.position = placed;
            continue;
        }
        // One rotated point more than dock_slot_count fails the whole build before anything is
        // stored past the arrays.
        if (slot == dock_slot_count)
            return false;
        out.slot_positions[slot] = placed;
        // An unturned prefab keeps the point's rotation; a turned one multiplies it by the turn's
        // quaternion on the right.
        out.slot_orientations[slot] = quarter == 0 ? point.rotation : point.rotation * about_up;
        ++slot;
    }
    out.slot_count = slot;
    return true;
}

// Writes `bytes` to `path` (created or emptied); false when the file cannot be opened or written.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncated on opening, so a shorter build leaves none of an older file's tail.
    const int file = api::vfs_open(path.c_str(), vfs_write_only | vfs_create | vfs_truncate, 0644);
    if (file < 0)
        return false;
    const long written = api::vfs_write(file, bytes.data(), static_cast<long>(bytes.size()));
    api::vfs_close(file);
    // A short write counts as failure; the file is closed either way and may then hold part of the
    // data.
    return written == static_cast<long>(bytes.size());
}

// One route of the table: edges from dock b back to dock a, with their running lengths.
struct route_entry_build_t {
    // Edge indices from dock b back to dock a inclusive, narrowed to 16 bits.
    std::vector<uint16_t> edges;
    // Running length at each edge, walked times 0.01; 0 for dock b itself.
    std::vector<uint16_t> lengths;
    // Walked times 0.01 for the whole route; unlike lengths it is not capped at 65535.
    uint32_t total = 0;
};

}  // namespace

bool ai_data_build(const road_network_t& network, const dock_prefab_lookup_t& prefab_of, std::vector<uint8_t>& out,
                   std::string& out_error)
{
    // Searched without messages; route_table_build repeats the search with them.
    const std::vector<int32_t> docks = docks_with_spawns(network, prefab_of, false);
    if (static_cast<int32_t>(docks.size()) > ai_data_max_docks) {
        out_error = "more than 256 loading docks";
        return false;
    }
    // Written into a growing memory buffer; out is assigned only at the end, so a failure leaves
    // out as it was.
    mbio_t file;
    file.open_grow();
    file.write_u32(ai_data_version);
    file.write_u32(static_cast<uint32_t>(docks.size()));
    for (const int32_t e : docks) {
        dock_t record;
        // Relies on prefab_of giving again the non-null prefab it gave in docks_with_spawns.
        if (!dock_record(network, e, *prefab_of(network.edges[e]), record)) {
            out_error = "loading dock " + std::to_string(e) + " has more than 8 spawn slots";
            return false;
        }
        write_record(file, record);
    }
    out.assign(file.data(), file.data() + file.size());
    return true;
}

bool route_table_build(const road_network_t& network, const dock_prefab_lookup_t& prefab_of, std::vector<uint8_t>& out,
                       std::string& out_error)
{
    const std::vector<int32_t> docks = docks_with_spawns(network, prefab_of, true);
    const auto dock_count = static_cast<int32_t>(docks.size());
    api::message("This map has %d loading docks", dock_count);
    if (dock_count > route_table_max_docks) {
        out_error = "more than 100 loading docks";
        return false;
    }
    const int32_t edges = network.edges.count;
    // distance counts steps per edge, with 0xFFFF meaning unreached; previous holds the edge each
    // was reached from, giving the path back to the start.
    std::vector<uint16_t> distance(static_cast<size_t>(edges));
    std::vector<int32_t> previous(static_cast<size_t>(edges));
    // routes[a] holds the routes from a to each later dock b, at index b - a - 1.
    std::vector<std::vector<route_entry_build_t>> routes(static_cast<size_t>(dock_count));
    // The edges reached and not settled yet, in edge order. An edge never reached cannot be the nearest,
    // so the search looks through the reached ones only: a few hundred on a large world's map, not
    // every edge of it for every step.
    std::vector<int32_t> open;
    // Sets the distances of the edges beside `edge` one step further, listing those reached first.
    const auto relax = [&](const int32_t edge) {
        // Both nodes of the edge are visited, each with link slot 1 before slot 0; invalid nodes
        // and links outside 0..edges-1 are skipped.
        for (const int32_t n : network.edges[edge].nodes) {
            if (!network.nodes.valid(n))
                continue;
            for (const int link : {1, 0}) {
                const int32_t next = network.nodes[n].links[link];
                if (next < 0 || next >= edges)
                    continue;
                // E.g. from an edge at 3: a neighbour at 0xFFFF becomes 4 and joins open, one at 5
                // drops to 4 and is already open, and one at 4 stays.
                if (distance[static_cast<size_t>(edge)] + 1 < distance[static_cast<size_t>(next)]) {
                    // Only a first reach inserts, keeping open sorted by edge and free of repeats.
                    if (distance[static_cast<size_t>(next)] == 0xFFFF)
                        open.insert(std::lower_bound(open.begin(), open.end(), next), next);
                    distance[static_cast<size_t>(next)] =
                        static_cast<uint16_t>(distance[static_cast<size_t>(edge)] + 1);
                    previous[static_cast<size_t>(next)] = edge;
                }
            }
        }
    };
    for (int32_t a = 0; a < dock_count; ++a) {
        api::message("Looking for route from %d to all places in map", a);
        // Reset for each source dock; the arrays are reused across all of them.
        std::fill(distance.begin(), distance.end(), uint16_t{0xFFFF});
        std::fill(previous.begin(), previous.end(), -1);
        open.clear();
        // Every step costs one: the nearest open edge is settled next, the lowest edge on ties.
        const int32_t start = docks[static_cast<size_t>(a)];
        distance[static_cast<size_t>(start)] = 0;
        relax(start);
        // At most edges - 1 further edges are settled; the loop stops early once open is empty.
        for (int32_t settled = 1; settled < edges; ++settled) {
            size_t at = 0;
            // at is the edge's place in open, so it can be erased without a second search.
            const int32_t edge = pick_nearest_open_edge(distance, open, at);
            if (edge == -1)
                break;
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
            relax(edge);
        }
        // Only pairs a < b are stored, as b's path back to a.
        for (int32_t b = a + 1; b < dock_count; ++b) {
            route_entry_build_t route;
            int32_t edge = docks[static_cast<size_t>(b)];
            route.edges.push_back(static_cast<uint16_t>(edge));
            route.lengths.push_back(0);
            uint32_t walked = 0;
            while (edge != docks[static_cast<size_t>(a)]) {
                edge = previous[static_cast<size_t>(edge)];
                // b was never reached from a; the build fails with out unchanged.
                if (edge == -1) {
                    out_error = "This map has 2 independent components - probably disconected!!";
                    api::error("%s", out_error.c_str());
                    return false;
                }
                // The cap counts dock b too; one edge more fails the build.
                if (route.edges.size() == static_cast<size_t>(route_max_edges)) {
                    out_error = "a route of more than 1000 edges";
                    return false;
                }
                // The length added is that of the edge stepped onto, so dock a's length counts and
                // dock b's does not; truncated each step. E.g. 1500.0 then 2250.5 gives 1500 and
                // 3750, stored as 15 and 37.
                walked = static_cast<uint32_t>(static_cast<float>(walked) + network.edges[edge].length);
                route.edges.push_back(static_cast<uint16_t>(edge));
                // The running lengths are whole metres in 16 bits: past 65535 m (a route across the
                // regions of a large world) they stay at 65535 rather than wrap round to a short one.
                route.lengths.push_back(static_cast<uint16_t>(std::min(walked * 0.01, 65535.0)));
            }
            // E.g. 7,000,000 walked stores 70000 here while each running length stays at 65535.
            route.total = static_cast<uint32_t>(walked * 0.01);
            routes[static_cast<size_t>(a)].push_back(std::move(route));
        }
    }

    size_t longest = 0;
    size_t pool_bytes = 0;
    for (const auto& row : routes)
        for (const route_entry_build_t& route : row) {
            longest = std::max(longest, route.edges.size());
            // Four bytes per edge plus two, summed only for the message.
            pool_bytes += 4 * route.edges.size() + 2;
        }
    api::message("Max route len = %d, overall len = %f MB", static_cast<int>(longest),
                 static_cast<double>(pool_bytes) / 1048576.0);

    const auto d = static_cast<uint32_t>(dock_count);
    mbio_t file;
    file.open_grow();
    file.write_u16(route_table_version);
    file.write_u16(static_cast<uint16_t>(d));
    // The header takes 8 bytes: version and count of 2 bytes each, then the two 0xFFFF words
    // written after the table. The table holds d*d offsets of 4 bytes, measured from the start of
    // the file. With d = 3 the first route starts at 44.
    uint32_t offset = 8 + 4 * d * d;
    for (uint32_t a = 0; a < d; ++a)
        for (uint32_t b = 0; b < d; ++b) {
            // Row-major over all pairs; a < b gets an offset, in the order the routes are written
            // below, and every other pair gets 0.
            if (a < b) {
                file.write_u32(offset);
                offset += 8 + 4 * static_cast<uint32_t>(routes[a][b - a - 1].edges.size());
            } else {
                file.write_u32(0);
            }
        }
    file.write_u16(0xFFFF);
    file.write_u16(0xFFFF);
    for (const auto& row : routes)
        for (const route_entry_build_t& route : row) {
            // Each route takes 8 + 4n bytes (count, total, n edges, n lengths, end word), which
            // matches the offset step above.
            file.write_u16(static_cast<uint16_t>(route.edges.size()));
            file.write_u32(route.total);
            for (const uint16_t e : route.edges)
                file.write_u16(e);
            for (const uint16_t l : route.lengths)
                file.write_u16(l);
            file.write_u16(0xFFFF);
        }
    out.assign(file.data(), file.data() + file.size());
    return true;
}

// Scans open for the smallest distance, keeping the first on ties. When open is empty, or every
// entry is out of range or unreached, it answers -1 and out_pos stays at open.size().
int32_t pick_nearest_open_edge(const std::vector<uint16_t>& distance, const std::vector<int32_t>& open, size_t& out_pos)
{
    int32_t best = -1;
    uint16_t best_distance = 0xFFFF;
    out_pos = open.size();
    for (size_t i = 0; i < open.size(); ++i) {
        const int32_t edge = open[i];
        const uint16_t d =
            edge >= 0 && static_cast<size_t>(edge) < distance.size() ? distance[static_cast<size_t>(edge)] : 0xFFFF;
        if (d < best_distance) {
            best_distance = d;
            best = edge;
            out_pos = i;
        }
    }
    return best;
}

bool ai_data_save(const char* map_path, const road_network_t& network, const dock_prefab_lookup_t& prefab_of)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // Nothing is written when the build fails, so an existing file stays as it was.
    if (!ai_data_build(network, prefab_of, bytes, error)) {
        api::error("AI data not saved: %s", error.c_str());
        return false;
    }
    // A failed write answers false with no message.
    if (!write_file(map_side_path(map_path, "aid"), bytes))
        return false;
    api::message("AI data successfuly saved ....");
    return true;
}

bool route_table_save(const char* map_path, const road_network_t& network, const dock_prefab_lookup_t& prefab_of)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A build failure answers false, and the file on disk is left as it was.
    if (!route_table_build(network, prefab_of, bytes, error))
        return false;
    return write_file(map_side_path(map_path, "rte"), bytes);
}

void check_docks_traders(const road_network_t& network)
{
    api::message("Checking loading dock / traders integrity ...");
    std::vector<int32_t> traders;
    for (int32_t e = 0; e < network.edges.count; ++e)
        if (dock_trader(network.edges[e]) != -1)
            traders.push_back(dock_trader(network.edges[e]));
    // Every ordered pair is compared, so a trader held k times is reported k*(k-1) times.
    for (size_t i = 0; i < traders.size(); ++i)
        for (size_t j = 0; j < traders.size(); ++j)
            if (i != j && traders[i] == traders[j])
                api::error("Same trader assigned twice ! (%d)", traders[i]);
    // Traders must be numbered 0..count-1. E.g. {0,2,2} reports 2 twice as repeated and 1 as not
    // found.
    for (int32_t t = 0; t < static_cast<int32_t>(traders.size()); ++t)
        if (std::find(traders.begin(), traders.end(), t) == traders.end())
            api::error("Trader %d not found !", t);
    api::message("Loading dock / traders integrity check done.");
}
