#pragma once
#include <cstdint>

#include "engine/vec.h"
#include "physics/contact_kind.h"

// Who a collision geometry belongs to, as the contact filters and the contact response read it: the
// owning entity's handle word, the kind of object (contact_kind_t, or a traffic car's slot number), and
// the world time at which a vehicle last kicked it, and the one owner whose geometry moves through it:
// a trailer let go where it still overlaps the truck that towed it (a jack-knifed rig, the trailer lost
// across the tractor) lets that truck drive out, where a solid trailer would hold it for good; 0 none.
// It lets the truck through only while the truck moves along `way_out` (world): backed the other way the
// truck would drive on through the trailer's body.
struct contact_owner_t {
    uint32_t owner_word = 0;
    int32_t tag = contact_kind_none;
    float kick_time = 0.0f;
    uint32_t lets_through_word = 0;
    vec3_t way_out{};
};
