#pragma once
#include <cstdint>

// The kind of a collision geometry's owner (`contact_owner_t::tag`): a traffic car's slot number (0 to
// 127) or one of these. The contact filters, the contact response and the traffic's contact rules tell
// owners apart by it.
enum contact_kind_t : int32_t {
    contact_kind_none = -1,
    contact_kind_vehicle = -2,  // every vehicle, until the trailer and the player's truck set their own
    // The game controller's pooled boxes: kicked away by vehicles (and knocking no traffic car), or
    // resting.
    contact_kind_kicked_box = -3,
    contact_kind_resting_box = -4,
    // A trailer a truck tows (the player's or the traffic's): the truck and the trailer do not push
    // each other apart at the hitch.
    contact_kind_trailer = -10,
    // A trailer no truck tows, standing in a yard or where it was left: solid to whatever runs into it.
    contact_kind_parked_trailer = -11,
    contact_kind_player = -20,
    contact_kind_police = -30,
    contact_kind_world = -200,  // the static world, whose contacts in the response pass knock no traffic car
};

// Whether a geometry of this kind is a vehicle's body: a traffic car's, a truck's or a trailer's.
inline bool is_vehicle_kind(const int32_t tag)
{
    switch (tag) {
    case contact_kind_vehicle:
    case contact_kind_trailer:
    case contact_kind_parked_trailer:
    case contact_kind_player:
    case contact_kind_police:
        return true;
    default:
        return tag >= 0;
    }
}
