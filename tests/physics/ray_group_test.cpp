#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "physproc_fixture.h"

namespace {

using ray_group_test = physproc_test_t;

// What one ray found, from ray_cast or from a group.
struct answer_t {
    bool found = false;
    phys_contact_t hit;
};

bool same_answer(const answer_t& a, const answer_t& b)
{
    if (a.found != b.found)
        return false;
    if (!a.found)
        return true;
    // Bit for bit: the group must give the very sums ray_cast gives.
    const auto same_vector = [](const vec3_t& u, const vec3_t& v) { return std::memcmp(&u, &v, sizeof(u)) == 0; };
    return a.hit.first == b.hit.first && a.hit.second == b.hit.second && same_vector(a.hit.position, b.hit.position) &&
           same_vector(a.hit.direction, b.hit.direction) && a.hit.first_item == b.hit.first_item &&
           a.hit.second_item == b.hit.second_item && a.hit.flags == b.hit.flags &&
           std::memcmp(&a.hit.key, &b.hit.key, sizeof(float)) == 0 && a.hit.constraint == b.hit.constraint;
}

// Casts the rays one by one and as a group, and expects the same answers.
void expect_group_as_single(physproc_t& process, const std::vector<vec3_t>& from, const std::vector<vec3_t>& to,
                            const phys_pair_t* filter)
{
    const int count = static_cast<int>(from.size());
    std::vector<answer_t> single(from.size());
    for (int i = 0; i < count; ++i) {
        const phys_contact_t* const hit = process.ray_cast(from[i], to[i], filter, nullptr, 0, 0);
        single[i].found = hit != nullptr;
        if (hit)
            single[i].hit = *hit;
    }
    phys_contact_t hits[physproc_t::ray_group_limit];
    bool found[physproc_t::ray_group_limit];
    process.ray_cast_group(from.data(), to.data(), count, filter, 0, hits, found);
    for (int i = 0; i < count; ++i) {
        const answer_t grouped{found[i], found[i] ? hits[i] : phys_contact_t{}};
        EXPECT_TRUE(same_answer(single[i], grouped))
            << "ray " << i << " from " << from[i].x << ", " << from[i].y << ", " << from[i].z;
    }
}

// Solid for every geometry but the one at `user`, which is ignored.
int ignore_one(uintptr_t user, const cd_geo_t*, const cd_geo_t* candidate)
{
    return reinterpret_cast<const cd_geo_t*>(user) == candidate ? phys_pair_ignore : phys_pair_solid;
}

TEST_F(ray_group_test, two_tops_met_at_one_distance_give_the_one_a_lone_ray_gives_though_the_group_meets_them_in_turn)
{
    // The hash holds `right` (one column of 200-unit cells) before `left` (two columns): a lone ray over
    // their overlap meets right first and reports left, the last of the nearest, while the group's box
    // also covers left's other column and meets left first.
    cd_geo_box_t* const right = wall({255, 0, 0}, {100, 20, 20});
    cd_geo_box_t* const left = wall({210, 0, 0}, {100, 20, 20});
    const std::vector<vec3_t> from{{230, 50, 0}, {170, 50, 0}};
    const std::vector<vec3_t> to{{230, -50, 0}, {170, -50, 0}};
    const phys_contact_t* const lone = process_->ray_cast(from[0], to[0], nullptr, nullptr, 0, 0);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->second, left);
    EXPECT_NE(lone->second, right);
    expect_group_as_single(*process_, from, to, nullptr);
}

TEST_F(ray_group_test, groups_of_rays_give_what_each_ray_cast_alone_gives)
{
    // Walls of every hash level over a square, some overlapping, one geometry without bounds; groups of
    // short rays close together (a vehicle's wheels), some running along a face or of no length.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-2000.0f, 2000.0f), size(5.0f, 900.0f), height(-50.0f, 50.0f);
    std::vector<cd_geo_box_t*> walls;
    for (int i = 0; i < 60; ++i)
        walls.push_back(wall({place(random), height(random), place(random)}, {size(random), 20.0f, size(random)}));
    wall({0, 0, 0}, {400, 20, 400});
    wall({0, 0, 0}, {400, 20, 400});  // the same box twice: every ray over it meets two tops at once
    unbounded_geo_t everywhere;
    insert(&everywhere);
    const phys_pair_t all_solid{phys_pair_all_solid, 0};
    const phys_pair_t ignoring{ignore_one, reinterpret_cast<uintptr_t>(walls[3])};
    const phys_pair_t touching{touch_one, reinterpret_cast<uintptr_t>(walls[5])};
    const phys_pair_t* const filters[] = {nullptr, &all_solid, &ignoring, &touching};
    std::uniform_real_distribution<float> spread(-300.0f, 300.0f);
    for (int group = 0; group < 300; ++group) {
        const vec3_t centre =
            group % 10 == 0 ? vec3_t{spread(random), 0.0f, spread(random)} : vec3_t{place(random), 0.0f, place(random)};
        const int count = 1 + group % physproc_t::ray_group_limit;
        std::vector<vec3_t> from, to;
        for (int i = 0; i < count; ++i) {
            const vec3_t at = centre + vec3_t{spread(random), 0.0f, spread(random)};
            from.push_back(at + vec3_t{0.0f, 300.0f, 0.0f});
            to.push_back(at - vec3_t{0.0f, 100.0f + (i == 2 ? 0.0f : spread(random)), 0.0f});
            if (i == 3)
                to.back() = from.back();  // no length: finds nothing
            if (i == 4)
                from.back().y = to.back().y = 10.0f;  // along the walls' tops
        }
        expect_group_as_single(*process_, from, to, filters[group % 4]);
    }
    remove(&everywhere);
}

TEST_F(ray_group_test, an_empty_group_and_a_world_without_geometry_find_nothing)
{
    bool found[2] = {true, true};
    phys_contact_t hits[2];
    process_->ray_cast_group(nullptr, nullptr, 0, nullptr, 0, hits, found);
    EXPECT_TRUE(found[0]);
    const vec3_t from[2] = {{0, 100, 0}, {50, 100, 0}};
    const vec3_t to[2] = {{0, -100, 0}, {50, -100, 0}};
    process_->ray_cast_group(from, to, 2, nullptr, 0, hits, found);
    EXPECT_FALSE(found[0]);
    EXPECT_FALSE(found[1]);
}

}  // namespace
