#pragma once

#include "vehicles/body/car_phys.h"

// The tests' seam into a vehicle's links: writable, so that a test can hitch a rig or wire a body to
// stand-in parts where its case starts (the game links them through the bridge and the coupling).
struct body_links_access {
    static car_phys_e::body_links_t& links(car_phys_e& body) { return body.links_; }
};
