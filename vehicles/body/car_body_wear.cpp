// The body's wear taken out for a save and given back from one.
#include "vehicles/body/car_body_wear.h"

#include <algorithm>
#include <cmath>

#include "common/engine_api.h"

namespace {

// A saved fraction: 0..1, and 0 for what is no number.
float saved_fraction(const float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// Copies each deform bone's dent amount, up to deform_bone_limit, and the damage as they stand
// now.
car_body_wear_t car_phys_e::wear() const
{
    car_body_wear_t wear;
    for (int i = 0; i < deform_bone_limit; ++i)
        wear.bone_amounts[i] = body_state_.deform_bones[i].amount;
    wear.damage = body_state_.damage;
    return wear;
}

void car_phys_e::restore_wear(const car_body_wear_t& wear, const saved_reader_t& in)
{
    for (int i = 0; i < deform_bone_limit; ++i) {
        // The amounts are read in order, so the first one the reader did not take ends the loop
        // and later bones keep their current dents.
        if (!in.took(&wear.bone_amounts[i]))
            break;
        car_deform_bone_t& bone = body_state_.deform_bones[i];
        bone.amount = saved_fraction(wear.bone_amounts[i]);
        // The clamped amount bends the cabin at once.
        bend_cabin_bone(bone, dent_depth);
    }
    if (in.took(&wear.damage))
        body_state_.damage = saved_fraction(wear.damage);
}

void car_phys_e::bend_cabin_bone(const car_deform_bone_t& bone, const float depth) const
{
    psm_t* const cabin = body_make_.cabin_slot >= 0 ? body_make_.models[body_make_.cabin_slot].model : nullptr;
    if (bone.bone < 0 || !cabin)
        return;
    // The bone is pushed against its direction by amount times depth; amount 0.5 and depth 10 move
    // it 5 units back.
    const vec3_t offset = bone.direction * (-bone.amount * depth);
    api::psm_bone_set_ext_pos(cabin, bone.bone, &offset);
}
