// The map's lights on the vehicles' models.
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "engine/psm.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/server/seg_server.h"
#include "vehicles/body/car_phys.h"

// Sets the light callback only when there is a model and the controller link resolves to a map
// with a segment server; otherwise the model is left as it was.
void car_phys_e::light_model(psm_t* const model, const entity_handle_t& controller)
{
    const held_part_t<base_ctrl_e> map(controller);
    if (model && map.get() && map.get()->seg_server)
        api::psm_set_light_callback(model, seg_server_light_callback, map.get()->seg_server);
}

void car_phys_e::light_models()
{
    // Walks all 64 slots rather than `model_count`; empty slots hand over a null model, which
    // `light_model` skips.
    for (const car_model_slot_t& slot : body_make_.models)
        light_model(slot.model, links_.controller_link);
}
