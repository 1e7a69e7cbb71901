#pragma once
#include <cstdint>
#include <vector>

#include "engine/vec.h"
#include "road/segments/aux_segment.h"
#include "road/network/map_edge.h"
#include "road/network/map_node.h"
#include "road/segments/segment.h"

class edit_ctrl_e;

// The editor's operations on the road network: edges and aux edges made, rebuilt and removed, nodes
// joined, split, moved and raised, prefabs placed, the edges' sign runs and the city blocks, each
// keeping the records' numbers consistent.
class edit_edge_ops_t {
public:
    explicit edit_edge_ops_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Whether an edge or aux edge may begin or end at `node` (told why not).
    bool can_begin_edge(int32_t node);
    bool can_end_edge(int32_t node);
    bool can_begin_aux_edge(int32_t node);
    bool can_end_aux_edge(int32_t node);
    // A new edge of the current sub-mode's kind from node `from` to `to` (-1 for a prefab placed at
    // `from`); its index, or -1.
    int32_t create_edge(int32_t from, int32_t to);
    int32_t create_aux_edge(int32_t from, int32_t to);
    void rebuild_edge(int32_t edge);
    void rebuild_aux_edge(int32_t edge);
    void remove_edge(int32_t edge);
    void remove_aux_edge(int32_t edge);
    // Joins node `dropped` into `target`; the edge that moved to the kept node in `out_edge`. False
    // when both begin an edge or one has no free side.
    bool join_nodes(int32_t dropped, int32_t target, int32_t* out_edge);
    // A held node released on `target`: joins it, then every other node of the edges it carried that
    // now lies on a further node (a junction dropped with two arms on two road ends joins both).
    void join_dropped_node(int32_t held, int32_t target);
    void split_node();
    void split_aux_node();
    void move_node(int32_t node, const vec3_t& point);
    float raise_node(int32_t node, float dy);
    float raise_aux_node(int32_t node, float dy);
    void update_roads_at_node(int32_t node);
    void update_prefabs_at_node(int32_t node);
    // Numbers the terrain noise rows of the chain of Roads through `node`: each Road goes on from the
    // row where the Road before it ends.
    void number_noise_from(int32_t node);
    void update_aux_chain(int32_t node);
    int32_t find_node_at(const vec3_t& point, int32_t except) const;
    int32_t edge_starting_at(int32_t node) const;
    int32_t aux_edge_starting_at(int32_t node) const;
    // The default edge of `edge`'s kind, or of the current sub-mode when null; null for sub-modes 5-7.
    const map_edge_t* get_default_edge(const map_edge_t* edge) const;
    // Places the prefab of edge `edge` (the current default when -1) with its origin at `origin`; a new
    // prefab's nodes are written into `nodes`.
    void place_prefab(int32_t origin, int32_t (&nodes)[4], int32_t edge);
    // Where the nodes of `edge`'s prefab lie, in node-slot order, with its origin node at `origin`, and
    // the directions a new prefab's nodes take; the number of nodes (at most 4, 0 without a prefab).
    int32_t prefab_layout(map_edge_t& edge, const vec3_t& origin, vec3_t (&positions)[4], vec3_t (&directions)[4]);
    // Signs. The signs of an edge stand in one run of the sign array from its first sign. Adds a sign at
    // the end of `edge`'s run: its index, -1 when none could be added.
    int32_t add_edge_signs(int32_t edge);
    // Removes sign `index` of `edge`, lowering every sign number above it.
    void remove_signs(int32_t edge, int32_t index);
    // Removes the sign records of `edge`, lowering the sign references above them.
    void remove_edge_signs(int32_t edge);
    // Reports every edge whose first sign does not name it.
    void check_sign_runs();
    // Removes the city block on side `side` of City Road `edge`: every road
    // that names it lets it go, and the block numbers above it, in the roads and in the render slots
    // that built them, move down with their records.
    void remove_city_block(int32_t edge, int32_t side);
    // Adds a city block on side `side` of City Road `edge` and builds its outline (the block already
    // there when the side has one): its index, or -1 (nothing added) when no block can be built there.
    int32_t add_city_block(int32_t edge, int32_t side);
    // The height of the start node of the nearest built road to (x, z), + 200; 0 with none built.
    float height_near(float x, float z) const;
    // After a property change of a modified map: rebuilds every road edge held in a render slot, with
    // its bounds. The map stays marked modified.
    void rebuild_road_slots();
    // Gives back the editor's own render slots (the map is emptied or the editor goes).
    void release_slots();

private:
    // The direction a new prefab node in slot `slot` of `edge` takes.
    vec3_t prefab_node_direction(const map_edge_t& edge, int32_t slot);
    // A node between a junction and a road takes the junction's arm direction (turned to the side the
    // junction is on), so that the road leaves the arm straight. A new junction's nodes face the way the
    // direction table gives, which fits a crossing's arms in their order (west, east, south, north) but
    // not a loading dock's or a prefab laid into a road: without this a road would bend into them.
    void align_to_prefab(int32_t node);
    // True when `node` joins a road to a junction (a road edge on one side, a prefab edge on the other).
    bool road_meets_junction(int32_t node) const;
    float compute_curve_length(const map_node_t& start, const map_node_t& end) const;
    // Gives the block on side `side` of `edge` its four corners from the City Roads around it, which
    // all take the block on the side facing it (giving up another block they had there). False, with
    // nothing changed, when the roads around it make no quadrilateral.
    bool build_city_block(int32_t edge, int32_t side);
    // Lowers every held or picked node index above `removed` (the node itself becomes -1).
    void renumber_held_nodes(int32_t removed);
    void renumber_held_aux_nodes(int32_t removed);
    // Links a new edge to its nodes.
    void link_edge(int32_t edge, int32_t given_node);
    void apply_edge_defaults(map_edge_t& edge, const map_edge_t& source);
    // Builds `edge` into the editor's own slot and takes the bounds from that build.
    void build_bounds(map_edge_t& edge);
    // Moves the sign numbers of the boards the segment server placed, from sign `from` on, by `delta`.
    void shift_placed_signs(int32_t from, int32_t delta);
    // The walk of a city block's outline from City Road `first` through the crossings at one of its
    // ends (the end node, or the start node when `backward`), appending each City Road met and whether
    // it is run against its direction; true when it came round to a road already listed.
    bool walk_city_block(int32_t first, int32_t side, bool backward, std::vector<int32_t>& edges_out,
                         std::vector<int32_t>& reversed_out);
    // The node of Cross `cross` by which a walk that came in at `node` leaves it on `side`; -1 none.
    int32_t city_block_cross_exit(int32_t cross, int32_t node, int32_t side);
    // Deletes node record `node`, lowering every node number above it in the edges.
    void delete_node(int32_t node);
    void delete_aux_node(int32_t node);

    edit_ctrl_e& ctrl_;
    // The editor's own render slots for edges that have none.
    segment_t own_segment_;
    aux_segment_t own_aux_segment_;
};
