#include <gtest/gtest.h>

#include <memory>

#include "physics/contact_filters.h"
#include "engine/entity_reg.h"
#include "../frame/frame_fixture.h"
#include "physics/cd_filter.h"
#include "physics/cd_geo_box.h"
#include "physics/contact_owner.h"
#include "physics/phys_body.h"

namespace {

// A geometry with no owner record.
constexpr int32_t no_owner = 1;
// The candidate is absent.
constexpr int32_t absent = 2;

class contact_filters_test : public world_test_t {
protected:
    // A box geometry whose owner record names `owner` with contact kind `kind`, or without a record
    // for `no_owner`.
    const cd_geo_t* geometry(int32_t kind, uint32_t owner = 1)
    {
        if (kind == absent)
            return nullptr;
        boxes_.push_back(std::make_unique<cd_geo_box_t>(vec3_t{1, 1, 1}, nullptr, 0, 0));
        cd_geo_t& box = *boxes_.back();
        if (kind != no_owner) {
            records_.push_back(std::make_unique<contact_owner_t>(contact_owner_t{owner, kind, 0.0f}));
            box.owner_record = records_.back().get();
        }
        return &box;
    }

    std::vector<std::unique_ptr<cd_geo_box_t>> boxes_;
    std::vector<std::unique_ptr<contact_owner_t>> records_;
};

struct pair_case_t {
    int32_t moving;
    int32_t candidate;
    int answer;
};

TEST_F(contact_filters_test, contact_pair_answers_by_the_kinds_of_both_geometries)
{
    // A parked trailer (-11) stops what runs into it; its own body meets nothing, as a towed one's (-10).
    const pair_case_t cases[] = {
        {-20, no_owner, phys_pair_solid}, {-20, -10, phys_pair_ignore},  {-20, -3, phys_pair_touch},
        {no_owner, -2, phys_pair_solid},  {absent, -2, phys_pair_solid}, {-10, -2, phys_pair_ignore},
        {-20, -2, phys_pair_solid},       {-3, -20, phys_pair_touch},    {-3, -2, phys_pair_touch},
        {-3, -200, phys_pair_solid},      {-3, absent, phys_pair_solid}, {-10, absent, phys_pair_ignore},
        {-20, -11, phys_pair_solid},      {-2, -11, phys_pair_solid},    {-11, -20, phys_pair_ignore},
        {-11, -200, phys_pair_ignore},
    };
    for (const pair_case_t& c : cases) {
        const cd_geo_t* moving = c.moving == absent ? nullptr : geometry(c.moving);
        EXPECT_EQ(filter_contact_pair(0, moving, geometry(c.candidate)), c.answer)
            << "moving " << c.moving << " candidate " << c.candidate;
    }
}

TEST_F(contact_filters_test, a_parked_trailer_lets_through_only_the_truck_it_names)
{
    // A trailer let go across its truck lets that truck (handle word 7) drive out; any other vehicle,
    // and the truck once the trailer names none, still stops at it.
    cd_geo_box_t truck(vec3_t{1, 1, 1}, nullptr, 0, 0), other_truck(vec3_t{1, 1, 1}, nullptr, 0, 0);
    contact_owner_t truck_record{7, contact_kind_player, 0.0f}, other_record{8, contact_kind_vehicle, 0.0f};
    truck.owner_record = &truck_record;
    truck.owner_word = 7;
    other_truck.owner_record = &other_record;
    other_truck.owner_word = 8;
    cd_geo_box_t trailer(vec3_t{1, 1, 1}, nullptr, 0, 0);
    contact_owner_t trailer_record{9, contact_kind_parked_trailer, 0.0f, 7};
    trailer.owner_record = &trailer_record;
    EXPECT_EQ(filter_contact_pair(0, &truck, &trailer), phys_pair_ignore);
    EXPECT_EQ(filter_contact_pair(0, &other_truck, &trailer), phys_pair_solid);

    // Only along its way out: standing or driving out it passes, backed the other way it is held, as it
    // is by the step's integrated move once that is made.
    trailer_record.way_out = {0.0f, 0.0f, -1.0f};
    phys_body_t body;
    body.set_geom(&truck);
    const struct {
        vec3_t velocity;
        int answer;
    } moves[] = {{{0.0f, 0.0f, 0.0f}, phys_pair_ignore},
                 {{30.0f, 0.0f, -200.0f}, phys_pair_ignore},
                 {{200.0f, 0.0f, 0.0f}, phys_pair_ignore},
                 {{0.0f, 0.0f, 150.0f}, phys_pair_solid},
                 {{-200.0f, 0.0f, 5.0f}, phys_pair_solid}};
    for (const auto& move : moves) {
        body.current->linear_velocity = move.velocity;
        EXPECT_EQ(filter_contact_pair(0, &truck, &trailer), move.answer) << move.velocity.z;
    }
    body.current->linear_velocity = {0.0f, 0.0f, -200.0f};
    body.next.position = body.current->position + vec3_t{0.0f, 0.0f, 4.0f};
    body.state_flags |= phys_body_t::state_integrated;
    EXPECT_EQ(filter_contact_pair(0, &truck, &trailer), phys_pair_solid) << "the integrated move backs";
    body.clear_geom();

    trailer_record.lets_through_word = 0;
    EXPECT_EQ(filter_contact_pair(0, &truck, &trailer), phys_pair_solid);
}

TEST_F(contact_filters_test, single_candidate_filters_answer_by_its_kind)
{
    struct case_t {
        int32_t candidate;
        int not_kicked_box;
        int world_ray;
    };
    const case_t cases[] = {
        {no_owner, phys_pair_solid, phys_pair_solid}, {-3, phys_pair_ignore, phys_pair_ignore},
        {-200, phys_pair_solid, phys_pair_solid},     {-2, phys_pair_solid, phys_pair_ignore},
        {-20, phys_pair_solid, phys_pair_ignore},     {5, phys_pair_solid, phys_pair_ignore},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(filter_not_kicked_box(0, nullptr, geometry(c.candidate)), c.not_kicked_box) << c.candidate;
        EXPECT_EQ(filter_world_ray(0, nullptr, geometry(c.candidate)), c.world_ray) << c.candidate;
    }
    // A non-zero user word makes the world ray ignore everything.
    EXPECT_EQ(filter_world_ray(1, nullptr, geometry(-200)), phys_pair_ignore);
    EXPECT_EQ(world_ray_filter.function, &filter_world_ray);
    EXPECT_EQ(world_ray_filter.user, 0u);
}

TEST_F(contact_filters_test, entity_solid_asks_the_object_filter_about_the_owner)
{
    entity_t* owner = entity_create("test.object");
    ASSERT_NE(owner, nullptr);
    owner->entity_flags = 0x80;
    cd_filter_t filter;
    filter.add_rule(0x80, 0, false);  // ignore objects with type bit 0x80
    const auto user = reinterpret_cast<uintptr_t>(&filter);
    const uint32_t handle = owner->handle().word();

    EXPECT_EQ(filter_entity_solid(user, nullptr, geometry(no_owner)), phys_pair_solid);
    EXPECT_EQ(filter_entity_solid(user, nullptr, geometry(-3, handle)), phys_pair_ignore);
    EXPECT_EQ(filter_entity_solid(user, nullptr, geometry(-2, handle)), phys_pair_ignore);
    owner->entity_flags = 0;
    EXPECT_EQ(filter_entity_solid(user, nullptr, geometry(-2, handle)), phys_pair_solid);
    // A handle that no longer resolves is asked as no entity: the default answer, react.
    entity_free(owner);
    EXPECT_EQ(filter_entity_solid(user, nullptr, geometry(-2, handle)), phys_pair_solid);
}

}  // namespace
