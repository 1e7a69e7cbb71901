#pragma once
#include "engine/vec.h"
#include "physics/phys_contact.h"

// The most directions contact_separations hands out for one contact.
constexpr int most_separations = 8;

// The directions a moving body's boxes leave the triangle of `contact` by the least travel, at the
// contact's pose: one for each box of the body (a box, or the boxes of a compound) that overlaps the
// triangle there, each the box's or the triangle's face normal or an edge-edge axis, pointing from the
// triangle towards the box. A box reaching across the triangle's plane past the triangle's edge (a
// truck's nose against the upright end of a wall) leaves by the box's own face, not along the plane.
// Writes at most `capacity` (at most most_separations) into `out`; returns how many. None for a body
// that is not boxes or a contact with no triangle: the caller keeps the triangle's plane then.
int contact_separations(const phys_contact_t& contact, vec3_t* out, int capacity);
