/*
 * Builds and applies 4 x 4 float matrices stored as m[row][column]: rotation, translation, mirror
 * and perspective setters, a general inverse, product helpers and point transforms. Translation
 * sits in the last column, so points are columns multiplied on the right. Trigonometry and the
 * inverse are worked in double and stored back as float. The strided point transforms come in a
 * full form that divides by the fourth row's w and a fast form that does not.
 */
#include "engine/matrix.h"

#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace {

constexpr double matrix_radians_per_degree = 3.14159265358979323846 / 180.0;

// One strided point transform; `full` divides by w.
void transform_points(const mat4_t& m, const void* in, int in_stride, void* out, int out_stride, int count, bool full)
{
    // Null arrays are refused only when there are points to move; with a count of 0 or less
    // nothing is touched.
    if (count > 0 && (!in || !out)) {
        error("transforming %d points: no %s array", count, in ? "output" : "input");
        return;
    }
    const auto* source = static_cast<const unsigned char*>(in);
    auto* target = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i) {
        vec3_t p;
        // Copied through memcpy: strided records need not be aligned, and `in` may be `out`.
        std::memcpy(&p, source + static_cast<long>(i) * in_stride, sizeof p);
        const vec3_t r = full ? mult_point_matrix(m, p) : mult_point_matrix_fast(m, p);
        std::memcpy(target + static_cast<long>(i) * out_stride, &r, sizeof r);
    }
}

}  // namespace

void matrix_set_identity(mat4_t& out) { out = mat4_t::identity(); }

void matrix_set_rotate(mat4_t& out, const vec3_t& angles_degrees)
{
    const double a = angles_degrees.x * matrix_radians_per_degree;  // about X
    const double b = angles_degrees.y * matrix_radians_per_degree;  // about Y
    const double g = angles_degrees.z * matrix_radians_per_degree;  // about Z
    const double sa = std::sin(a), ca = std::cos(a);
    const double sb = std::sin(b), cb = std::cos(b);
    const double sg = std::sin(g), cg = std::cos(g);
    // Ry(b) Rx(a) Rz(g), multiplied out.
    const double r[3][3] = {
        {cb * cg + sb * sa * sg, -cb * sg + sb * sa * cg, sb * ca},
        {ca * sg, ca * cg, -sa},
        {-sb * cg + cb * sa * sg, sb * sg + cb * sa * cg, cb * ca},
    };
    // Starting from identity leaves the last row and column as 0 0 0 1, so the result rotates
    // without translating.
    out = mat4_t::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = static_cast<float>(r[i][j]);
}

void matrix_set_translate(mat4_t& out, const vec3_t& offset)
{
    out = mat4_t::identity();
    // The offset goes in the last column: a point p maps to p + offset.
    out.m[0][3] = offset.x;
    out.m[1][3] = offset.y;
    out.m[2][3] = offset.z;
}

void matrix_set_mirror(mat4_t& out, const vec3_t& normal)
{
    out = mat4_t::identity();
    // Reflects through the plane through the origin with this normal, as I - 2nnᵀ. Normalising
    // first keeps the normal's length from scaling the result. For normal (0, 2, 0), n is (0, 1,
    // 0) and only m[1][1] changes, to -1.
    const vec3_t n = normal.normalized();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] -= 2.0f * n[i] * n[j];
}

bool matrix_set_perspective(mat4_t& out, float fov_degrees, float aspect, float near_plane, float far_plane)
{
    // Set to identity before the check, so a rejected call still leaves a defined matrix.
    out = mat4_t::identity();
    // The negated && also rejects NaN arguments, since every comparison with NaN is false.
    if (!(fov_degrees > 0.0f && fov_degrees < 180.0f && aspect > 0.0f && near_plane > 0.0f && far_plane > near_plane))
        return false;
    // f is the cotangent of half the field of view: for 90 degrees, tan 45° is 1, so f is 1.
    const double f = 1.0 / std::tan(fov_degrees * matrix_radians_per_degree * 0.5);
    const double n = near_plane, r = far_plane;
    out.m[0][0] = static_cast<float>(f / aspect);
    out.m[1][1] = static_cast<float>(f);
    // Maps view-space z = -near to depth 0 and z = -far to 1 after the divide by w = -z. For near
    // 1 and far 3, m[2][2] = m[2][3] = -1.5: z = -1 gives 0, and z = -3 gives 3, which divided by
    // w = 3 is 1.
    out.m[2][2] = static_cast<float>(r / (n - r));
    out.m[2][3] = static_cast<float>(r * n / (n - r));
    out.m[3][2] = -1.0f;
    out.m[3][3] = 0.0f;
    return true;
}

bool matrix_inverse(mat4_t& out, const mat4_t& m)
{
    // Cofactor expansion in double precision (2 x 2 sub-determinants of the top and bottom halves).
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = m.m[i][j];
    // s0..s5 are the 2 x 2 determinants of the top two rows and c0..c5 those of the bottom two,
    // one for each pair of columns. The determinant is their Laplace sum, and the same twelve
    // values serve every cofactor below.
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // A singular, overflowed or NaN matrix returns false with identity in `out`, instead of a
    // matrix of infinities.
    if (!std::isfinite(det) || det == 0.0) {
        out = mat4_t::identity();
        return false;
    }
    // Each entry is a cofactor times 1/det, placed transposed as the adjugate requires.
    const double k = 1.0 / det;
    const double r[4][4] = {
        {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k, (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k,
         (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k, (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k},
        {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k, (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k,
         (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k, (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k},
        {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k, (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k,
         (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k, (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k},
        {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k, (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k,
         (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k, (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k},
    };
    // Results are written only after every read of m, so `out` may be the same matrix as `m`.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = static_cast<float>(r[i][j]);
    return true;
}

// These three all compute a * b; they differ only in which argument receives the product.
void mult_matrix_matrix_no(mat4_t& out, const mat4_t& a, const mat4_t& b) { out = a * b; }
void mult_matrix_matrix_lo(mat4_t& a, const mat4_t& b) { a = a * b; }
void mult_matrix_matrix_ro(const mat4_t& a, mat4_t& b) { b = a * b; }

vec3_t mult_point_matrix(const mat4_t& m, const vec3_t& p)
{
    const vec3_t r = mult_point_matrix_fast(m, p);
    // w is the fourth row's dot product with (p, 1). A zero w leaves the point undivided rather
    // than producing infinities.
    const float w = m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3];
    return w != 0.0f ? r / w : r;
}

void mult_point_matrix(const mat4_t& m, const void* in, int in_stride, void* out, int out_stride, int count)
{
    transform_points(m, in, in_stride, out, out_stride, count, true);
}

void mult_point_matrix_fast(const mat4_t& m, const void* in, int in_stride, void* out, int out_stride, int count)
{
    transform_points(m, in, in_stride, out, out_stride, count, false);
}

// The image of the origin, which is the translation column; the fourth row is not applied.
vec3_t mult_zero_matrix(const mat4_t& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }
