#pragma once
#include "common/saved_fields.h"
#include "vehicles/body/car_phys.h"

// What a save keeps of a vehicle's body: how far each deform bone of its cabin is dented, and its
// damage.
struct car_body_wear_t {
    float bone_amounts[car_phys_e::deform_bone_limit] = {};
    float damage = 0.0f;
};

// The wear's fields in their order in a save.
template <typename io_t, saved_record_of<car_body_wear_t> record_t> void describe(io_t& io, record_t& r)
{
    for (auto& amount : r.bone_amounts)
        io.field(amount);
    io.field(r.damage);
}
