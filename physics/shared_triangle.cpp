#include "physics/shared_triangle.h"

#include <algorithm>

#include "engine/reset.h"
#include "common/engine_api.h"
#include "physics/polyhedron.h"

namespace {

// The triangle and the vertex array its features point into.
struct shared_triangle_t {
    vec3_t vertices[3];
    cd_polyhedron_t polyhedron;
};

shared_triangle_t* triangle = nullptr;
int uses = 0;

void free_triangle()
{
    delete triangle;
    triangle = nullptr;
    uses = 0;
}

// An engine reset forgets the objects that held uses; the triangle goes with them.
const engine_reset_registrar_t reset_registrar(reset_order_entities + 50, free_triangle);

// Twice a triangle's area over its longest edge squared (the sine of its sharpest angle, give or take)
// below which its corners lie on one line as far as floats tell: its plane is rounding noise.
constexpr float sliver_limit = 1e-6f;

// A sliver, or a triangle with corners in one place: no plane that a closest-feature walk can trust.
// Its two faces' planes and its edges' regions disagree, and a walk between it and a box can go back
// and forth between an edge and a face without end.
bool sliver(const vec3_t& a, const vec3_t& b, const vec3_t& c)
{
    const float longest = std::max({(b - a).length_sq(), (c - b).length_sq(), (a - c).length_sq()});
    return !((b - a).cross(c - a).length() > sliver_limit * longest);
}

}  // namespace

void shared_triangle_acquire()
{
    if (uses++ > 0)
        return;
    static const int faces[] = {0, 1, 2, 0, 2, 1};
    triangle = new shared_triangle_t;
    triangle->polyhedron.set_vertices(triangle->vertices, 3);
    triangle->polyhedron.build_faces(faces, 3, 2);
    triangle->polyhedron.prepare();
}

void shared_triangle_release()
{
    if (uses <= 0) {
        if (api::error)
            api::error("shared_triangle_release: the shared triangle has no use to give back");
        return;
    }
    if (--uses == 0)
        free_triangle();
}

int shared_triangle_uses() { return uses; }

cd_polyhedron_t* shared_triangle_set(const vec3_t& a, const vec3_t& b, const vec3_t& c)
{
    if (!triangle || sliver(a, b, c))
        return nullptr;
    triangle->vertices[0] = a;
    triangle->vertices[1] = b;
    triangle->vertices[2] = c;
    triangle->polyhedron.prepare();
    return &triangle->polyhedron;
}
