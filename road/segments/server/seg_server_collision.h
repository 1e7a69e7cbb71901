#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/vec.h"

class cd_geo_mesh_t;
class physproc_t;
struct contact_owner_t;

// The physics the segment server's scenery (the built city blocks, the target marker) collides in, and
// how one of its meshes is built, owned, inserted and taken out again.
class seg_collision_t {
public:
    // Collides in `physics` (null: none) with meshes owned by `owner` from now on.
    void attach(physproc_t* physics, contact_owner_t* owner)
    {
        physics_ = physics;
        owner_ = physics ? owner : nullptr;
    }
    physproc_t* physics() const { return physics_; }

    // A mesh over `vertices`, `index_count` `indices` and one of `materials` per triangle (arrays the
    // caller keeps while the mesh lives), owned by the collision owner and inserted into the physics;
    // null, nothing inserted, when it cannot be built.
    cd_geo_mesh_t* insert_mesh(const std::vector<vec3_t>& vertices, const uint16_t* indices, size_t index_count,
                               const std::vector<uint8_t>& materials) const;
    // Takes `mesh` out of the physics and frees it; `mesh` becomes null.
    void remove_mesh(cd_geo_mesh_t*& mesh) const;

private:
    physproc_t* physics_ = nullptr;
    contact_owner_t* owner_ = nullptr;
};
