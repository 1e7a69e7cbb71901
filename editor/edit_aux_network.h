#pragma once
#include <cstdint>

#include "road/segments/slots/aux_segment.h"

class edit_ctrl_e;

// The editor's aux network: aux edges made from the defaults, built again, removed with the aux
// nodes they leave alone; aux nodes raised and split, each chain's node directions kept along it;
// and the editor's own render slot for aux edges that have none.
class edit_aux_network_t {
public:
    explicit edit_aux_network_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Whether an aux edge may begin or end at `node` (told why not).
    bool can_begin_aux_edge(int32_t node);
    bool can_end_aux_edge(int32_t node);
    // A new aux edge from aux node `from` to `to`; its index, or -1.
    int32_t create_aux_edge(int32_t from, int32_t to);
    void rebuild_aux_edge(int32_t edge);
    void remove_aux_edge(int32_t edge);
    // The node and its neighbours turn along the chain, and their edges are built again.
    void update_aux_chain(int32_t node);
    float raise_aux_node(int32_t node, float dy);
    // The held aux node's forward edge goes to a new aux node, which the pointer then holds.
    void split_aux_node();
    int32_t aux_edge_starting_at(int32_t node) const;
    // Gives back the editor's own render slot (the map is emptied or the editor goes).
    void release_slot();

private:
    // Deletes aux node record `node`, lowering every aux node number above it in the aux edges.
    void delete_aux_node(int32_t node);
    // Lowers every held or picked aux node index above `removed` (the node itself becomes -1).
    void renumber_held_aux_nodes(int32_t removed);

    edit_ctrl_e& ctrl_;
    // The editor's own render slot for aux edges that have none.
    aux_segment_t own_aux_segment_;
};
