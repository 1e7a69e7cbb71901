// Builds a world many times the sample map's size for measuring: SCALE copies of the sample region laid
// in rows side by side (tools/large_world_layout.h), joined into one chain by open roads that run round
// the regions' south sides, so that the drive from the first region's start over every region to the
// last one's Halvik dock is the world's longest. Each copy keeps the sample's roads, crossings, stations,
// scenery, docks and headquarters; its cities and traders are the sample's own in the first region and
// copies under the region's own names in the others (tools/large_world_places.h); the docks of the first
// 25 regions, all the economy's files hold, take part in the economy. The start place and the other misc
// items (a dry area, a mover) are the first region's only. The truck dealers, whose street ends the
// chain's roads leave from, are left out: their stretches of street are plain ones. It writes into the
// game's home under DOCUMENTS:
//
//     Kavrenta/maps/large.mbd, .aid and .rte   the map and the economy's files beside it
//     Kavrenta/defs/cities, Kavrenta/defs/traders   every city and trader of the world
//     Kavrenta/scripts/local.def               the sample's translations and the new traders' names
//     Kavrenta/scripts/game/game.esc           the game block, its static world moved to /maps/large
//
// and make_world_map makes the static world into Kavrenta/maps/large/ and make_trader_labels.py paints
// the new traders' boards (tools/make_large_world.cmake).
//
//     make_large_world DATA SCALE DOCUMENTS
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_api.h"
#include "editor/ai_data_writer.h"
#include "game/economy/ai_data_file.h"
#include "large_world_layout.h"
#include "large_world_places.h"
#include "road/network/map_file.h"
#include "road/network/road_network.h"
#include "sample_dock_prefab.h"
#include "sample_map_builder.h"

namespace {

// Radius of the joining roads' bends, the longest leg of one, and the depths (below a row's region
// origin) of the roads between two regions of a row, and of the road that leads from the row below
// back up to the row's last region.
constexpr float bend_radius = 20000.0f;
constexpr float longest_leg = 40000.0f;
constexpr float row_road_depth = 230000.0f;
constexpr float return_road_depth = 280000.0f;
// How far west of the first column the return roads go up, the first one and each row's further out.
constexpr float return_west = 250000.0f;
constexpr float return_step = 50000.0f;
// The most a node of the sample may be from a place of the layout.
constexpr float anchor_reach = 10.0f;

bool read_bytes(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

// The node at `position` (within anchor_reach) with a free second link, -1 when the sample has none.
int32_t free_node_at(const road_network_t& network, const vec3_t& position)
{
    for (int32_t n = 0; n < network.nodes.count; ++n)
        if ((network.nodes[n].position - position).length() <= anchor_reach && network.nodes[n].links[1] == -1)
            return n;
    return -1;
}

// A point of a road under construction and the way the road runs there.
struct way_point_t {
    vec3_t position;
    vec3_t heading;
};

// The points of a road from `from` through the corners `corners` to `to` along straight legs, each
// corner rounded by a quarter circle, long legs cut into legs of at most longest_leg.
std::vector<way_point_t> rounded_path(const vec3_t& from, const std::vector<vec3_t>& corners, const vec3_t& to)
{
    std::vector<vec3_t> line{from};
    line.insert(line.end(), corners.begin(), corners.end());
    line.push_back(to);
    std::vector<way_point_t> points{{from, map_builder_t::normalised(line[1] - from)}};
    const auto straight_to = [&points](const vec3_t& end) {
        const vec3_t start = points.back().position;
        const vec3_t heading = map_builder_t::normalised(end - start);
        const int legs = std::max(1, static_cast<int>(std::ceil((end - start).length() / longest_leg)));
        for (int i = 1; i <= legs; ++i)
            points.push_back({start + (end - start) * (static_cast<float>(i) / static_cast<float>(legs)), heading});
    };
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        const vec3_t in = map_builder_t::normalised(line[i] - line[i - 1]);
        const vec3_t out = map_builder_t::normalised(line[i + 1] - line[i]);
        straight_to(line[i] - in * bend_radius);
        const vec3_t middle = line[i] + (out - in) * (bend_radius * (1.0f - std::sqrt(0.5f)));
        points.push_back({middle, map_builder_t::normalised(in + out)});
        points.push_back({line[i] + out * bend_radius, out});
    }
    straight_to(to);
    return points;
}

// An open road from node `from` to node `to` over `points` (their first and last at the nodes).
void lay_road(map_builder_t& map, road_network_t& network, const int32_t from, const int32_t to,
              const std::vector<way_point_t>& points)
{
    network.nodes[to].direction = points.back().heading;
    int32_t previous = from;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const int32_t next = map.node(points[i].position, points[i].heading);
        map.edge(map_edge_road, {previous, next});
        previous = next;
    }
    map.edge(map_edge_road, {previous, to});
}

