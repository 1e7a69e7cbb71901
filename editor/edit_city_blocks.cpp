#include <cstring>

#include "editor/edit_ctrl.h"
#include "editor/record_removal.h"

void edit_city_blocks_t::remove_city_block(const int32_t edge, const int32_t side)
{
    if (!ctrl_.edges.valid(edge) || ctrl_.edges[edge].kind != map_edge_city_road || (side != 0 && side != 1))
        return;
    const int32_t block = ctrl_.edges[edge].sides[side].profile;
    if (!ctrl_.cityblocks.valid(block))
        return;
    // The render slots that built the block give its buildings back now, and name no block there.
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s) {
        segment_t* const slot = ctrl_.segment_slot(s);
        if (!slot)
            continue;
        for (int32_t& held : slot->city_blocks) {
            if (held != block)
                continue;
            if (ctrl_.seg_server)
                ctrl_.seg_server->city_blocks().release(ctrl_.cityblocks[block]);
            held = -1;
        }
    }
    for (map_edge_t& other : ctrl_.edges)
        if (other.kind == map_edge_city_road)
            for (map_edge_side_t& other_side : other.sides)
                if (other_side.profile == block)
                    other_side.profile = -1;
    remove_records(ctrl_.cityblocks, block);
    std::memset(static_cast<void*>(&ctrl_.cityblocks.data[ctrl_.cityblocks.count]), 0, sizeof(map_cityblock_t));
    // Every number above the removed block moves down with its record: in the roads and in the slots.
    for (map_edge_t& other : ctrl_.edges)
        if (other.kind == map_edge_city_road)
            for (map_edge_side_t& other_side : other.sides)
                if (other_side.profile > block)
                    --other_side.profile;
    for (int32_t s = 0; s < ctrl_.segment_slot_count; ++s)
        if (segment_t* const slot = ctrl_.segment_slot(s))
            for (int32_t& held : slot->city_blocks)
                if (held > block)
                    --held;
}
