/*
 * Frees the given part models and the two wheel models, setting each freed pointer to null so a
 * repeated call skips it. It also hands an accessory model's shader list to make_set_shaders with
 * two folders: the accessory's own, listed before the make's shared accessory folder.
 */
#include "ui/components/ui_make_models.h"

#include <cstdio>

#include "engine/psm.h"
#include "common/engine_api.h"
#include "vehicles/body/make_files.h"

void free_make_models(const std::span<psm_t*> parts, psm_t*& front_wheel, psm_t*& rear_wheel)
{
    for (psm_t*& model : parts)
        if (model) {
            api::psm_free(model);
            model = nullptr;
        }
    for (psm_t** model : {&front_wheel, &rear_wheel})
        if (*model) {
            api::psm_free(*model);
            *model = nullptr;
        }
}

void set_accessory_shaders(psm_t* model, const char* kind, const char* make, const char* accessory, const char* shaders)
{
    // A null or empty shader list leaves the model untouched, with no paths built.
    if (!shaders || !shaders[0])
        return;
    char folder[256];
    char shared[256];
    std::snprintf(folder, sizeof folder, "/makes/%s/%s/acc/%s", kind, make, accessory);
    std::snprintf(shared, sizeof shared, "/makes/%s/%s/acc/shared", kind, make);
    const char* const folders[] = {folder, shared};
    make_set_shaders(model, shaders, folders, 2, true);
}