// The corners of the road from region `k`'s way out to region `k - 1`'s way in: beside each other in a
// row, down under the two regions and up again; from the first region of a row to the last of the row
// above, down under its own row, west round the rows' ends and east between the two rows.
std::vector<vec3_t> join_corners(const int k, const int regions)
{
    using namespace large_world;
    const vec3_t out = region_offset(k, regions) + street_end;
    const vec3_t in = region_offset(k - 1, regions) + junction_arm;
    const vec3_t own = region_offset(k, regions);
    if (k % columns(regions) != 0)
        return {{out.x, 0.0f, own.z + row_road_depth}, {in.x, 0.0f, own.z + row_road_depth}};
    const float west = -return_west - return_step * static_cast<float>(k / columns(regions) - 1);
    const float between = region_offset(k - 1, regions).z + return_road_depth;
    return {{out.x, 0.0f, own.z + row_road_depth},
            {west, 0.0f, own.z + row_road_depth},
            {west, 0.0f, between},
            {in.x, 0.0f, between}};
}

// Total length of the map's open and city roads (cm).
double road_length(const road_network_t& network)
{
    double length = 0.0;
    for (const map_edge_t& edge : network.edges)
        if (edge.kind == map_edge_road || edge.kind == map_edge_city_road)
            length += edge.length;
    return length;
}

// `index` (of a sample city or trader) as numbered in the world by `numbers`; false when the sample has
// no such one.
bool renumber(int32_t& index, const std::vector<int32_t>& numbers)
{
    if (index < 0)
        return true;
    if (static_cast<size_t>(index) >= numbers.size())
        return false;
    index = numbers[static_cast<size_t>(index)];
    return true;
}

// The records of region `k`, read from the sample from `nodes`, `edges` and `items` on, renumbered to
// the world's cities and traders; the other regions keep only their headquarters of the misc items. False
// with `error` set when the sample names a city or trader it has no definition of.
bool renumber_region(road_network_t& network, const large_world::world_places_t& places, const int k,
                     const int32_t nodes, const int32_t edges, const int32_t items, std::string& error)
{
    const auto& cities = places.city_index[static_cast<size_t>(k)];
    for (int32_t n = nodes; n < network.nodes.count; ++n)
        if (!renumber(network.nodes[n].road_name, cities)) {
            error = "a road of the sample map is named after a city it has no definition of";
            return false;
        }
    for (int32_t e = edges; e < network.edges.count; ++e) {
        map_edge_t& edge = network.edges[e];
        edge.traffic_road = e;
        if (edge.kind == map_edge_fork && k >= large_world::economy_regions)
            edge.sides[0].vegetation = -1;
        if (edge.kind == map_edge_fork &&
            !renumber(edge.sides[0].vegetation, places.trader_index[static_cast<size_t>(k)])) {
            error = "a dock of the sample map belongs to a trader it has no definition of";
            return false;
        }
        if (edge.kind == map_edge_prefab && edge.definition == prefab_dealer)
            edge.definition = prefab_straight;
    }
    int32_t kept = items;
    for (int32_t i = items; i < network.miscitems.count; ++i) {
        map_miscitem_t item = network.miscitems[i];
        if (item.type == map_misc_headquarters && !renumber(item.params[1], cities)) {
            error = "a headquarters of the sample map stands in a city it has no definition of";
            return false;
        }
        if (k == 0 || item.type == map_misc_headquarters)
            network.miscitems[kept++] = item;
    }
    network.miscitems.count = kept;
    return true;
}

// The world of `regions` copies of the sample map in `sample` with the cities and traders of `places`;
// false with `error` set when the sample is refused or lacks a place the layout joins.
bool build(road_network_t& network, const std::vector<uint8_t>& sample, const large_world::world_places_t& places,
           const int regions, std::string& error)
{
    for (int k = 0; k < regions; ++k) {
        const vec3_t offset = large_world::region_offset(k, regions);
        const int32_t nodes_before = network.nodes.count;
        const int32_t edges_before = network.edges.count;
        const int32_t items_before = network.miscitems.count;
        if (map_file_read(network, sample.data(), sample.size(), k == 0 ? nullptr : &offset, "the sample map") < 0) {
            error = "the sample map is refused";
            return false;
        }
        if (!renumber_region(network, places, k, nodes_before, edges_before, items_before, error))
            return false;
    }
    const int32_t sample_nodes = network.nodes.count / regions;
    const int32_t way_out = free_node_at(network, large_world::street_end);
    const int32_t way_in = free_node_at(network, large_world::junction_arm);
    if (way_out < 0 || way_out >= sample_nodes || way_in < 0 || way_in >= sample_nodes) {
        error = "the sample map has no free street end or junction arm where the layout joins its regions";
        return false;
    }
    map_builder_t map(network);
    for (int k = 1; k < regions; ++k) {
        const int32_t from = k * sample_nodes + way_out;
        const int32_t to = (k - 1) * sample_nodes + way_in;
        lay_road(map, network, from, to,
                 rounded_path(network.nodes[from].position, join_corners(k, regions), network.nodes[to].position));
    }
    return true;
}

