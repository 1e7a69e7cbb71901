#pragma once
#include <cstdint>
#include <vector>

class edit_ctrl_e;

// The editor's city blocks beside City Roads: added on a road's side with the outline the City Roads
// around it give, built again when a road moves, and removed with every number that names them.
class edit_city_blocks_t {
public:
    explicit edit_city_blocks_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Adds a city block on side `side` of City Road `edge` and builds its outline (the block already
    // there when the side has one): its index, or -1 (nothing added) when no block can be built there.
    int32_t add_city_block(int32_t edge, int32_t side);
    // Removes the city block on side `side` of City Road `edge`: every road that names it lets it go,
    // and the block numbers above it, in the roads and in the render slots that built them, move down
    // with their records.
    void remove_city_block(int32_t edge, int32_t side);
    // Gives the block on side `side` of `edge` its four corners from the City Roads around it, which
    // all take the block on the side facing it (giving up another block they had there). False, with
    // nothing changed, when the roads around it make no quadrilateral.
    bool build_city_block(int32_t edge, int32_t side);

private:
    // The walk of a city block's outline from City Road `first` through the crossings at one of its
    // ends (the end node, or the start node when `backward`), appending each City Road met and whether
    // it is run against its direction; true when it came round to a road already listed.
    bool walk_city_block(int32_t first, int32_t side, bool backward, std::vector<int32_t>& edges_out,
                         std::vector<int32_t>& reversed_out);
    // The node of Cross `cross` by which a walk that came in at `node` leaves it on `side`; -1 none.
    int32_t city_block_cross_exit(int32_t cross, int32_t node, int32_t side);

    edit_ctrl_e& ctrl_;
};
