// Builds the sample game's map, "mainland": Brenmoor with city roads around a lit crossing, and open
// roads to the loading docks of Tarsk Quarry, Halvik and Ostervale. Brenmoor's north and east roads
// meet again at a second lit crossing, from which the road goes on to Halvik, so that Brenmoor ->
// Tarsk Quarry -> Halvik is one drive. Laid into the roads are a gas, a service and a weigh station
// and a stretch that road works take over from time to time; the roads carry guard rails, trees,
// banks and sandy patches, a fence stands beside one, and there are a truck dealer laid into the end of
// Brenmoor's south street with its showroom beside it, a dry area, a mover, a block of town houses, a yard gate, a
// shelter beside a dock yard, direction signs and each city's headquarters. The records go through the project's
// own map writer, so the file has the one layout the game reads. Beside the map it writes the economy's AI data
// (".aid") and route table (".rte") through the map editor's writers.
//
//     make_sample_map OUTPUT.mbd
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_api.h"
#include "engine/geometry.h"
#include "editor/ai_data_writer.h"
#include "game/economy/ai_data_file.h"
#include "road/network/map_file.h"
#include "road/network/road_network.h"
#include "road/segments/server/prefab.h"
#include "sample_dock_prefab.h"
#include "sample_map_builder.h"

namespace {

// Half the length of a prefab laid into a road (tools/make_road_data.py); the loading dock's two other
// arms, each on the yard's south edge, and the yard's width.
constexpr float inline_half = 3000.0f;
constexpr float dock_arm_x = 1100.0f;
constexpr float dock_arm_z = 5000.0f;
constexpr float dock_half_width = 1500.0f;
// Where a career starting in a city puts the truck: in its trader's yard, straight ahead of the first
// trailer slot and facing the way that trailer faces, this far from the yard's entry, a few metres
// ahead of the trailer's kingpin: holding reverse backs the truck straight under it.
constexpr float start_in_yard = 2450.0f;
// Where the company based in a city stands from its trader's dock entry: beside the far half of the
// yard on its back gate's side, so that a rig leaving the yard by its entry passes it.
constexpr float headquarters_east = 3700.0f;
constexpr float headquarters_south = 3600.0f;
// Where the shelter beside Ostervale's dock stands from the dock's entry: its 44 m roof south-west of
// the yard, clear of the yard, of the grass west of it and of the road out of its back gate.
constexpr float shelter_west_of_dock = 3000.0f;
constexpr float shelter_south_of_entry = 7500.0f;
// How far the quarry yard's open gate stands from the middle of the road into the yard: against the
// foot of the wall that the road's skirt stands 13.5 m out.
constexpr float yard_gate_off_road = 1250.0f;
// The lane into the quarry's back gate from the open road.
constexpr float back_gate_lane_length = 4000.0f;
// The stretch of road out of a back gate that leads nowhere else.
constexpr float back_gate_road = 4000.0f;
// How far an open road's arm of a crossing runs on as a lane before the open road takes it over: the
// crossing's plate is wider than the road's walls stand apart, and a wall that began at the plate's
// edge stood in the way of a truck leaving its corner over the grass; beginning this far out, more than
// a truck's length, it leaves that truck to pass its end.
constexpr float crossing_arm_lane = 2000.0f;

// Definition indices of the sample map's road-side looks.
constexpr int32_t railing_guard = 0;
constexpr int32_t profile_bank = 0;
constexpr int32_t profile_verge = 1;
constexpr int32_t vegetation_trees = 0;
constexpr int32_t aux_fence = 0;
constexpr int32_t brush_patch = 0;
constexpr int32_t brush_verge = 1;
constexpr int32_t terrain_sand = 1;
constexpr int32_t terrain_verge = 3;
// The verge brush's rows (tools/make_road_data.py): a stamp at its middle row covers the road from its
// first row on.
constexpr int32_t verge_brush_rows = 255;
// Terrain strip width (cells) beside the quarry road's banked leg.
constexpr int32_t banked_strip_width = 8;

// Place names of the sample game: its cities in the order of data/defs/cities.
enum sample_place_t : int32_t { place_brenmoor = 0, place_halvik = 1, place_ostervale = 2 };

// The stamp group of `edge`: the mown verge on both sides, over the strips' second and third columns
// (the brush mows the third only on its side towards the road, so that the field begins short of the
// wall, inside its face at a cab's height); its first two stamps are left free for patches, which take
// the cells they cover before the verge.
void verge(road_network_t& network, const int32_t edge)
{
    const int32_t first = network.add_stamp_group();
    for (int32_t i = 0; i < map_stamp_group_size; ++i)
        network.stamps[first + i] = {-1, -1, 0, 0};
    network.stamps[first + 2] = {brush_verge, terrain_verge, verge_brush_rows / 2, -2};
    network.stamps[first + 3] = {brush_verge, terrain_verge, verge_brush_rows / 2, 2};
    network.edges[edge].stamp = first;
}

// An open road from node `from` to `to` through the given points, each leg a Road edge, its nodes
// named after the place it leads to. Answers its edges in order.
std::vector<int32_t> open_road(map_builder_t& map, road_network_t& network, int32_t from, const int32_t to,
                               const std::vector<vec3_t>& via, const int32_t place)
{
    std::vector<int32_t> legs;
    for (const vec3_t& point : via) {
        const vec3_t heading = point - network.nodes[from].position;
        const int32_t next = map.node(point, heading);
        network.nodes[next].road_name = place;
        legs.push_back(map.edge(map_edge_road, {from, next}));
        from = next;
    }
    network.nodes[to].road_name = place;
    legs.push_back(map.edge(map_edge_road, {from, to}));
    // The verges slope down to the field at their outer edge.
    for (const int32_t leg : legs) {
        for (map_edge_side_t& side : network.edges[leg].sides)
            side.profile = profile_verge;
        verge(network, leg);
    }
    return legs;
}

// Via point `via` of an open road made of `legs` faces `heading`, where the road bends round onto it
// rather than towards the point after it.
void face(road_network_t& network, const std::vector<int32_t>& legs, const size_t via, const vec3_t& heading)
{
    network.nodes[network.edges[legs[via]].nodes[1]].direction = map_builder_t::normalised(heading);
}

// A half turn of an open road from heading north to heading south, round `centre` at `radius` (the
// road running clockwise from west of it over north of it to east of it), from height `from_y` to
// `to_y`: the road's via points an eighth of a turn apart, each facing along the circle, so that the
// curves between them keep to it.
struct bend_t {
    std::vector<vec3_t> points;
    std::vector<vec3_t> headings;
};

bend_t half_turn(const vec3_t& centre, const float radius, const float from_y, const float to_y)
{
    constexpr int eighths = 4;
    bend_t bend;
    for (int i = 0; i <= eighths; ++i) {
        const float angle = 3.14159265f * (1.0f + static_cast<float>(i) / eighths);
        const float y = from_y + (to_y - from_y) * static_cast<float>(i) / eighths;
        bend.points.push_back({centre.x + radius * std::cos(angle), y, centre.z + radius * std::sin(angle)});
        bend.headings.push_back({-std::sin(angle), 0.0f, std::cos(angle)});
    }
    return bend;
}

// An open road as `open_road` makes it, with `bend` after the via points `before` on its way.
std::vector<int32_t> open_road_with_bend(map_builder_t& map, road_network_t& network, const int32_t from,
                                         const int32_t to, std::vector<vec3_t> before, const bend_t& bend,
                                         const int32_t place)
{
    const size_t first = before.size();
    before.insert(before.end(), bend.points.begin(), bend.points.end());
    const std::vector<int32_t> legs = open_road(map, network, from, to, before, place);
    for (size_t i = 0; i < bend.headings.size(); ++i)
        face(network, legs, first + i, bend.headings[i]);
    return legs;
}

// Prefab `definition` laid into a road: its entry node at `entry`, turned by `turns` quarter turns
// (its lane runs along the turned +z). Answers {entry node, exit node}.
std::pair<int32_t, int32_t> laid_prefab(map_builder_t& map, const vec3_t& entry, const int turns,
                                        const int32_t definition)
{
    const vec3_t heading = prefab_turn({0.0f, 0.0f, 1.0f}, static_cast<uint32_t>(turns));
    const int32_t in = map.node(entry, heading);
    const int32_t out = map.node(entry + heading * (2.0f * inline_half), heading);
    map.edge(map_edge_prefab, {in, out}, definition, turns);
    return {in, out};
}

// Traffic lights on Cross edge `edge`: its light flag and, on each of its four arms that `roads` marks
// as having a road, the lights of model 0 (the first side's first four words, in the edge's node order);
// an arm that leads nowhere has no traffic to face, and a pole there would only stand in the field for
// a truck off the road to run into.
void traffic_lights(road_network_t& network, const int32_t edge, const bool (&roads)[4])
{
    map_edge_side_t& side = network.edges[edge].sides[0];
    side.strip_width = 1;
    int32_t* const entries[4] = {&side.railing, &side.railing_shader, &side.profile, &side.terrain};
    for (int arm = 0; arm < 4; ++arm)
        *entries[arm] = roads[arm] ? 0 : -1;
}

// Compass directions of a direction board.
enum compass_t : uint32_t { compass_north = 1, compass_east = 2, compass_south = 3, compass_west = 4 };

// A direction sign on Road edge `edge` at `position` along it, on its right side, its board pointing
// straight on towards `compass`.
void direction_sign(road_network_t& network, const int32_t edge, const float position, const compass_t compass)
{
    const int32_t index = network.add_sign();
    map_sign_t& sign = network.signs[index];
    sign.definition = 0;
    sign.edge = edge;
    sign.offset = 700;
    for (int b = 0; b < 3; ++b)
        sign.first_symbols[b] = sign.second_symbols[b] = -1;
    sign.board_flags = 3u | compass << 12;
    sign.position = position;
    network.edges[edge].sign = index;
}

// What a crossing's direction sign shows of one arm: the place the arm leads to (-1 none), the sign
// text of a city further on or of where the arm ends (-1 none; with no place either, a blank board)
// and its compass direction, kept in the arm's node; the arm's node, in the Cross's node order (west,
// east, south, north).
struct cross_arm_t {
    int32_t node;
    int32_t place;
    int32_t further;
    compass_t compass;
};

// Sign texts of data/defs/seg_server/signs.def, shown as a board's symbol.
constexpr int32_t sign_text_halvik = 1, sign_text_ostervale = 2, sign_text_tarsk_quarry = 3,
                  sign_text_brenmoor_trucks = 4;

// Arrows of a direction board (0 none).
constexpr uint32_t arrow_left = 1, arrow_right = 2, arrow_straight = 3;
// The sign of the direction-sign table the crossing's own signs take, three boards each.
constexpr int32_t sign_junction = 1;

// The direction signs of Cross edge `edge`, one before each of its four arms (the crossing prefab
// stands them there): the boards of the sign before arm i name the arms straight over, to the right
// and to the left of it, each with its arrow; a board of an arm that leads nowhere stays blank. The
// names, compass directions and symbols are the arms' nodes'.
void crossing_signs(road_network_t& network, const int32_t edge, const cross_arm_t (&arms)[4])
{
    constexpr int32_t straight[4] = {1, 0, 3, 2}, right[4] = {2, 3, 1, 0}, left[4] = {3, 2, 0, 1};
    for (const cross_arm_t& arm : arms) {
        network.nodes[arm.node].road_name = arm.place;
        // A node's cities are stored one above their sign text.
        network.nodes[arm.node].flags = static_cast<uint32_t>(arm.compass) << 4 | static_cast<uint32_t>(arm.further + 1)
                                                                                      << 8;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t index = network.add_sign();
        if (i == 0)
            network.edges[edge].sign = index;
        map_sign_t& sign = network.signs[index];
        sign.definition = sign_junction;
        sign.edge = edge;
        for (int b = 0; b < 3; ++b)
            sign.first_symbols[b] = sign.second_symbols[b] = -1;
        const int32_t ways[3] = {straight[i], right[i], left[i]};
        const uint32_t arrows[3] = {arrow_straight, arrow_right, arrow_left};
        for (int b = 0; b < 3; ++b)
            if (arms[ways[b]].place != -1 || arms[ways[b]].further != -1)
                sign.board_flags |= arrows[b] << (4 * b);
    }
}

// A headquarters place in city `place` at `position`: the marker of the company based there.
void headquarters(map_builder_t& map, const int32_t place, const vec3_t& position)
{
    map_miscitem_t& item = map.item(map_misc_headquarters, position, 3000.0f);
    item.params[0] = 0;
    item.params[1] = place;
    item.model_words[0] = 1;
}

// The dock prefabs of prefabs.def's forks, by where their shed stands (tools/scenery_shapes.py).
enum dock_fork_t : int32_t { dock_shed_beside = 0, dock_shed_beyond = 1 };

// How a dock's road comes to its yard: by the entry, or by the back gate.
enum dock_way_in_t { by_entry, by_back_gate };

// A loading dock of trader `trader` on a Fork at entry node `at`, turned by `turns` quarter turns (0 or
// 2): the dock's yard lies beyond the entry (south of it unturned), between its two other arms, as the
// dock prefab has them. The roads at its arms run north and south, so every node faces south. Its
// shed stands beside the yard on the back gate's side, unless its road comes by the back gate: that
// side then faces the road, and a rig that leaves it for the yard over the grass met the shed nose-on,
// so the shed stands off the yard's far corner on the other side. Answers the back gate, the arm the
// traffic through the yard's side uses (the south-east one unturned).
int32_t loading_dock(map_builder_t& map, road_network_t& network, const int32_t at, const int32_t trader,
                     const int turns, const dock_way_in_t way_in)
{
    const vec3_t base = network.nodes[at].position;
    const vec3_t south(0.0f, 0.0f, 1.0f);
    const int32_t left =
        map.node(base + prefab_turn({-dock_arm_x, 0.0f, dock_arm_z}, static_cast<uint32_t>(turns)), south);
    const int32_t right =
        map.node(base + prefab_turn({dock_arm_x, 0.0f, dock_arm_z}, static_cast<uint32_t>(turns)), south);
    const int32_t fork =
        map.edge(map_edge_fork, {at, left, right}, way_in == by_back_gate ? dock_shed_beyond : dock_shed_beside, turns);
    network.edges[fork].sides[0].vegetation = trader;
    return right;
}

// A yard's lane south out of back gate `gate` (of an unturned dock) that leads nowhere else: a lane of
// the trader's own, with no open road's wall standing along the yard's edge.
void back_gate_stub(map_builder_t& map, road_network_t& network, const int32_t gate, const int32_t place)
{
    const vec3_t south(0.0f, 0.0f, 1.0f);
    const int32_t end = map.node(network.nodes[gate].position + south * back_gate_road, south);
    network.nodes[end].road_name = network.nodes[gate].road_name = place;
    map.edge(map_edge_city_road, {gate, end});
}

// The last stretch of the road into back gate `gate` of a dock turned about, from the north: a yard's
// lane, so that the open road's walls end this far from the yard rather than at its edge, where a rig
// leaving the yard over the grass beside the road met one. Answers the node the open road ends at.
int32_t back_gate_lane(map_builder_t& map, road_network_t& network, const int32_t gate)
{
    const vec3_t south(0.0f, 0.0f, 1.0f);
    const int32_t start = map.node(network.nodes[gate].position - south * back_gate_lane_length, south);
    map.edge(map_edge_city_road, {start, gate});
    return start;
}

// The lane that crossing arm `arm` (or a yard's entry) runs on into before its open road, along the
// arm's node direction `outwards` (+1: the road leaves the crossing, -1: it arrives): a lane has no
// wall. Answers the node the open road begins or ends at.
int32_t arm_lane(map_builder_t& map, road_network_t& network, const int32_t arm, const float outwards)
{
    const vec3_t direction = network.nodes[arm].direction;
    const int32_t end = map.node(network.nodes[arm].position + direction * (outwards * crossing_arm_lane), direction);
    map.edge(map_edge_city_road,
             outwards > 0.0f ? std::initializer_list<int32_t>{arm, end} : std::initializer_list<int32_t>{end, arm});
    return end;
}

// The lane that the road into a dock's yard by its entry `entry` runs on before the open road, along
// the entry node's direction `outwards` (+1: the road leaves the yard, -1: it arrives), both its nodes
// named after `place`: the open road's walls end a lane's length from the yard's edge, where a rig that
// leaves the yard over its corner onto the grass beside the road passes their ends. Answers the node
// the open road begins or ends at.
int32_t yard_entry_lane(map_builder_t& map, road_network_t& network, const int32_t entry, const float outwards,
                        const int32_t place)
{
    const int32_t end = arm_lane(map, network, entry, outwards);
    network.nodes[end].road_name = network.nodes[entry].road_name = place;
    return end;
}

// Both sides of `edge` take `change`.
template <typename change_t> void both_sides(road_network_t& network, const int32_t edge, change_t change)
{
    for (map_edge_side_t& side : network.edges[edge].sides)
        change(side);
}

// A fence of aux edges through `points`, each node facing the way the fence runs.
void fence(road_network_t& network, const std::vector<vec3_t>& points)
{
    int32_t previous = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        const vec3_t along = points[i + 1 < points.size() ? i + 1 : i] - points[i > 0 ? i - 1 : 0];
        const int32_t node = network.add_aux_node(points[i]);
        network.aux_nodes[node].vector = map_builder_t::normalised(along);
        network.aux_nodes[node].links[0] = network.aux_nodes[node].links[1] = -1;
        if (previous >= 0) {
            const int32_t index = network.add_aux_edge();
            map_aux_edge_t& edge = network.aux_edges[index];
            edge.bounds.set_empty();
            for (const int32_t n : {previous, node}) {
                const vec3_t& p = network.aux_nodes[n].position;
                edge.bounds.add_point(p.x, p.y, p.z);
            }
            edge.bounds.widen(200.0f);
            edge.model = aux_fence;
            edge.material = 0;
            edge.nodes[0] = previous;
            edge.nodes[1] = node;
            edge.length = (points[i] - points[i - 1]).length();
            network.aux_nodes[previous].links[1] = index;
            network.aux_nodes[node].links[0] = index;
        }
        previous = node;
    }
}

