// The collision meshes of the segment server's scenery. In a world with physics each built city block's
// ground quad and the boxes behind its sides' buildings are one triangle mesh in the world's physics, so
// that vehicles drive on the block and stop at its houses.
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

namespace {

// Triangle materials: the ground quad, the sides' boxes (the first side's all alike, the others' first
// two triangles apart).
constexpr uint8_t ground_material = 3;
constexpr uint8_t side_material = 5;
constexpr uint8_t side_front_material = 4;
// Triangles of a side's box, and of them the front pair the further sides mark apart.
constexpr int32_t side_box_triangles = 8;
constexpr int32_t side_front_triangles = 2;

}  // namespace

void seg_server_t::set_physics(physproc_t* physics, contact_owner_t* owner)
{
    city_blocks_.remove_collision();
    collision_.attach(physics, owner);
    city_blocks_.insert_collision();
}

void seg_city_blocks_t::insert_collision()
{
    for (const std::unique_ptr<city_block_instance_t>& built : blocks_)
        if (built)
            insert_block_collision(*built);
}

void seg_city_blocks_t::insert_block_collision(city_block_instance_t& built) const
{
    if (!collision_.physics() || built.collision || built.indices.empty())
        return;
    built.collision_vertices.assign(built.corners, built.corners + 4);
    built.collision_vertices.insert(built.collision_vertices.end(), built.side_boxes.begin(), built.side_boxes.end());
    // The ground quad is there only for a block with four corners; the sides follow it.
    const bool ground = built.indices.size() % 24 == 6;
    const size_t sides = (built.indices.size() - (ground ? 6 : 0)) / 24;
    built.collision_materials.assign(ground ? 2 : 0, ground_material);
    for (size_t side = 0; side < sides; ++side)
        for (int32_t t = 0; t < side_box_triangles; ++t)
            built.collision_materials.push_back(side > 0 && t < side_front_triangles ? side_front_material
                                                                                     : side_material);
    built.collision = collision_.insert_mesh(built.collision_vertices, built.indices.data(), built.indices.size(),
                                             built.collision_materials);
    if (!built.collision)
        api::error("City block %d: its collision mesh cannot be built; it has no collision", built.block);
}
