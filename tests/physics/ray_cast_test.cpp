/*
 * Tests physproc_t::ray_cast and physproc_t::query_box against boxes placed with the fixture's
 * wall helper. A ray cast leaves its contact records in phys_output_contacts(), so each ray test
 * reads them there as well as from the returned record. A phys_pair_t filter decides for each
 * candidate whether it stops the ray, is only touched, or is ignored, and ignore lists skip single
 * triangles. The last two tests cover a geometry without bounds, which stays out of the hash but
 * is still offered to box queries, and box queries with swapped corners or a rejecting filter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physproc_fixture.h"

namespace {

using ray_cast_test = physproc_test_t;

// Solid for the geometry at `user`, touch for every other one.
int solid_one(uintptr_t user, const cd_geo_t*, const cd_geo_t* candidate)
{
    // Compares the candidate's address with the one packed into `user`. The first geometry
    // argument is never looked at.
    return reinterpret_cast<const cd_geo_t*>(user) == candidate ? phys_pair_solid : phys_pair_touch;
}

TEST_F(ray_cast_test, two_touches_and_a_solid_come_in_distance_order_and_touches_behind_the_solid_are_dropped)
{
    cd_geo_box_t* near_touch = wall({100, 0, 0}, {10, 100, 100});
    cd_geo_box_t* far_touch = wall({200, 0, 0}, {10, 100, 100});
    cd_geo_box_t* solid = wall({300, 0, 0}, {10, 100, 100});
    wall({400, 0, 0}, {10, 100, 100});  // behind the solid hit
    const phys_pair_t filter{solid_one, reinterpret_cast<uintptr_t>(solid)};
    // The ray runs along +x from the origin to x = 1000, through all four walls.
    const phys_contact_t* hit = process_->ray_cast({0, 0, 0}, {1000, 0, 0}, &filter, nullptr, 0, 0);
    ASSERT_NE(hit, nullptr);
    std::vector<const cd_geo_t*> order;
    for (const phys_contact_t& record : phys_output_contacts())
        order.push_back(record.second);
    // Records come nearest first. The wall at 400 lies past the solid hit, so it leaves no record.
    EXPECT_EQ(order, (std::vector<const cd_geo_t*>{near_touch, far_touch, solid}));
    // The returned record is the nearest one, which here is a touch and not the solid.
    EXPECT_EQ(hit->second, near_touch);
    // The near wall is centred at 100 and is 10 thick, so its face is at 100 - 5 = 95. The key is
    // the squared distance from the ray's start: 95 * 95 = 9025.
    EXPECT_FLOAT_EQ(hit->position.x, 95.0f);
    EXPECT_FLOAT_EQ(hit->key, 95.0f * 95.0f);
    // A ray carries no geometry of its own, so `first` is null and `first_item` is none.
    EXPECT_EQ(hit->first, nullptr);
    EXPECT_EQ(hit->first_item, cd_item_none);
    // Only the last record, the solid wall, is checked for constraint 1.
    EXPECT_EQ(phys_output_contacts().last()->value().constraint, 1);
}

TEST_F(ray_cast_test, a_zero_length_ray_finds_nothing)
{
    wall({0, 0, 0}, {100, 100, 100});
    // A ray 0.0005 long counts as having no length. It starts inside the wall yet finds nothing
    // and leaves no records.
    EXPECT_EQ(process_->ray_cast({0, 0, 0}, {0, 0.0005f, 0}, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_TRUE(phys_output_contacts().is_empty());
}

TEST_F(ray_cast_test, ignore_entries_skip_triangles_by_id_and_by_facing)
{
    // The wall is centred at 100 and is 20 thick, so its front face is at 90 and its back face at
    // 110.
    wall({100, 0, 0}, {20, 100, 100});
    const uint16_t facing_against[] = {0xfffe};
    const uint16_t facing_along[] = {0xffff};
    const struct {
        const uint16_t* ignore;
        int count;
        float expected_x;
    } cases[] = {
        {nullptr, 0, 90.0f},
        {facing_along, 1, 90.0f},
        {facing_against, 1, 110.0f},
        {facing_against, 0, 90.0f},  // a count of 0 ignores nothing
    };
    for (const auto& c : cases) {
        const phys_contact_t* hit = process_->ray_cast({0, 0, 10}, {200, 0, 10}, nullptr, c.ignore, c.count, 0);
        ASSERT_NE(hit, nullptr);
        EXPECT_FLOAT_EQ(hit->position.x, c.expected_x);
    }
    // The front face's two triangles by id: the ray then leaves through the back.
    const phys_contact_t* front = process_->ray_cast({0, 0, 10}, {200, 0, 10}, nullptr, nullptr, 0, 0);
    ASSERT_NE(front, nullptr);
    // Ignoring both front triangles by id lets the ray pass on to the back face at 100 + 10 = 110.
    uint16_t front_ids[] = {2, 3};
    const phys_contact_t* back = process_->ray_cast({0, 0, 10}, {200, 0, 10}, nullptr, front_ids, 2, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->position.x, 110.0f);
}

TEST_F(ray_cast_test, a_geometry_without_bounds_is_kept_out_of_the_hash_but_offered_to_queries)
{
    unbounded_geo_t everywhere;
    insert(&everywhere);
    // With no bounds, the geometry is kept in the unbounded list and not in the hash.
    EXPECT_FALSE(process_->in_hash(&everywhere));
    EXPECT_EQ(process_->unbounded_geoms().count(), 1u);
    vptrlist_t<cd_geo_t*> found;
    // The queried box lies far from anything else, yet the unbounded geometry is still found.
    EXPECT_TRUE(process_->query_box({5000, 0, 0}, {6000, 10, 10}, found, nullptr));
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.first()->value(), &everywhere);
    // A ray gives no hit on it, even though box queries offer it.
    EXPECT_EQ(process_->ray_cast({0, 0, 0}, {100, 0, 0}, nullptr, nullptr, 0, 0), nullptr);
    // The geometry is removed before the local object goes out of scope.
    remove(&everywhere);
}

TEST_F(ray_cast_test, box_query_takes_the_geometries_in_the_box_whatever_order_its_corners_come_in)
{
    cd_geo_box_t* near_box = wall({0, 0, 0}, {100, 100, 100});
    wall({1000, 0, 0}, {100, 100, 100});
    vptrlist_t<cd_geo_t*> found;
    // The corners are given high first. The box spans x 45 to 120, which overlaps the near box's x
    // -50 to 50 but not the far box at 950 to 1050.
    EXPECT_TRUE(process_->query_box({120, 10, 10}, {45, -10, -10}, found, nullptr));
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.first()->value(), near_box);
    found.remove_all();
    // x 95 to 120 lies between the near box's face at 50 and the far box at 950. query_box returns
    // false when it finds nothing.
    EXPECT_FALSE(process_->query_box({95, -10, -10}, {120, 10, 10}, found, nullptr));
    // A filter that returns 0 for every pair keeps query_box from reporting the near box, even
    // though the queried box overlaps it.
    const phys_pair_t none{[](uintptr_t, const cd_geo_t*, const cd_geo_t*) { return 0; }, 0};
    EXPECT_FALSE(process_->query_box({-10, -10, -10}, {10, 10, 10}, found, &none)) << "the filter has its say";
}

}  // namespace
