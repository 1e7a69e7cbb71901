#include "texel_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// The renderer's measure of a pixel's texels is taken over 2 x 2 pixels, some of them just outside
// the triangle: a triangle is judged magnified only with this much to spare.
constexpr double texels_a_pixel_allowed = 0.9;

// A corner of a triangle in clip space with its texture coordinates.
struct corner_t {
    double x, y, w, u, v;
};

// The triangle cut to the side where w >= min_w: up to four corners.
int clip_to_front(const corner_t* in, double min_w, corner_t* out)
{
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const corner_t& a = in[i];
        const corner_t& b = in[(i + 1) % 3];
        if (a.w >= min_w)
            out[n++] = a;
        if ((a.w >= min_w) != (b.w >= min_w)) {
            const double t = (min_w - a.w) / (b.w - a.w);
            out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, min_w, a.u + (b.u - a.u) * t,
                        a.v + (b.v - a.v) * t};
        }
    }
    return n;
}

// Whether a triangle's part in front shows at most `allowed` texels a pixel along the screen's x and y.
// Across a flat triangle 1/w, u/w and v/w change evenly in screen space; du/dx is then
// w (d(u/w)/dx - u d(1/w)/dx), which is largest where w and |d(u/w)/dx - u d(1/w)/dx| are: at corners.
bool triangle_magnified(const corner_t* triangle, double min_w, double half_width, double half_height,
                        double texture_width, double texture_height, double allowed)
{
    corner_t polygon[4];
    const int n = clip_to_front(triangle, min_w, polygon);
    if (n < 3)
        return true;
    double sx[4], sy[4], q[4], s[4], t[4];
    double w_max = 0.0;
    for (int i = 0; i < n; ++i) {
        q[i] = 1.0 / polygon[i].w;
        sx[i] = polygon[i].x * q[i] * half_width;
        sy[i] = polygon[i].y * q[i] * half_height;
        s[i] = polygon[i].u * q[i];
        t[i] = polygon[i].v * q[i];
        w_max = std::max(w_max, polygon[i].w);
    }
    // The corners spanning the largest area give the steadiest gradients (all lie in one plane).
    int best = 1;
    double best_area = 0.0;
    for (int i = 1; i + 1 < n; ++i) {
        const double area = (sx[i] - sx[0]) * (sy[i + 1] - sy[0]) - (sx[i + 1] - sx[0]) * (sy[i] - sy[0]);
        if (std::fabs(area) > std::fabs(best_area)) {
            best_area = area;
            best = i;
        }
    }
    // Edge-on: it covers no pixel.
    if (std::fabs(best_area) < 1e-9)
        return true;
    const int b = best;
    const int c = best + 1;
    auto gradient = [&](const double* f, double* d) {
        d[0] = ((f[b] - f[0]) * (sy[c] - sy[0]) - (f[c] - f[0]) * (sy[b] - sy[0])) / best_area;
        d[1] = ((f[c] - f[0]) * (sx[b] - sx[0]) - (f[b] - f[0]) * (sx[c] - sx[0])) / best_area;
    };
    double dq[2], ds[2], dt[2];
    gradient(q, dq);
    gradient(s, ds);
    gradient(t, dt);
    for (int axis = 0; axis < 2; ++axis) {
        double u_rate = 0.0;
        double v_rate = 0.0;
        for (int i = 0; i < n; ++i) {
            u_rate = std::max(u_rate, std::fabs(ds[axis] - polygon[i].u * dq[axis]));
            v_rate = std::max(v_rate, std::fabs(dt[axis] - polygon[i].v * dq[axis]));
        }
        if (w_max * (u_rate * texture_width + v_rate * texture_height) > allowed)
            return false;
    }
    return true;
}

}  // namespace

bool texels_magnified(const float* transform, const int viewport_width, const int viewport_height,
                      const int texture_width, const int texture_height, const float min_w, const gl_vertex_t* vertices,
                      const size_t count)
{
    const float* const m = transform;
    const double half_width = 0.5 * viewport_width;
    const double half_height = 0.5 * viewport_height;
    for (size_t first = 0; first + 2 < count; first += 3) {
        corner_t triangle[3];
        for (int k = 0; k < 3; ++k) {
            const gl_vertex_t& vertex = vertices[first + static_cast<size_t>(k)];
            const float* const p = vertex.position;
            auto row = [&](int r) {
                return double(m[r * 4]) * p[0] + double(m[r * 4 + 1]) * p[1] + double(m[r * 4 + 2]) * p[2] +
                       double(m[r * 4 + 3]);
            };
            triangle[k] = {row(0), row(1), row(3), vertex.uv[0], vertex.uv[1]};
        }
        if (!triangle_magnified(triangle, min_w, half_width, half_height, texture_width, texture_height,
                                texels_a_pixel_allowed))
            return false;
    }
    return true;
}
