#pragma once

#include <vector>

#include "engine/gfx_record.h"

// Which of a model part's triangles (a list of three indices each) belong to a piece that closes round
// the space it encloses and faces out of it: the triangles joined by shared corners (matched by
// position), every edge of the piece met once in each direction, and the piece holding a volume on the
// side its triangles face away from. Seen from outside such a piece, each of its triangles facing away
// from the eye lies behind one of its own facing it. Null when no triangle does. A part read from its
// model's own arrays is judged once while its model is loaded (the answer lives as long); any other is
// not judged and gives null.
const std::vector<bool>* closed_surface_triangles(const gfx_recorded_geometry_t& geometry);
