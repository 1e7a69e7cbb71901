/*
 * Tests physproc_t::collide_pair, which tests one geometry against another at a given position,
 * and physproc_t::collide_geom, which sweeps a geometry from one pose to another. cd_test_counts()
 * tallies the pair tests made, so tests snapshot or reset it before a call. The sweep tests check
 * the returned contact and the last free pose written to `reached`. They also check how many
 * positions a free move tests, that a touch lets the sweep finish, that a turn is stopped with the
 * geometry's own orientation restored, that a box starting inside a wall may leave it but not go
 * deeper, and that far-off or not-a-number poses are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "grid_mesh.h"
#include "physproc_fixture.h"

namespace {

using sweep_test = physproc_test_t;

TEST_F(sweep_test, pair_test_finds_the_floor_triangles_under_a_box_and_nothing_above_them)
{
    grid_mesh_t floor(4, 4, 100.0f, 0.0f, 2);
    // The box has half height 50. At y = 49 its bottom reaches y = -1, below the grid's plane; at
    // y = 51 it stays at y = 1, above it.
    cd_geo_box_t* box = probe({150, 0, 150}, {100, 100, 100});
    std::vector<phys_pair_hit_t> hits;
    // Snapshot of the counter: each collide_pair call should add exactly one pair test.
    const uint32_t pair_tests = cd_test_counts().pair_tests;
    EXPECT_GT(process_->collide_pair(box, &floor, {150, 49, 150}, &hits), 0);
    EXPECT_EQ(cd_test_counts().pair_tests, pair_tests + 1);
    for (const phys_pair_hit_t& hit : hits) {
        EXPECT_EQ(hit.item, cd_item_none);
        // A 4 by 4 grid of two triangles per cell has 32 triangles, so every valid id is below 32.
        EXPECT_LT(hit.other_item, 32u);
    }
    EXPECT_EQ(std::count(hits.begin(), hits.end(), hits.front()), 1) << "each primitive once";
    // Without a hit list, the call returns 1 for a contact and 0 for none.
    EXPECT_EQ(process_->collide_pair(box, &floor, {150, 49, 150}, nullptr), 1);
    EXPECT_EQ(process_->collide_pair(box, &floor, {150, 51, 150}, nullptr), 0);
    EXPECT_EQ(floor.trees_out, 0) << "every tree handed out is given back";
}

TEST_F(sweep_test, a_sweep_without_motion_reports_the_end_pose_and_no_impact)
{
    wall({0, 0, 0}, {100, 100, 100});
    cd_geo_box_t* box = probe({0, 0, 0}, {10, 10, 10});
    // Preset to a pose that differs from both ends, so the check shows the sweep overwrites it.
    phys_pose_t reached{{1, 2, 3}, quat_t(0, 0, 0, 0.5f)};
    const phys_pose_t pose{{0, 0, 0}, quat_t()};
    EXPECT_EQ(process_->collide_geom(pose, pose, box, 10.0f, 1.0f, nullptr, &reached), nullptr);
    EXPECT_EQ(reached.position, vec3_t(0, 0, 0));
    EXPECT_EQ(reached.orientation, quat_t());
}

TEST_F(sweep_test, a_free_hundred_unit_move_is_tested_at_ten_positions)
{
    // The wall's bottom is at 10.5 - 5 = 5.5 and the box's top at 5, so the wall is a candidate
    // that stays 0.5 clear.
    wall({50, 10.5f, 0}, {10, 10, 10});  // just above the path: a candidate, never touched
    cd_geo_box_t* box = probe({0, 0, 0}, {10, 10, 10});
    // Cleared so that only this sweep's pair tests are counted.
    cd_test_counts() = cd_test_counts_t{};
    phys_pose_t reached;
    EXPECT_EQ(
        process_->collide_geom({{0, 0, 0}, quat_t()}, {{100, 0, 0}, quat_t()}, box, 10.0f, 1.0f, nullptr, &reached),
        nullptr);
    // A 100-unit move at the 10-unit step passed in gives 10 tested positions.
    EXPECT_EQ(cd_test_counts().pair_tests, 10u);
    EXPECT_EQ(reached.position, vec3_t(100, 0, 0));
}

TEST_F(sweep_test, a_wall_45_ahead_is_met_within_the_refined_step_and_the_last_free_pose_is_reported)
{
    // The box's front face starts at x = 5; the wall's near face is at x = 50.
    cd_geo_box_t* target = wall({100, 0, 0}, {100, 100, 100});
    cd_geo_box_t* box = probe({0, 0, 0}, {10, 10, 10});
    phys_pose_t reached;
    // The box's front reaches the wall's face at x = 50 when its centre is at 45. The checks allow
    // the last free pose anywhere from 43.75 to 45.
    const phys_contact_t* hit =
        process_->collide_geom({{0, 0, 0}, quat_t()}, {{100, 0, 0}, quat_t()}, box, 10.0f, 1.0f, nullptr, &reached);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->first, box);
    EXPECT_EQ(hit->second, target);
    EXPECT_EQ(hit->constraint, 1);
    // The direction is the unit direction of the move, along +x.
    EXPECT_EQ(hit->direction, vec3_t(1, 0, 0));
    EXPECT_LE(reached.position.x, 45.0f);
    EXPECT_GE(reached.position.x, 45.0f - 1.25f);
    EXPECT_GT(hit->position.x, reached.position.x) << "the contact lies beyond the last free pose";
    EXPECT_LE(hit->position.x - reached.position.x, 1.25f + 1e-3f);
}

TEST_F(sweep_test, a_touch_candidate_is_reported_and_the_sweep_goes_on_to_the_end)
{
    cd_geo_box_t* gate = wall({50, 0, 0}, {10, 100, 100});
    cd_geo_box_t* box = probe({0, 0, 0}, {10, 10, 10});
    // The filter makes the gate only a touch, so it is reported with constraint 0 while the box
    // reaches x = 100.
    const phys_pair_t filter{touch_one, reinterpret_cast<uintptr_t>(gate)};
    phys_pose_t reached;
    const phys_contact_t* hit =
        process_->collide_geom({{0, 0, 0}, quat_t()}, {{100, 0, 0}, quat_t()}, box, 10.0f, 1.0f, &filter, &reached);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->second, gate);
    EXPECT_EQ(hit->constraint, 0);
    EXPECT_EQ(reached.position, vec3_t(100, 0, 0));
    // Keys must never decrease along the record list.
    float last_key = 0.0f;
    for (const phys_contact_t& record : phys_output_contacts()) {
        EXPECT_GE(record.key, last_key) << "contacts stay in key order";
        last_key = record.key;
    }
}

TEST_F(sweep_test, a_turn_in_place_against_a_close_wall_stops_and_leaves_the_geometry_unturned)
{
    // A long thin box turning about y sweeps its ends into a wall beside it.
    wall({0, 0, 60}, {400, 100, 10});
    // The bar's ends are 100 from its centre and would swing to z = 100, while the wall's near
    // face is at z = 55. The turn must stop well short of the quarter; the check allows less than
    // 0.6 rad.
    cd_geo_box_t* bar = probe({0, 0, 0}, {200, 10, 10});
    quat_t quarter;
    quarter.set({0, 1, 0}, 90.0f);
    phys_pose_t reached;
    const phys_contact_t* hit =
        process_->collide_geom({{0, 0, 0}, quat_t()}, {{0, 0, 0}, quarter}, bar, 10.0f, 5.0f, nullptr, &reached);
    ASSERT_NE(hit, nullptr);
    EXPECT_LT(quat_t::get_delta(quat_t(), reached.orientation).get_rotation_rad(), 0.6f);
    EXPECT_FALSE(bar->rotated()) << "the sweep gives the geometry back its own orientation";
}

TEST_F(sweep_test, a_box_that_starts_in_a_wall_moves_out_of_it_along_it_and_turns_but_goes_no_deeper)
{
    // The wall's near face is at x = 50; the box starts 2 units into it.
    cd_geo_box_t* target = wall({100, 0, 0}, {100, 100, 100});
    // The box's front face starts at 52, 2 units past the wall's face at 50.
    cd_geo_box_t* box = probe({47, 0, 0}, {10, 10, 10});
    struct move_t {
        const char* name;
        vec3_t end;
        float turn_degrees;
        bool stopped;
    };
    const move_t moves[] = {
        {"straight out", {17, 0, 0}, 0.0f, false},
        {"out at a slant", {40, 0, 30}, 0.0f, false},
        {"along the face", {47, 0, 40}, 0.0f, false},
        {"turning in place, as a truck steers away from a wall", {47, 0, 0}, 20.0f, false},
        {"deeper in", {60, 0, 0}, 0.0f, true},
        {"deeper at a slant", {50, 0, 30}, 0.0f, true},
    };
    for (const move_t& move : moves) {
        quat_t turn;
        if (move.turn_degrees != 0.0f)
            turn.set({0, 1, 0}, move.turn_degrees);
        phys_pose_t reached;
        const phys_contact_t* hit =
            process_->collide_geom({{47, 0, 0}, quat_t()}, {move.end, turn}, box, 2.0f, 1.0f, nullptr, &reached);
        // Moves that do not go deeper must reach their end pose exactly. Moves that go deeper are
        // stopped at the target and gain at most 0.05 along x.
        EXPECT_EQ(hit != nullptr, move.stopped) << move.name;
        if (move.stopped) {
            EXPECT_EQ(hit->second, target) << move.name;
            EXPECT_LE(reached.position.x, 47.0f + 0.05f) << move.name << ": no farther into the wall";
        } else {
            EXPECT_EQ(reached.position, move.end) << move.name;
            EXPECT_EQ(reached.orientation, turn) << move.name;
        }
    }
}

TEST_F(sweep_test, a_move_to_a_pose_outside_the_world_or_not_a_number_is_refused_and_the_box_stays)
{
    // A body blown up by a bad contact asks for such moves; sub-steps along them never reach the end.
    wall({50, 0, 0}, {10, 100, 100});
    cd_geo_box_t* box = probe({0, 0, 0}, {10, 10, 10});
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    struct move_t {
        const char* name;
        phys_pose_t end;
    };
    const move_t moves[] = {
        {"a thousand million kilometres away", {{1.0e30f, 0, 0}, quat_t()}},
        {"to a position not a number", {{not_a_number, 0, 0}, quat_t()}},
        {"to an orientation not a number", {{10, 0, 0}, quat_t(not_a_number, 0, 0, 1)}},
    };
    for (const move_t& move : moves) {
        cd_test_counts() = cd_test_counts_t{};
        // Preset so the check shows the start pose is written back.
        phys_pose_t reached{{1, 2, 3}, quat_t()};
        EXPECT_EQ(process_->collide_geom({{0, 0, 0}, quat_t()}, move.end, box, 10.0f, 1.0f, nullptr, &reached), nullptr)
            << move.name;
        EXPECT_EQ(reached.position, vec3_t(0, 0, 0)) << move.name;
        // No pair tests at all: the move is refused before any position is tried.
        EXPECT_EQ(cd_test_counts().pair_tests, 0u) << move.name;
    }
}

}  // namespace
