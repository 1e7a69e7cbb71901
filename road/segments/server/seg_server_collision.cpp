// The segment server's collision meshes in the world's physics: how one is built, owned and inserted,
// and how it is taken out again. The city blocks build theirs with these (road/segments/instances/);
// the server's unload takes them out, so the taking out stays beside it.
#include "physics/cd_geo_mesh.h"
#include "physics/contact_owner.h"
#include "physics/physproc.h"
#include "road/segments/server/seg_server_collision.h"
#include "road/segments/server/seg_server_city_blocks.h"
#include "road/segments/server/seg_server.h"

namespace {

// The mesh's tree: groups no larger than this on each axis, or of at most this many triangles, are
// leaves.
constexpr float mesh_tree_threshold = 10.0f;
constexpr uint16_t mesh_tree_leaf_size = 4;

}  // namespace

cd_geo_mesh_t* seg_collision_t::insert_mesh(const std::vector<vec3_t>& vertices, const uint16_t* indices,
                                            const size_t index_count, const std::vector<uint8_t>& materials) const
{
    auto* const mesh = new cd_geo_mesh_t(1);
    mesh->build_begin(0);
    if (!mesh->build_mesh(vertices.data(), static_cast<uint32_t>(vertices.size()), indices,
                          static_cast<uint32_t>(index_count), materials.data(), static_cast<uint32_t>(materials.size()),
                          nullptr, 0)) {
        delete mesh;
        return nullptr;
    }
    mesh->build_end(mesh_tree_threshold, mesh_tree_leaf_size);
    if (owner_) {
        mesh->owner_word = owner_->owner_word;
        mesh->owner_record = owner_;
    }
    phys_insert_geom(physics_, mesh);
    return mesh;
}

void seg_collision_t::remove_mesh(cd_geo_mesh_t*& mesh) const
{
    if (!mesh)
        return;
    if (physics_)
        phys_remove_geom(physics_, mesh);
    if (--mesh->use_count <= 0)
        delete mesh;
    mesh = nullptr;
}

void seg_city_blocks_t::remove_collision()
{
    for (const std::unique_ptr<city_block_instance_t>& built : blocks_)
        if (built)
            collision_.remove_mesh(built->collision);
}

void seg_city_blocks_t::clear()
{
    remove_collision();
    blocks_.clear();
}