// The AI data and route table of the map at `map_path` beside it.
bool write_economy_files(const road_network_t& network, const std::string& map_path, std::string& error)
{
    const dock_prefab_lookup_t prefab_of = [](const map_edge_t&) { return &sample_dock_prefab(); };
    std::vector<uint8_t> aid, rte;
    if (!ai_data_build(network, prefab_of, aid, error) || !route_table_build(network, prefab_of, rte, error))
        return false;
    for (const auto& [extension, bytes] : {std::pair{"aid", &aid}, std::pair{"rte", &rte}})
        if (!write_bytes(map_side_path(map_path.c_str(), extension), *bytes)) {
            error = std::string("cannot write the ") + extension + " file beside " + map_path;
            return false;
        }
    return true;
}

bool write_text(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    if (write_bytes(path.string(), std::vector<uint8_t>(text.begin(), text.end())))
        return true;
    error = "cannot write " + path.string();
    return false;
}

// The definitions of the world's cities and traders, the translations with the new traders' names (the
// sample's `translations` and a block of them) and the game block `block` in the home `home`.
bool write_definitions(const std::filesystem::path& home, const large_world::world_places_t& places,
                       const std::string& translations, const std::string& block, std::string& error)
{
    std::error_code made;
    for (const char* folder : {"defs/cities", "defs/traders", "scripts/game"})
        std::filesystem::create_directories(home / folder, made);
    for (const auto& [folder, files] :
         {std::pair{"defs/cities", &places.city_files}, std::pair{"defs/traders", &places.trader_files}})
        for (const large_world::def_text_t& file : *files)
            if (!write_text(home / folder / (file.name + ".def"), file.text, error))
                return false;
    const std::string local =
        places.new_translations.empty()
            ? translations
            : translations + "\n// The large world's traders.\ntranslate {\n" + places.new_translations + "}\n";
    return write_text(home / "scripts" / "local.def", local, error) &&
           write_text(home / "scripts" / "game" / "game.esc", block, error);
}

}  // namespace

int main(int argc, char** argv)
{
    const int regions = argc == 4 ? std::atoi(argv[2]) : 0;
    if (argc != 4 || regions < 1 || regions > large_world::max_regions) {
        std::fprintf(stderr, "usage: make_large_world DATA SCALE(1-%d) DOCUMENTS\n", large_world::max_regions);
        return 2;
    }
    if (!bind_engine_for_tests()) {
        std::fprintf(stderr, "make_large_world: the engine library cannot be bound\n");
        return 1;
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path sample_path = data / "maps" / "mainland.mbd";
    const std::filesystem::path local_path = data / "scripts" / "local.def";
    const std::filesystem::path block_path = data / "scripts" / "game" / "game.esc";
    std::vector<uint8_t> sample;
    std::string translations, block;
    std::filesystem::path unread;
    if (!read_bytes(sample_path.string(), sample) || sample.empty())
        unread = sample_path;
    else if (!large_world::read_text(local_path, translations))
        unread = local_path;
    else if (!large_world::read_text(block_path, block))
        unread = block_path;
    if (!unread.empty()) {
        std::fprintf(stderr, "make_large_world: cannot read %s\n", unread.string().c_str());
        return 1;
    }
    const large_world::world_places_t places(large_world::read_def_files(data / "defs" / "cities"),
                                             large_world::read_def_files(data / "defs" / "traders"), translations,
                                             regions);
    const std::filesystem::path home = std::filesystem::path(argv[3]) / "Kavrenta";
    std::error_code made;
    std::filesystem::create_directories(home / "maps", made);
    const std::string map_path = (home / "maps" / (std::string(large_world::map_name) + ".mbd")).string();
    road_network_t network;
    std::string error = places.error;
    if (!error.empty() || !build(network, sample, places, regions, error) ||
        !moved_game_block(block, block_path.string(), large_world::map_name, error) ||
        !write_definitions(home, places, translations, block, error)) {
        std::fprintf(stderr, "make_large_world: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes(map_file_size(network));
    map_file_write(network, bytes.data());
    if (!write_bytes(map_path, bytes)) {
        std::fprintf(stderr, "make_large_world: cannot write %s\n", map_path.c_str());
        return 1;
    }
    if (!write_economy_files(network, map_path, error)) {
        // The route table's routes hold at most route_max_edges edges: the economy's regions are
        // chosen so that its docks lie within them.
        std::fprintf(stderr, "make_large_world: the economy's files of %d regions are refused: %s\n", regions,
                     error.c_str());
        return 1;
    }
    road_network_t one;
    map_file_read(one, sample.data(), sample.size(), nullptr, "the sample map");
    std::printf("%s: %d regions, %d nodes, %d edges, %.1f km of road (%.1f times the sample's), %zu cities, %zu "
                "traders\n",
                map_path.c_str(), regions, network.nodes.count, network.edges.count, road_length(network) / 100000.0,
                road_length(network) / road_length(one), places.city_files.size(), places.trader_files.size());
    return 0;
}
