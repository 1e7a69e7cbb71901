/*
 * Puts one road geometry into a physics process and takes it out again. insert builds the
 * geometry, ties it to this object's owner record, and hands the same physics and owner to the
 * segment server and its street-light pools. remove undoes both steps, and relink points them at
 * the owner record again after this object moved. edge_of_contact maps a triangle hit on this
 * geometry back to a road edge.
 */
#include "road/collision/road_collision.h"

#include "physics/physproc.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/links/vehicle_roads.h"

void road_collision_t::insert(physproc_t* physics, const uint32_t owner_word)
{
    // A second insert while a geometry exists, or one without physics, does nothing, so the
    // geometry sits in one physics at a time.
    if (geometry_ || !physics)
        return;
    geometry_ = std::make_unique<road_geo_t>(ctrl_);
    owner_.owner_word = owner_word;
    geometry_->owner_word = owner_.owner_word;
    // The geometry keeps a pointer into this object, so relink has to run whenever this object
    // moves.
    geometry_->owner_record = &owner_;
    physics_ = physics;
    phys_insert_geom(physics_, geometry_.get());
    // The city blocks collide in the same world, and the street lights lay their pools on the road.
    if (ctrl_.seg_server) {
        ctrl_.seg_server->set_physics(physics, &owner_);
        ctrl_.seg_server->lighting().set_pool_ground(geometry_.get());
    }
}

void road_collision_t::remove()
{
    // The segment server is detached even when no geometry was ever inserted, because this runs
    // before the early return.
    if (ctrl_.seg_server) {
        ctrl_.seg_server->set_physics(nullptr, nullptr);
        ctrl_.seg_server->lighting().set_pool_ground(nullptr);
    }
    if (!geometry_)
        return;
    if (physics_)
        phys_remove_geom(physics_, geometry_.get());
    physics_ = nullptr;
    geometry_.reset();
}

void road_collision_t::relink()
{
    if (geometry_)
        geometry_->owner_record = &owner_;
    if (ctrl_.seg_server && ctrl_.seg_server->physics())
        ctrl_.seg_server->set_physics(ctrl_.seg_server->physics(), &owner_);
}

int32_t road_collision_t::edge_of_contact(const cd_geo_t* geometry, const uint32_t item) const
{
    // A contact on any other geometry, or one before insert, belongs to no edge.
    if (!geometry_ || geometry != geometry_.get())
        return vehicle_roads_t::no_edge;
    const uint32_t edge = geometry_->edge_of_contact(item);
    // Values at or above no_edge, such as the all-bits-set owner of an empty slot, also come back
    // as no_edge.
    return edge >= static_cast<uint32_t>(vehicle_roads_t::no_edge) ? vehicle_roads_t::no_edge
                                                                   : static_cast<int32_t>(edge);
}
