// Feeds arbitrary bytes to the collision sector (".btr") reader: an accepted tree is walked whole,
// leaf lists and all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "fuzz_engine.h"
#include "world/collision_sector_files.h"
#include "world/world_map_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bind_engine();
    std::string why;
    sector_tree_t tree;
    if (tree.parse(data, size, why)) {
        uint64_t odd = 0;
        // Popping a node and pushing its two children grows the stack by one entry per level
        // walked, so its size depends on parse keeping accepted trees within world_tree_max_depth.
        const cd_bvnode_t* stack[world_tree_max_depth + 4];
        int depth = 0;
        stack[depth++] = tree.root();
        while (depth > 0) {
            const cd_bvnode_t* node = stack[--depth];
            if (node->leaf()) {
                for (uint16_t i = 0; i < node->count(); ++i)
                    odd += node->ids()[i] & 1u;
                continue;
            }
            stack[depth++] = node->first;
            stack[depth++] = node->second;
        }
        // Adding up the low bits ties every id read in every leaf to a result that is tested, so
        // the whole tree is visited and all its leaf lists are read.
        if (odd > size)
            __builtin_trap();
    }
    log_clear_capture();
    return 0;
}