// A sandy patch beside both sides of open road `edge`: the first two stamps of its group.
void sandy_patches(road_network_t& network, const int32_t edge)
{
    const int32_t first = network.edges[edge].stamp;
    kv_assert(first >= 0);
    network.stamps[first] = {brush_patch, terrain_sand, 6, -2};
    network.stamps[first + 1] = {brush_patch, terrain_sand, 14, 2};
}

// Where a career starting in a city puts the truck, and where the company based there stands, at its
// trader's dock with entry node `entry`, turned by `turns`.
struct city_places_t {
    vec3_t start;
    vec3_t headquarters;
};

city_places_t places_at_dock(const road_network_t& network, const int32_t entry, const int turns)
{
    const float slot_x = sample_dock_prefab().spawn_points[1].position.x;
    const vec3_t& at = network.nodes[entry].position;
    return {at + prefab_turn({slot_x, 0.0f, start_in_yard}, static_cast<uint32_t>(turns)),
            at + prefab_turn({headquarters_east, 0.0f, headquarters_south}, static_cast<uint32_t>(turns))};
}

void build(road_network_t& network)
{
    map_builder_t map(network);
    // Brenmoor: a lit crossing at the centre, city roads on its four arms.
    const int32_t west = map.node({-2000.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    const int32_t east = map.node({2000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    const int32_t north = map.node({0.0f, 0.0f, -2000.0f}, {0.0f, 0.0f, -1.0f});
    const int32_t south = map.node({0.0f, 0.0f, 2000.0f}, {0.0f, 0.0f, 1.0f});
    const int32_t cross = map.edge(map_edge_cross, {west, east, south, north});
    traffic_lights(network, cross, {true, true, true, true});
    const int32_t city_west = map.node({-20000.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    const int32_t city_east = map.node({20000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    const int32_t city_north = map.node({0.0f, 0.0f, -15000.0f}, {0.0f, 0.0f, -1.0f});
    // The south street's last 60 m are the truck dealer's stretch, the street's end its free end.
    const auto [dealer_in, city_south] = laid_prefab(map, {0.0f, 0.0f, 9000.0f}, 0, prefab_dealer);
    for (const auto& [from, to] : {std::pair{west, city_west}, std::pair{east, city_east}, std::pair{north, city_north},
                                   std::pair{south, dealer_in}}) {
        const int32_t street = map.edge(map_edge_city_road, {from, to});
        // The west street has street lights on both sides and the block of town houses (city block 0,
        // made below) on its south side.
        if (from == west) {
            network.edges[street].sides[0].profile = 0;
            both_sides(network, street, [](map_edge_side_t& side) { side.vegetation = 0; });
        }
    }
    for (const int32_t node : {city_west, city_east, city_north, dealer_in, city_south})
        network.nodes[node].road_name = place_brenmoor;
    // The crossing's signs name the west and east streets after Brenmoor, as a job's suggested route
    // does (it names the start node of each road it takes), with the city each leads on to as the
    // board's symbol. Every job's route to Tarsk Quarry leaves east, so the north street, which reaches
    // the quarry only by its back gate, and the south street, which ends at the truck dealer, take no
    // place name that a route to Brenmoor would follow: their boards name only where they lead.
    crossing_signs(network, cross,
                   {{west, place_brenmoor, sign_text_ostervale, compass_west},
                    {east, place_brenmoor, sign_text_halvik, compass_east},
                    {south, -1, sign_text_brenmoor_trucks, compass_south},
                    {north, -1, sign_text_tarsk_quarry, compass_north}});

    // North to Tarsk Quarry: through a stretch that road works take over, past trees, to the dock.
    const auto [works_in, works_out] = laid_prefab(map, {0.0f, 0.0f, -22000.0f}, 2, prefab_straight);
    open_road(map, network, city_north, works_in, {}, -1);
    // The quarry's dock is turned about: its entry faces south, towards the junction its loads leave
    // for, and the road from Brenmoor comes in by its back gate from the north, round a bend of 120 m.
    const vec3_t southwards(0.0f, 0.0f, 1.0f);
    const int32_t quarry = map.node({60000.0f, 100.0f, -75000.0f}, southwards);
    const int32_t quarry_gate = loading_dock(map, network, quarry, 2, 2, by_back_gate);
    const int32_t quarry_lane = back_gate_lane(map, network, quarry_gate);
    const std::vector<int32_t> to_quarry =
        open_road_with_bend(map, network, works_out, quarry_lane, {{15000.0f, 0.0f, -55000.0f}},
                            half_turn({46900.0f, 0.0f, -100000.0f}, 12000.0f, 50.0f, 100.0f), -1);
    both_sides(network, to_quarry[0], [](map_edge_side_t& side) { side.vegetation = vegetation_trees; });

    // The junction east of Brenmoor, a second lit crossing: Brenmoor's east road comes in from the
    // west, the quarry's road from the north, and the road to Halvik leaves east.
    const vec3_t junction(80000.0f, 300.0f, -20000.0f);
    const int32_t j_east = map.node(junction + vec3_t(2000.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f});
    const int32_t j_north = map.node(junction + vec3_t(0.0f, 0.0f, -2000.0f), {0.0f, 0.0f, 1.0f});
    const int32_t j_west = map.node(junction + vec3_t(-2000.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f});
    const int32_t j_south = map.node(junction + vec3_t(0.0f, 0.0f, 2000.0f), {0.0f, 0.0f, 1.0f});
    const int32_t junction_cross = map.edge(map_edge_cross, {j_west, j_east, j_south, j_north});
    traffic_lights(network, junction_cross, {true, true, false, true});
    const int32_t j_east_road = arm_lane(map, network, j_east, 1.0f);
    const int32_t j_north_road = arm_lane(map, network, j_north, -1.0f);
    const int32_t j_west_road = arm_lane(map, network, j_west, -1.0f);
    // From the quarry's entry down to the junction, between banks. Its nodes carry the name of the
    // quarry's city rather than of a place beyond the junction: a job's suggested route names the start
    // node of each road it takes, so a route from Halvik or Ostervale to the quarry ends with Brenmoor.
    // The banks end a little before the crossing's lane: a lane does not take a road's terrain on, so
    // they fall to the plain verge of the road's last stretch rather than standing on beside the lane.
    // That stretch runs straight for 120 m: a rig that came out of the bend only 40 m before the lane was
    // still turning as it reached it and, driven straight on, ran into the traffic lights beside the lane.
    // The road leaves the yard's lane; its first bend keeps facing away from the yard's entry, so the
    // banked leg beyond it keeps its line.
    const vec3_t first_bend(70000.0f, 200.0f, -50000.0f);
    const int32_t quarry_road = yard_entry_lane(map, network, quarry, 1.0f, -1);
    const std::vector<int32_t> from_quarry =
        open_road(map, network, quarry_road, j_north_road, {first_bend, {80000.0f, 300.0f, -36000.0f}}, place_brenmoor);
    face(network, from_quarry, 0, first_bend - network.nodes[quarry].position);
    face(network, from_quarry, 1, southwards);
    // The banked leg swings through an S between its bends, and a strip's outer columns lean from the
    // road's square towards its ends' squares the more the further out they lie: over a strip of four
    // cells the bank's far slope, leaning most, came half as wide as it should where the leg turns
    // most, a step for a wheel. A strip twice as wide leans its bank's columns half as much.
    both_sides(network, from_quarry[1], [](map_edge_side_t& side) {
        side.profile = profile_bank;
        side.strip_width = banked_strip_width;
    });
    // Brenmoor's east road through the service station to the junction, a fence beside its first leg.
    const auto [service_in, service_out] = laid_prefab(map, {26000.0f, 0.0f, 0.0f}, 1, prefab_service);
    open_road(map, network, city_east, service_in, {}, place_halvik);
    open_road(map, network, service_out, j_west_road, {}, -1);
    fence(network, {{20500.0f, 0.0f, 1500.0f}, {23000.0f, 0.0f, 1500.0f}, {25500.0f, 0.0f, 1500.0f}});
    // On to Halvik past the weigh station, guard rails along the long leg. The station stands far enough
    // from the junction that a loaded truck turning there, on a way that passes no scales, is not taken
    // for one that drove past them.
    const auto [weigh_in, weigh_out] = laid_prefab(map, junction + vec3_t(16000.0f, 0.0f, 0.0f), 1, prefab_weigh);
    const std::vector<int32_t> past_junction = open_road(map, network, j_east_road, weigh_in, {}, place_halvik);
    direction_sign(network, past_junction[0], 0.1f, compass_east);
    // The junction's sign names each arm after the place it leads to: west past Brenmoor to
    // Ostervale, north to Tarsk Quarry (Brenmoor's), east to Halvik; the south arm leads nowhere.
    crossing_signs(network, junction_cross,
                   {{j_west, place_ostervale, -1, compass_west},
                    {j_east, place_halvik, -1, compass_east},
                    {j_south, -1, -1, compass_south},
                    {j_north, place_brenmoor, -1, compass_north}});
    // Round a bend of 120 m, the road reaches Halvik's yard from the north.
    const int32_t halvik = map.node({235000.0f, 1500.0f, -110000.0f}, southwards);
    const std::vector<int32_t> to_halvik =
        open_road_with_bend(map, network, weigh_out, yard_entry_lane(map, network, halvik, -1.0f, place_halvik),
                            {{160000.0f, 900.0f, -70000.0f}},
                            half_turn({223000.0f, 0.0f, -125000.0f}, 12000.0f, 1300.0f, 1500.0f), place_halvik);
    both_sides(network, to_halvik[0], [](map_edge_side_t& side) {
        side.railing = railing_guard;
        side.railing_shader = 0;
    });
    const int32_t halvik_gate = loading_dock(map, network, halvik, 1, 0, by_entry);
    back_gate_stub(map, network, halvik_gate, place_halvik);

    // West to Ostervale through the gas station, past a sandy patch and trees.
    const auto [gas_in, gas_out] = laid_prefab(map, {-26000.0f, 0.0f, 0.0f}, 3, prefab_gas);
    open_road(map, network, city_west, gas_in, {}, place_ostervale);
    const int32_t ostervale = map.node({-165000.0f, 800.0f, 195000.0f}, {0.0f, 0.0f, 1.0f});
    const std::vector<int32_t> to_ostervale =
        open_road(map, network, gas_out, yard_entry_lane(map, network, ostervale, -1.0f, place_ostervale),
                  {{-70000.0f, 200.0f, 60000.0f}, {-145000.0f, 700.0f, 150000.0f}, {-165000.0f, 780.0f, 175000.0f}},
                  place_ostervale);
    face(network, to_ostervale, 2, southwards);
    direction_sign(network, to_ostervale[0], 0.1f, compass_west);
    sandy_patches(network, to_ostervale[0]);
    both_sides(network, to_ostervale[1], [](map_edge_side_t& side) { side.vegetation = vegetation_trees; });
    const int32_t ostervale_gate = loading_dock(map, network, ostervale, 0, 0, by_entry);
    back_gate_stub(map, network, ostervale_gate, place_ostervale);

    // A dry area over the Halvik dock's yard and a mover.
    const vec3_t halvik_yard = network.nodes[halvik].position + vec3_t(0.0f, 0.0f, dock_arm_z / 2.0f);
    map_miscitem_t& dry = map.item(map_misc_no_weather, halvik_yard, 2000.0f);
    dry.points[1] = halvik_yard - vec3_t(dock_half_width, 0.0f, dock_arm_z / 2.0f);
    dry.points[2] = halvik_yard + vec3_t(dock_half_width, 300.0f, dock_arm_z / 2.0f);
    dry.points[3] = halvik_yard + vec3_t(0.0f, 150.0f, 0.0f);
    dry.model_words[0] = 3000;
    dry.model_words[1] = 3000;
    map_miscitem_t& gate = map.item(map_misc_mover, {-4000.0f, 0.0f, 4000.0f}, 600.0f);
    gate.points[1] = {-4000.0f, 400.0f, 4000.0f};
    gate.params[0] = 250000;
    gate.params[3] = 2 << 16;
    gate.model_words[0] = gate.model_words[1] = 0;  // the yard gate model in its look
    gate.flags = 1 | map_misc_ping_pong | map_misc_night;

    // Each city's start place (data/defs/cities takes them from what this prints), in its trader's yard,
    // and headquarters place, where the marker of the company based there stands, beside the yard.
    struct dock_t {
        int32_t place, entry, turns;
    };
    const dock_t docks[] = {{place_brenmoor, quarry, 2}, {place_halvik, halvik, 0}, {place_ostervale, ostervale, 0}};
    std::printf("start places:");
    for (const dock_t& dock : docks) {
        const city_places_t places = places_at_dock(network, dock.entry, dock.turns);
        headquarters(map, dock.place, places.headquarters);
        std::printf(" %.0f,%.0f,%.0f facing %d", places.start.x, places.start.y, places.start.z,
                    dock.turns == 0 ? 0 : 180);
    }
    std::printf("\n");

    // The block of town houses south of Brenmoor's west road, and the yard gate at the Tarsk quarry dock.
    map_cityblock_t& block = network.cityblocks[network.add_cityblock()];
    block.point_count = 4;
    const vec3_t corners[4] = {
        {-18000.0f, 0.0f, 1500.0f}, {-4000.0f, 0.0f, 1500.0f}, {-4000.0f, 0.0f, 8000.0f}, {-18000.0f, 0.0f, 8000.0f}};
    for (int i = 0; i < 4; ++i) {
        block.points[i] = corners[i];
        block.normals[i] = {0.0f, 1.0f, 0.0f};
        block.texcoords[i][0] = corners[i].x / 1000.0f;
        block.texcoords[i][1] = corners[i].z / 1000.0f;
    }
    block.seed = 7;
    // The quarry yard's gate stands open at its mouth: its bar swung back on its lane's right-hand side,
    // on the line the road's wall follows beyond the lane, solid, so that no truck drives through it, and
    // out of the way of a rig that leaves the lane's edge for the grass beside it.
    map_freeitem_t& yard_gate =
        map.freeitem(network.nodes[quarry].position + prefab_turn({yard_gate_off_road, 0.0f, -300.0f}, 2), 400.0f);
    yard_gate.rotation = {0.0f, 90.0f, 0.0f};
    yard_gate.flags = 1;
    // A shelter beside Ostervale's dock yard, south-west of it: the free item whose model keeps the ground
    // under it dry. It stands off the yard, so that the chase camera of a rig in the yard is never over
    // or in its roof.
    map_freeitem_t& shelter = map.freeitem(
        network.nodes[ostervale].position + vec3_t(-shelter_west_of_dock, 0.0f, shelter_south_of_entry), 2500.0f);
    shelter.model = 1;
    shelter.look = 1;
    // The truck dealer's showroom beside the end of the south street, its front towards the street; solid,
    // so that no truck drives through it.
    map_freeitem_t& showroom = map.freeitem({1900.0f, 0.0f, 11000.0f}, 1200.0f);
    showroom.model = 2;
    showroom.look = 2;
    showroom.flags = 1;

    // A free game starts on the south street's northbound lane, 30 m before the crossing, facing north
    // along it (the start place faces north) with the street, the crossing and its lights ahead.
    network.start_position = {175.0f, 0.0f, 5000.0f};
}

// The AI data and route table of the map beside `map_path`; false, reported, when either is refused.
bool write_economy_files(const road_network_t& network, const char* map_path)
{
    const dock_prefab_lookup_t prefab_of = [](const map_edge_t&) { return &sample_dock_prefab(); };
    std::vector<uint8_t> aid, rte;
    std::string error;
    if (!ai_data_build(network, prefab_of, aid, error) || !route_table_build(network, prefab_of, rte, error)) {
        std::fprintf(stderr, "make_sample_map: %s\n", error.c_str());
        return false;
    }
    for (const auto& [extension, bytes] : {std::pair{"aid", &aid}, std::pair{"rte", &rte}})
        if (!write_bytes(map_side_path(map_path, extension), *bytes)) {
            std::fprintf(stderr, "make_sample_map: cannot write the %s file beside %s\n", extension, map_path);
            return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_map OUTPUT.mbd\n");
        return 2;
    }
    if (!bind_engine_for_tests()) {
        std::fprintf(stderr, "make_sample_map: the engine library cannot be bound\n");
        return 1;
    }
    road_network_t network;
    build(network);
    std::vector<uint8_t> bytes(map_file_size(network));
    map_file_write(network, bytes.data());
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_sample_map: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!write_economy_files(network, argv[1]))
        return 1;
    std::printf("%s: %d nodes, %d edges, %d misc items, %d semaphores\n", argv[1], network.nodes.count,
                network.edges.count, network.miscitems.count, network.semaphore_count);
    return 0;
}
