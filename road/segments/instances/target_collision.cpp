// The collision mesh of the target marker: while the headquarters building over the player's company
// stands in a world with physics, its model's collision part, turned and placed as the building is
// drawn, is a triangle mesh in the world's physics, so that a truck stops at its walls.
#include "common/engine_api.h"
#include "engine/psm.h"
#include "road/segments/server/model_collision.h"
#include "road/segments/server/seg_server.h"

namespace {

// The material of every triangle of the building, as a free item's triangles take.
constexpr uint8_t building_material = 5;

}  // namespace

void seg_server_t::insert_target_collision()
{
    target_marker_t& target = target_;
    psm_t* const model = defs_.hq_models[target.model];
    if (!collision_.physics() || !target.shown || target.collision || !model)
        return;
    model_collision_t part;
    if (!model_part_collision_copy(model, "zcoll", part) || part.indices.empty())
        return;
    target.collision_vertices.clear();
    for (const vec3_t& vertex : part.positions)
        target.collision_vertices.push_back(target.rotation.rotate(vertex) + target.position);
    target.collision_indices = part.indices;
    target.collision_materials.assign(part.indices.size() / 3, building_material);
    target.collision = collision_.insert_mesh(target.collision_vertices, target.collision_indices.data(),
                                              target.collision_indices.size(), target.collision_materials);
    if (!target.collision)
        api::error("Headquarters model %d: its collision mesh cannot be built; it has no collision", target.model + 1);
}
