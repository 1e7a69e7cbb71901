#pragma once
#include <span>

#include "engine/def_obj.h"
#include "common/engine_api.h"
#include "vehicles/body/make_files.h"

struct psm_t;

// The models of a make a view shows: its parts and the two wheel models, each loaded or null.

// Frees every loaded model of `parts` and both wheels and leaves them null.
void free_make_models(std::span<psm_t*> parts, psm_t*& front_wheel, psm_t*& rear_wheel);

// Gives `model` the shaders of `shaders` (a list as the make's files write it), each looked up in the
// accessory's own folder of the make, then in the make's shared accessory folder.
void set_accessory_shaders(psm_t* model, const char* kind, const char* make, const char* accessory,
                           const char* shaders);

// Loads both wheel models of a "wheels" accessory through `load(model, shader)`, each in place of the
// one before, with its low-detail part hidden.
template <typename load_t>
void load_wheel_models(const def_obj_t& accessory, psm_t*& front_wheel, psm_t*& rear_wheel, load_t load)
{
    for (psm_t** wheel : {&front_wheel, &rear_wheel}) {
        const bool front = wheel == &front_wheel;
        if (*wheel)
            api::psm_free(*wheel);
        *wheel = load(accessory.get_value(front ? "front_model" : "rear_model"),
                      accessory.get_value(front ? "front_shader" : "rear_shader"));
        if (*wheel)
            make_show_part(*wheel, "low", false);
    }
}
