#pragma once
#include <span>

struct psm_t;

// The models of a make a view shows: its parts and the two wheel models, each loaded or null.

// Frees every loaded model of `parts` and both wheels and leaves them null.
void free_make_models(std::span<psm_t*> parts, psm_t*& front_wheel, psm_t*& rear_wheel);

// Gives `model` the shaders of `shaders` (a list as the make's files write it), each looked up in the
// accessory's own folder of the make, then in the make's shared accessory folder.
void set_accessory_shaders(psm_t* model, const char* kind, const char* make, const char* accessory,
                           const char* shaders);
