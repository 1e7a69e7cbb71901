#include "road/segments/slots/road_section_split.h"

#include <gtest/gtest.h>

namespace {

TEST(road_section_split, pieces_cover_every_row_once)
{
    struct case_t {
        int64_t bytes;
        int32_t rows, pieces, per, last;
    };
    const case_t cases[] = {
        {5 * 55296, 10, 5, 2, 2},    // six planned, five needed
        {2 * 55296, 10, 3, 4, 2},    // three planned: 4, 4, 2
        {0, 10, 1, 11, 10},          // one piece takes every row
        {19 * 55296, 10, 10, 1, 1},  // more planned than rows: one row each
        {0, 0, 1, 2, 1},             // an edge always has a row
    };
    for (const case_t& c : cases) {
        const road_section_split_t split = road_section_split(c.bytes, c.rows);
        EXPECT_EQ(split.pieces, c.pieces) << c.bytes << " " << c.rows;
        EXPECT_EQ(split.rows_per_piece, c.per) << c.bytes << " " << c.rows;
        EXPECT_EQ(split.last_rows, c.last) << c.bytes << " " << c.rows;
    }
}

}  // namespace
