#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mem.h"
#include "physics/bv_tree.h"
#include "tree_walks.h"
#include "triangle_soup.h"

// A tree over a soup's triangles, freed with the fixture.
struct soup_tree_t {
    soup_tree_t(const triangle_soup_t& soup, float threshold, uint16_t leaf_size, cd_bvsplit_fn split)
    {
        cd_bvtree_t builder(512, 128);
        builder.set_callbacks(nullptr, threshold, leaf_size, nullptr, nullptr, split);
        for (uint32_t t = 0; t < soup.triangle_count(); ++t) {
            cd_bvitem_t* const item = builder.add_item();
            item->id = t;
            const cd_bounds_t bounds = soup.bounds(t);
            item->minimum = {bounds.minimum[0], bounds.minimum[1], bounds.minimum[2]};
            item->maximum = {bounds.maximum[0], bounds.maximum[1], bounds.maximum[2]};
            item->centre = (item->minimum + item->maximum) * 0.5f;
        }
        size_t size = 0;
        root = builder.build(&size, &block);
    }
    ~soup_tree_t() { mem_sys_free(block); }
    soup_tree_t(const soup_tree_t&) = delete;
    soup_tree_t& operator=(const soup_tree_t&) = delete;

    cd_bvnode_t* root = nullptr;
    void* block = nullptr;
};

// A tree for the copies' walks to be compared on: its soup, the soup's extent and how it is built.
struct soup_tree_case_t {
    const triangle_soup_t* soup;
    float extent;
    float threshold;
    uint16_t leaf_size;
    cd_bvsplit_fn split;
};

// Leaves of one item and of several, groups kept whole by the threshold, and a tree as deep as it is wide
// (past a walk's first stack).
inline std::vector<soup_tree_case_t> soup_tree_cases()
{
    static const triangle_soup_t soup(400, 3000.0f, 17);
    static const triangle_soup_t row_soup(300, 6000.0f, 4);
    return {{&soup, 3000.0f, 0.0f, 1, nullptr},
            {&soup, 3000.0f, 0.0f, 2, nullptr},
            {&soup, 3000.0f, 400.0f, 5, nullptr},
            {&row_soup, 6000.0f, 0.0f, 1, peel_lowest}};
}
