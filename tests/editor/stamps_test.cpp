/*
 * Tests stamp placement on one road's sides. The at helper fakes a picked cell and calls
 * check_stamps, which places or removes the chosen brush's stamp in the road's group of four stamp
 * records. It refuses a stamp that overlaps another on the same side, one whose shader matches the
 * side's ground, a fifth stamp in a full group, and the removal of an empty cell. The last test
 * covers the ground-quad point test that picking uses.
 */
#include "editor_fixture.h"
#include "road/segments/server/seg_server.h"
#include "../road/seg_server_access.h"

namespace {

// A Road whose sides lie on ground shader 0, and two stamp templates: 3 rows by 2 columns, and 1 by 1.
class stamps : public editor_test_t {
protected:
    void SetUp() override
    {
        // Both sides' terrain is set to shader 0, so the chosen stamp shader 4 differs from the
        // ground unless a test changes it.
        editor_test_t::SetUp();
        edge = road(node(0.0f, 0.0f), node(8000.0f, 0.0f));
        ctrl.edges[edge].sides[0].terrain = ctrl.edges[edge].sides[1].terrain = 0;
        seg_server_access::defs(*ctrl.seg_server).brushes.resize(2);
        seg_server_access::defs(*ctrl.seg_server).brushes[0].width = 3;
        seg_server_access::defs(*ctrl.seg_server).brushes[0].height = 2;
        seg_server_access::defs(*ctrl.seg_server).brushes[1].width =
            seg_server_access::defs(*ctrl.seg_server).brushes[1].height = 1;
        // Selects brush 0 (3 by 2) with shader 4 for the stamps the tests place.
        ctrl.choose_stamp(0, 4);
    }
    // Places (or removes) the brush's stamp at (row, column) as a press over that cell does.
    bool at(int32_t row, int32_t column, bool remove = false)
    {
        // Setting found is required, because check_stamps acts on the stamp cell only when a cell
        // was found.
        ctrl.picking().stamp_cell().found = true;
        ctrl.picking().stamp_cell().edge = edge;
        ctrl.picking().stamp_cell().row = row;
        ctrl.picking().stamp_cell().column = column;
        return ctrl.items().check_stamps(remove);
    }
    // Indexes within the edge's group, which starts at the record named by the edge's stamp field.
    const map_stamp_t& slot(int32_t s) { return ctrl.stamps[ctrl.edges[edge].stamp + s]; }

    // Stays −1 until SetUp builds the road.
    int32_t edge = -1;
};

TEST_F(stamps, a_stamp_is_refused_where_it_would_overlap_one_on_its_side_and_nowhere_else)
{
    // The first stamp creates the whole group of four records, and only slot 0 is filled.
    ASSERT_TRUE(at(5, 2));
    EXPECT_EQ(slot(0).brush, 0);
    EXPECT_EQ(slot(0).shader, 4);
    EXPECT_EQ(slot(1).brush, -1) << "the group of four was made with the first stamp";
    struct case_t {
        int32_t row, column;
        bool placed;
        const char* why;
    };
    // The stamp at (5, 2) covers rows 4 to 6 and columns 1 and 2.
    const case_t cases[] = {
        {6, 3, false, "rows and columns overlap on the same side"},
        {5, -2, true, "the other side of the road"},
        {8, 2, true, "rows 7 to 9 are clear of it"},
    };
    // Negative columns lie on the other side from positive ones, so (5, −2) meets nothing despite
    // sharing rows.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(at(c.row, c.column), c.placed);
    }
    EXPECT_TRUE(engine_log_has("Stamps are too close !"));
    // A 1-by-1 stamp in column 0 lies on neither side: it meets no stamp.
    ctrl.choose_stamp(1, ctrl.settings().stamp_shader);
    EXPECT_TRUE(at(5, 0));
    // Placing again on a stamp's own cell takes its record and is not tested against itself.
    ctrl.choose_stamp(0, 6);
    EXPECT_TRUE(at(5, 2));
    EXPECT_EQ(slot(0).shader, 6);
    // Replacing a stamp takes over its record, so all four records still belong to one group.
    EXPECT_EQ(ctrl.stamps.count, 4);
}

TEST_F(stamps, the_sides_own_shader_a_full_group_and_an_empty_cell_change_nothing)
{
    ctrl.edges[edge].sides[0].terrain = 4;
    // Column −3 lies on side 0, whose terrain now matches the chosen shader 4, so the stamp is
    // refused.
    EXPECT_FALSE(at(5, -3)) << "the second side's ground is already shader 4";
    EXPECT_TRUE(engine_log_has("This stamp has same shader as background !"));
    EXPECT_EQ(ctrl.edges[edge].stamp, 0) << "the group made for it stays";
    EXPECT_EQ(slot(0).brush, -1);

    // Rows 0, 10, 20 and 30 are far enough apart that all four fit and fill the group.
    for (int32_t row = 0; row < 4; ++row)
        ASSERT_TRUE(at(row * 10, 3));
    const map_stamp_t fourth = slot(3);
    EXPECT_FALSE(at(50, 3)) << "a fifth stamp does not take the place of the fourth";
    EXPECT_EQ(slot(3).row, fourth.row);
    EXPECT_EQ(slot(3).brush, 0);
    EXPECT_FALSE(at(60, 3, true)) << "no stamp there: none is removed";
    for (int32_t s = 0; s < 4; ++s)
        EXPECT_NE(slot(s).brush, -1) << s;
    // Removing the row-10 stamp frees slot 1 by setting its brush and shader to −1, and the next
    // placement reuses that record.
    EXPECT_TRUE(at(10, 3, true));
    EXPECT_EQ(slot(1).brush, -1);
    EXPECT_EQ(slot(1).shader, -1);
    EXPECT_TRUE(at(50, 3)) << "the freed record takes the next stamp";
    EXPECT_EQ(slot(1).row, 50);
}

TEST_F(stamps, a_point_on_a_cells_side_or_corner_is_in_it_by_the_crossing_count)
{
    // The quad spans x 0..400 and z 0..300; points on its z = 0 and z = 300 edges count as inside.
    const vec3_t quad[4] = {{0.0f, 0.0f, 0.0f}, {400.0f, 0.0f, 0.0f}, {400.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 300.0f}};
    struct case_t {
        float x, z;
        bool inside;
    };
    const case_t cases[] = {
        {200.0f, 150.0f, true},  {200.0f, 0.0f, true},   {200.0f, 300.0f, true},
        {450.0f, 150.0f, false}, {200.0f, -1.0f, false}, {-10.0f, 150.0f, false},
    };
    for (const case_t& c : cases) {
        // point_in_ground_quad reads the pointer's ground point, so each case sets it first.
        ctrl.pointer_editing().pointer().ground = vec3_t(c.x, 0.0f, c.z);
        EXPECT_EQ(ctrl.picking().point_in_ground_quad(quad), c.inside) << c.x << ", " << c.z;
    }
}

}  // namespace
