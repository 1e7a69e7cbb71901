#include "frame_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/gfx_render.h"
#include "engine/pml_draw.h"
#include "engine/pml_font.h"
#include "engine/ui_draw3d.h"
#include "back_faces.h"
#include "closed_surface.h"
#include "gl_context.h"
#include "gl_draw.h"
#include "picture_cache.h"
#include "engine/picture_file.h"
#include "render_matrix.h"
#include "shader_looks.h"
#include "texel_scale.h"
#include "view_area.h"
#include "view_cull.h"

namespace {

// The reference screen the overlay is laid out in.
constexpr float reference_width = 1024.0f;
constexpr float reference_height = 768.0f;

// One thing to paint, by the kind of record and its index.
enum class step_kind_t { clear, proto, data, sprites, model, line, markup };

struct paint_step_t {
    int order;
    step_kind_t kind;
    size_t index;
};

void colour_argb(uint32_t c, float* out)
{
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

// The markup's colours are 0xAABBGGRR.
void colour_abgr(uint32_t c, float* out)
{
    out[0] = static_cast<float>(c & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

gl_vertex_t vertex(const float* position, float u, float v, const float* colour)
{
    gl_vertex_t out{};
    std::copy(position, position + 3, out.position);
    out.uv[0] = u;
    out.uv[1] = v;
    std::copy(colour, colour + 4, out.colour);
    out.normal[1] = 1.0f;
    return out;
}

// Batches vertices that share a state and draws them when the state changes.
class painter_t {
public:
    painter_t(int width, int height) : width_(width), height_(height) {}

    // Adds vertices to draw with `state`, blended when its picture or a vertex is not opaque.
    void add(gl_batch_state_t state, const gl_vertex_t* vertices, size_t count)
    {
        for (size_t i = 0; i < count && !state.blended; ++i)
            state.blended = vertices[i].colour[3] < 1.0f;
        take(state, vertices, count, false);
    }

    // A record that lies wholly off its view draws nothing, but moves the painter from view to view as
    // the same record drawn would.
    void add_outside(const gl_batch_state_t& state) { take(state, nullptr, 0, true); }

    // Paints what is held back and what is batched: before a clear and at the end of the frame. A
    // clear of the depth alone keeps what waits for the next opaque run (the depth is clear already).
    void finish(const bool keep_under_run = false)
    {
        paint_front();
        paint_opaque_run(keep_under_run);
        flush();
    }

    // After a clear of the whole target's depth, the next view's planes start it afresh.
    void depth_cleared()
    {
        depth_planes_known_ = false;
        depth_clear_ = true;
    }

    // Clears the depth wherever it is looked at again before the next clear of it: inside `reach`
    // (what the frame draws next with the depth) and under what waits for the next opaque run. Elsewhere
    // the depth the clear would write is never read, and a clear of the whole target costs the renderer
    // a pass over every pixel's depth (the mirror's world clears it in the middle of the frame).
    void clear_depth_within(const view_area_t& reach)
    {
        view_area_t area = reach;
        for (const held_batch_t& batch : under_run_)
            area = view_area_joined(area, view_area_drawn(batch.state.scissor, batch.state.viewport));
        const view_area_t whole = {0, 0, width_, height_};
        area = view_area_drawn(area.data(), whole.data());
        if (area == whole) {
            const float unused[4] = {0, 0, 0, 1};
            gl_clear(false, true, unused);
        } else if (!view_area_empty(area)) {
            gl_clear_depth(area.data());
        }
        depth_cleared();
    }

    void flush()
    {
        state_.magnified =
            state_.texture && !state_.lines &&
            texels_magnified(state_.transform, state_.viewport[2], state_.viewport[3], state_.texture_size[0],
                             state_.texture_size[1], front_of_eye(state_), pending_.data(), pending_.size());
        gl_draw(state_, pending_);
        pending_.clear();
    }

    // The state of the overlay: reference units to the whole target, no depth.
    gl_batch_state_t overlay(const render_matrix_t& world, const gl_picture_t& picture) const
    {
        render_matrix_t ortho = render_matrix_t::identity();
        ortho.m[0] = 2.0f / reference_width;
        ortho.m[3] = -1.0f;
        ortho.m[5] = 2.0f / reference_height;
        ortho.m[7] = -1.0f;
        ortho.m[10] = 0.0f;
        gl_batch_state_t state;
        const render_matrix_t clip = render_mul(ortho, world);
        std::copy(clip.m, clip.m + 16, state.transform);
        show_picture(state, picture);
        whole_target(state);
        return state;
    }

    // The state of the world through a place's camera and view; `model` applies first.
    gl_batch_state_t world(const gfx_recorded_place_t& place, const render_matrix_t& model,
                           const gl_picture_t& picture) const
    {
        gl_batch_state_t state;
        const render_matrix_t clip =
            render_mul(projection(place.view), render_mul(render_matrix_t::from(place.camera), model));
        std::copy(clip.m, clip.m + 16, state.transform);
        show_picture(state, picture);
        state.depth_test = 1;
        state.depth_planes[0] = place.view.near_plane;
        state.depth_planes[1] = place.view.far_plane;
        view_area_of_place(place, width_, height_, state.viewport, state.scissor);
        return state;
    }

private:
    // Vertices held back to be painted later.
    struct held_batch_t {
        gl_batch_state_t state;
        std::vector<gl_vertex_t> vertices;
        bool outside = false;  // known to lie wholly off its view
    };

    void take(const gl_batch_state_t& state, const gl_vertex_t* vertices, size_t count, const bool outside)
    {
        if (state.depth_test && in_front_of_view(state)) {
            // A view whose near plane lies at half the one before or closer measures depth on another
            // scale (the cab's interior drawn about the eye over the world, a mirror's own world): it
            // is painted over the rest of the view it interrupts, so that nothing the view draws after
            // it (a trailer, the tyre marks on the ground) shows through it.
            front_.push_back(held_batch_t{state, std::vector<gl_vertex_t>(vertices, vertices + count), outside});
            return;
        }
        if (!front_.empty() && (!state.depth_test || !same_scissor(state, front_.front().state)))
            paint_front();
        paint(state, vertices, count, outside);
    }

    bool in_front_of_view(const gl_batch_state_t& state) const
    {
        return depth_planes_known_ && state.depth_planes[0] * 2.0f <= depth_planes_[0];
    }

    static bool same_scissor(const gl_batch_state_t& a, const gl_batch_state_t& b)
    {
        return std::equal(a.scissor, a.scissor + 4, b.scissor);
    }

    // The front view starts on a cleared depth inside its rectangle, since what was drawn before it
    // no longer hides it; a near plane moved a little (a road's layers drawn one over another) and a
    // way back to a farther view keep the depth.
    void paint(const gl_batch_state_t& state, const gl_vertex_t* vertices, size_t count, const bool outside = false)
    {
        if (state.depth_test && !same_depth_planes(state)) {
            if (sky_waits_for(state) && !in_front_of_view(state))
                paint_held(opaque_run_);
            else
                paint_opaque_run(true);
            flush();
            if (in_front_of_view(state))
                gl_clear_depth(view_area_drawn(state.scissor, state.viewport).data());
            depth_planes_known_ = true;
            std::copy(state.depth_planes, state.depth_planes + 2, depth_planes_);
        }
        // What lies wholly off the view (behind the camera, past the far plane, beside a mirror's
        // narrow view) costs the rasterizer its vertices and setup and shows nothing.
        if (outside || view_cull_outside(state.transform, vertices, count))
            return;
        // A batch that tests depth but writes none, drawn while the whole depth is clear (the sky
        // before the world), shows wherever it lies. The opaque run that follows covers most of it, so
        // it waits for that run and is drawn after its opaque batches at the far end of the depth
        // range: only where they left the depth clear, under the blended batches as before. Until
        // then nothing writes depth, and nothing but the run writes colour.
        if (state.depth_test && !state.depth_write && depth_clear_) {
            under_run_.push_back(held_batch_t{state, std::vector<gl_vertex_t>(vertices, vertices + count)});
            under_run_.back().state.at_far_end = 1;
            return;
        }
        if (state.depth_test && state.depth_write) {
            depth_clear_ = false;
            if (state.blended)
                blended_after_run_.push_back(held_batch_t{state, std::vector<gl_vertex_t>(vertices, vertices + count)});
            else
                add_to_opaque_run(state, vertices, count);
            return;
        }
        if (state.depth_test && sky_waits_for(state)) {
            // What writes no depth while the sky waits (a decal) is drawn in its turn over what is drawn
            // so far, and again with the sky, at the far end, where it lies on nothing.
            paint_held(opaque_run_);
            draw(state, vertices, count);
            gl_batch_state_t at_far_end = state;
            at_far_end.at_far_end = 1;
            if (over_sky_.empty() || !gl_same_state(over_sky_.back().state, at_far_end))
                over_sky_.push_back(held_batch_t{at_far_end, {}});
            over_sky_.back().vertices.insert(over_sky_.back().vertices.end(), vertices, vertices + count);
            return;
        }
        paint_opaque_run();
        draw(state, vertices, count);
    }

    // The sky waits for the whole opaque world of its view, not for its first run alone: the ground
    // drawn after a decal on the road would otherwise cover sky shaded before it. A view in front of
    // the sky's (the cab's, after its depth is cleared) has it drawn first.
    bool sky_waits_for(const gl_batch_state_t& state) const
    {
        return !under_run_.empty() && state.depth_planes[0] * 2.0f > under_run_.front().state.depth_planes[0];
    }

    // Opaque batches that write their depth show the nearest of them at each pixel whatever their
    // order: a run of them between other batches is drawn a state at a time, so that the parts
    // sharing a picture and a light (the wheels, the cars of one kind, a row of trees) are one draw.
    // The blended batches that write depth among them (lamps, flares) follow the run in their order,
    // over what lies behind them (while the sky waits, the view's whole opaque world and the sky); what
    // writes no depth ends the run, since what comes after it covers it.
    void add_to_opaque_run(const gl_batch_state_t& state, const gl_vertex_t* vertices, size_t count)
    {
        for (held_batch_t& group : opaque_run_)
            if (gl_same_state(group.state, state)) {
                group.vertices.insert(group.vertices.end(), vertices, vertices + count);
                return;
            }
        opaque_run_.push_back(held_batch_t{state, std::vector<gl_vertex_t>(vertices, vertices + count)});
    }

    // Draws the run and what waits under it; `keep_under_run` keeps the latter waiting while the run
    // is empty (a new view's planes or a clear of the depth alone come before it).
    void paint_opaque_run(const bool keep_under_run = false)
    {
        const bool run_empty = opaque_run_.empty() && blended_after_run_.empty() && over_sky_.empty();
        paint_held(opaque_run_);
        if (!(keep_under_run && run_empty)) {
            paint_held(under_run_);
            paint_held(over_sky_);
        }
        paint_held(blended_after_run_);
    }

    void paint_held(std::vector<held_batch_t>& held)
    {
        for (const held_batch_t& batch : held)
            draw(batch.state, batch.vertices.data(), batch.vertices.size());
        held.clear();
    }

    void draw(const gl_batch_state_t& state, const gl_vertex_t* vertices, size_t count)
    {
        if (!pending_.empty() && !gl_same_state(state_, state))
            flush();
        state_ = state;
        pending_.insert(pending_.end(), vertices, vertices + count);
    }

    void paint_front()
    {
        std::vector<held_batch_t> front;
        front.swap(front_);
        for (const held_batch_t& batch : front)
            paint(batch.state, batch.vertices.data(), batch.vertices.size(), batch.outside);
    }

    static void show_picture(gl_batch_state_t& state, const gl_picture_t& picture)
    {
        // The white picture would change no colour: the colours are drawn alone.
        state.texture = picture.texture == picture_white().texture ? 0 : picture.texture;
        state.texture_size[0] = picture.width;
        state.texture_size[1] = picture.height;
        state.blended = picture.opaque ? 0 : 1;
    }

    // How far in front of the eye what a batch shows lies at least (clip space's w): half its near
    // plane, or just in front for the overlay, whose w is one.
    static float front_of_eye(const gl_batch_state_t& state) { return std::max(state.depth_planes[0] * 0.5f, 1e-6f); }

    bool same_depth_planes(const gl_batch_state_t& state) const
    {
        return depth_planes_known_ && state.depth_planes[0] == depth_planes_[0] &&
               state.depth_planes[1] == depth_planes_[1];
    }

    void whole_target(gl_batch_state_t& state) const
    {
        const int whole[4] = {0, 0, width_, height_};
        std::copy(whole, whole + 4, state.viewport);
        std::copy(whole, whole + 4, state.scissor);
    }

    // OpenGL's perspective of a view: camera space (looking down -Z) to clip space.
    static render_matrix_t projection(const gfx_view_t& view)
    {
        const float width = std::fabs(view.rect[2] - view.rect[0]);
        const float height = std::fabs(view.rect[3] - view.rect[1]);
        const float aspect = width > 0.0f && height > 0.0f ? width / height : 4.0f / 3.0f;
        const float f = 1.0f / std::tan(view.fov * 0.5f * 0.017453292519943295f);
        const float n = view.near_plane;
        const float fa = view.far_plane;
        render_matrix_t p{};
        p.m[0] = f / aspect;
        p.m[5] = f;
        p.m[10] = fa != n ? (fa + n) / (n - fa) : -1.0f;
        p.m[11] = fa != n ? 2.0f * fa * n / (n - fa) : 0.0f;
        p.m[14] = -1.0f;
        return p;
    }

    int width_;
    int height_;
    gl_batch_state_t state_;
    std::vector<gl_vertex_t> pending_;
    bool depth_planes_known_ = false;
    float depth_planes_[2] = {0, 0};
    std::vector<held_batch_t> front_;
    std::vector<held_batch_t> opaque_run_;
    std::vector<held_batch_t> blended_after_run_;
    // Whether no depth was written since the whole target's depth was last cleared.
    bool depth_clear_ = true;
    std::vector<held_batch_t> under_run_;
    // What writes no depth, drawn while the sky waited: drawn again over the sky at the far end.
    std::vector<held_batch_t> over_sky_;
};

// The vertex numbers of the triangles a geometry forms; indices naming no vertex drop their triangle.
std::vector<int> triangles(const gfx_recorded_geometry_t& g, int primitive)
{
    const int count = g.vertex_count();
    std::vector<int> sequence;
    if (!g.indices.empty()) {
        sequence.assign(g.indices.begin(), g.indices.end());
    } else {
        sequence.resize(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            sequence[static_cast<size_t>(i)] = i;
    }
    const size_t n = sequence.size();
    std::vector<int> out;
    out.reserve(primitive == gfx_triangle_strip || primitive == gfx_triangle_fan ? 3 * n : n);
    auto add = [&](int a, int b, int c) {
        if (a < count && b < count && c < count)
            out.insert(out.end(), {a, b, c});
    };
    if (primitive == gfx_triangle_strip) {
        for (size_t i = 2; i < n; ++i)
            add(sequence[i - 2], sequence[i - 1], sequence[i]);
    } else if (primitive == gfx_triangle_fan) {
        for (size_t i = 2; i < n; ++i)
            add(sequence[0], sequence[i - 1], sequence[i]);
    } else {
        for (size_t i = 2; i < n; i += 3)
            add(sequence[i - 2], sequence[i - 1], sequence[i]);
    }
    return out;
}

// Vertex `k` of a geometry as the painter hands it over, its position moved by `offset`, then it and its
// normal put in the world by `place` unless null.
gl_vertex_t geometry_vertex(const gfx_recorded_geometry_t& g, const size_t k, const float* offset,
                            const render_matrix_t* place)
{
    float position[3];
    for (int a = 0; a < 3; ++a)
        position[a] = g.positions[k * 3 + a] + offset[a];
    if (place)
        render_point(*place, position, position);
    float colour[4] = {1, 1, 1, 1};
    if (k < g.colours.size())
        colour_argb(g.colours[k], colour);
    const float u = k * 2 + 1 < g.texcoords.size() ? g.texcoords[k * 2] : 0.0f;
    const float v = k * 2 + 1 < g.texcoords.size() ? g.texcoords[k * 2 + 1] : 0.0f;
    gl_vertex_t out = vertex(position, u, v, colour);
    if (k * 3 + 2 < g.normals.size()) {
        if (place)
            render_direction(*place, &g.normals[k * 3], out.normal);
        else
            std::copy(&g.normals[k * 3], &g.normals[k * 3] + 3, out.normal);
    }
    return out;
}

// The vertices of a geometry's triangles (their corners as `triangles` gives them), placed as
// `geometry_vertex` places them. A mesh's vertex is shared by several triangles: each is worked out
// once, then copied to its corners.
std::vector<gl_vertex_t> geometry_vertices(const gfx_recorded_geometry_t& g, const std::vector<int>& corners,
                                           const float* offset, const render_matrix_t* place)
{
    const size_t count = static_cast<size_t>(std::max(g.vertex_count(), 0));
    std::vector<gl_vertex_t> out(corners.size());
    if (corners.size() <= count) {
        for (size_t i = 0; i < corners.size(); ++i)
            out[i] = geometry_vertex(g, static_cast<size_t>(corners[i]), offset, place);
        return out;
    }
    std::vector<gl_vertex_t> shared(count);
    for (size_t k = 0; k < count; ++k)
        shared[k] = geometry_vertex(g, k, offset, place);
    for (size_t i = 0; i < corners.size(); ++i)
        out[i] = shared[static_cast<size_t>(corners[i])];
    return out;
}

// The vertices of the triangles the geometry forms as `primitive`.
std::vector<gl_vertex_t> geometry_vertices(const gfx_recorded_geometry_t& g, int primitive, const float* offset,
                                           const render_matrix_t* place)
{
    return geometry_vertices(g, triangles(g, primitive), offset, place);
}

const gl_picture_t& shader_picture(shader_looks_t& looks, const std::string_view shader_path)
{
    return *looks.look(shader_path).picture;
}

// A shader that says "additive" (a glow: the sun) adds what it draws to what lies behind it, so that
// where its colour is black it changes nothing.
void blend_as_shader(shader_looks_t& looks, gl_batch_state_t& state, const std::string_view shader_path)
{
    if (shader_path.empty())
        return;
    const gfx_shader_t* const shader = looks.look(shader_path).shader;
    if (shader && shader->additive) {
        state.blended = 1;
        state.additive = 1;
    }
}

// Lights a batch by one directional light.
void light_state(gl_batch_state_t& state, const r_light_t& light)
{
    state.lit = 1;
    std::copy(light.ambient, light.ambient + 3, state.ambient);
    std::copy(light.diffuse, light.diffuse + 3, state.diffuse);
    const float* d = light.direction;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int a = 0; a < 3; ++a)
        state.light_direction[a] = length > 0.0f ? d[a] / length : (a == 1 ? 1.0f : 0.0f);
}

// True when the triangles (`corners`) of a geometry put in the world by `place` lie wholly off the view
// of `state`, judged from the geometry's own positions: its vertices need not be made at all. A
// geometry without a triangle goes to the painter as a drawn one does.
bool placed_outside_view(const gl_batch_state_t& state, const render_matrix_t& place, const gfx_recorded_geometry_t& g,
                         const std::vector<int>& corners)
{
    if (corners.empty())
        return false;
    const render_matrix_t clip = render_mul(render_matrix_t::from(state.transform), place);
    return view_cull_positions_outside(clip.m, g.positions.data(), static_cast<size_t>(g.vertex_count()));
}

void paint_proto(painter_t& painter, shader_looks_t& looks, const gfx_recorded_proto_t& proto)
{
    const render_matrix_t frame = render_matrix_t::from(proto.frame);
    gl_batch_state_t state =
        painter.world(proto.place, render_matrix_t::identity(), shader_picture(looks, proto.shader_path));
    blend_as_shader(looks, state, proto.shader_path);
    const std::vector<int> corners = triangles(proto.geometry, gfx_triangle_list);
    if (placed_outside_view(state, frame, proto.geometry, corners)) {
        painter.add_outside(state);
        return;
    }
    if (proto.lit_by_light)
        light_state(state, proto.light);
    const float none[3] = {0, 0, 0};
    const std::vector<gl_vertex_t> vertices = geometry_vertices(proto.geometry, corners, none, &frame);
    painter.add(state, vertices.data(), vertices.size());
}

// A record flagged as drawn with the world (the sky, decals, rain) goes through its camera and view,
// unless a UI window queued it (a gauge's needle keeps the flag but lies in the reference screen). It
// lies over the world: hidden behind what is nearer, it hides nothing drawn after it.
void paint_data(painter_t& painter, shader_looks_t& looks, const gfx_recorded_data_t& data)
{
    const render_matrix_t world = render_matrix_t::from(data.world);
    const gl_picture_t& picture = shader_picture(looks, data.shader_path);
    const bool with_world = (data.flags & gfx_data_world) != 0 && !data.place.in_ui;
    gl_batch_state_t state = with_world ? painter.world(data.place, world, picture) : painter.overlay(world, picture);
    blend_as_shader(looks, state, data.shader_path);
    state.depth_write = 0;
    const std::vector<gl_vertex_t> vertices = geometry_vertices(data.geometry, data.primitive, data.position, nullptr);
    painter.add(state, vertices.data(), vertices.size());
}

// A shader's paint: the faces textured from outside its paint rectangle keep their own colours, the
// draw colour giving them only its alpha (a fading vehicle fades whole).
void keep_unpainted_colours(shader_looks_t& looks, const std::string_view shader_path,
                            std::vector<gl_vertex_t>& vertices)
{
    if (shader_path.empty())
        return;
    const gfx_shader_t* const shader = looks.look(shader_path).shader;
    if (!shader || !shader->has_paint)
        return;
    const float* const paint = shader->paint_uv;
    for (gl_vertex_t& vertex : vertices) {
        const bool painted = vertex.uv[0] >= paint[0] && vertex.uv[0] <= paint[2] && vertex.uv[1] >= paint[1] &&
                             vertex.uv[1] <= paint[3];
        if (!painted)
            std::fill(vertex.colour, vertex.colour + 3, 1.0f);
    }
}

// A model part lies in the world at its matrix in its colour (on its shader's paint only, when the
// shader names one), textured where it has texture coordinates, lit by its model's light when it has one.
void paint_model(painter_t& painter, shader_looks_t& looks, const gfx_recorded_model_t& model)
{
    const render_matrix_t world = render_matrix_t::from(model.world);
    const gl_picture_t& picture =
        model.geometry.texcoords.empty() ? picture_white() : shader_picture(looks, model.shader_path);
    gl_batch_state_t state = painter.world(model.place, render_matrix_t::identity(), picture);
    blend_as_shader(looks, state, model.shader_path);
    const std::vector<int> corners = triangles(model.geometry, gfx_triangle_list);
    if (placed_outside_view(state, world, model.geometry, corners)) {
        painter.add_outside(state);
        return;
    }
    if (model.lit_by_light)
        light_state(state, model.light);
    const float none[3] = {0, 0, 0};
    std::vector<gl_vertex_t> vertices = geometry_vertices(model.geometry, corners, none, &world);
    if (!model.geometry.texcoords.empty())
        keep_unpainted_colours(looks, model.shader_path, vertices);
    // Through an opaque closed body only the faces towards the eye show.
    const bool opaque = !state.blended && std::all_of(vertices.begin(), vertices.end(),
                                                      [](const gl_vertex_t& v) { return v.colour[3] >= 1.0f; });
    const std::vector<bool>* closed = opaque ? closed_surface_triangles(model.geometry) : nullptr;
    if (closed)
        vertices.resize(back_faces_left_out(model.place, model.world, *closed, vertices.data(), vertices.size()));
    painter.add(state, vertices.data(), vertices.size());
}

// Sprites face the camera: each is a square of its size times its scale (stretched by the call's x and
// y scales), turned by its rotation, around its own position (the call's position is the batch's place,
// which the callers give as the sprites' own or as their emitter's: adding it would draw them twice as
// far out).
void paint_sprites(painter_t& painter, shader_looks_t& looks, const gfx_recorded_sprites_t& record)
{
    const render_matrix_t to_camera =
        render_mul(render_matrix_t::from(record.place.camera), render_matrix_t::from(record.world));
    const gl_batch_state_t state = [&] {
        gfx_recorded_place_t place = record.place;
        const render_matrix_t identity = render_matrix_t::identity();
        std::copy(identity.m, identity.m + 16, place.camera);
        gl_batch_state_t sprites = painter.world(place, identity, shader_picture(looks, record.shader_path));
        blend_as_shader(looks, sprites, record.shader_path);
        return sprites;
    }();
    std::vector<gl_vertex_t> vertices;
    for (const gfx_sprite_t& sprite : record.sprites) {
        float centre[3];
        render_point(to_camera, sprite.position, centre);
        const float half = record.size * sprite.scale * 0.5f;
        const float hx = half * record.x_scale;
        const float hy = half * record.y_scale;
        const float turn = sprite.rotation * 0.017453292519943295f;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        float colour[4];
        colour_argb(sprite.colour, colour);
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        gl_vertex_t quad[4];
        for (int k = 0; k < 4; ++k) {
            const float x = corners[k][0] * hx;
            const float y = corners[k][1] * hy;
            const float p[3] = {centre[0] + x * c - y * s, centre[1] + x * s + y * c, centre[2]};
            quad[k] = vertex(p, corners[k][0] < 0 ? sprite.uv0[0] : sprite.uv1[0],
                             corners[k][1] > 0 ? sprite.uv0[1] : sprite.uv1[1], colour);
        }
        for (const int k : {0, 1, 2, 2, 1, 3})
            vertices.push_back(quad[k]);
    }
    painter.add(state, vertices.data(), vertices.size());
}

void paint_line(painter_t& painter, const gfx_recorded_line_t& line)
{
    gl_batch_state_t state = painter.world(line.place, render_matrix_t::identity(), picture_white());
    state.lines = 1;
    float colour[4];
    colour_argb(line.colour, colour);
    const gl_vertex_t ends[2] = {vertex(line.from, 0, 0, colour), vertex(line.to, 0, 0, colour)};
    painter.add(state, ends, 2);
}

// The part of a font's glyph sheet that shows character `code` in a box of `width` x `height`: the
// sheet holds 16 x 16 cells, character c in column c % 16 and row c / 16, one line of the font high.
bool glyph_corners(const pml_font_t& font, const gl_picture_t& sheet, int code, float width, float height, float* uv)
{
    if (code < 0 || code > 255 || font.line_height() <= 0.0f)
        return false;
    const float cell_w = static_cast<float>(sheet.width) / 16.0f;
    const float cell_h = static_cast<float>(sheet.height) / 16.0f;
    const float scale = cell_h / font.line_height();
    const float left = static_cast<float>(code % 16) * cell_w;
    const float top = static_cast<float>(code / 16) * cell_h;
    uv[0] = left / static_cast<float>(sheet.width);
    uv[1] = top / static_cast<float>(sheet.height);
    uv[2] = (left + std::min(cell_w, width * scale)) / static_cast<float>(sheet.width);
    uv[3] = (top + std::min(cell_h, height * scale)) / static_cast<float>(sheet.height);
    return true;
}

// Where a markup item's corner lands: the reference screen, or a 3-D window's world quad. A window
// drawn facing the camera stands upright before it: its axes keep their lengths but run along the
// camera's right and up, and its origin is the middle of its bottom edge.
struct item_space_t {
    const ui_draw3d_t* window = nullptr;
    void place(float x, float y, float* out) const
    {
        if (!window) {
            out[0] = x;
            out[1] = y;
            out[2] = 0.0f;
            return;
        }
        float u = x / reference_width;
        const float v = y / reference_height;
        vec_t<float, 3> x_axis = window->x_axis;
        vec_t<float, 3> y_axis = window->y_axis;
        if (window->facing) {
            // The world-to-camera matrix's first two rows are the camera's right and up in the world.
            const float* const camera = window->place.camera;
            x_axis = vec_t<float, 3>(camera[0], camera[1], camera[2]) * window->x_axis.length();
            y_axis = vec_t<float, 3>(camera[4], camera[5], camera[6]) * window->y_axis.length();
            u -= 0.5f;
        }
        for (int a = 0; a < 3; ++a)
            out[a] = window->origin[a] + x_axis[a] * u + y_axis[a] * v;
    }
};

// True when a 3-D window laid on a fixed world quad is seen from behind: its x axis then runs leftwards
// on the screen and its text would show mirrored. A board's window is printed on one side only; from
// the back the model behind it is what shows. In camera space the quad's origin o and its axes x and y
// project to a triangle whose turn is the sign of o . (x × y) times the sign of the origin's depth; a
// window facing the camera (x right, y up) gives a positive turn in either depth convention.
bool seen_from_behind(const ui_draw3d_t& window)
{
    if (window.facing)
        return false;
    const float* const camera = window.place.camera;
    const auto turned = [camera](const vec_t<float, 3>& v, const float w) {
        return vec_t<float, 3>(camera[0] * v[0] + camera[1] * v[1] + camera[2] * v[2] + camera[3] * w,
                               camera[4] * v[0] + camera[5] * v[1] + camera[6] * v[2] + camera[7] * w,
                               camera[8] * v[0] + camera[9] * v[1] + camera[10] * v[2] + camera[11] * w);
    };
    const vec_t<float, 3> origin = turned(window.origin, 1.0f);
    const float turn = origin.dot(turned(window.x_axis, 0.0f).cross(turned(window.y_axis, 0.0f)));
    return turn * origin.z < 0.0f;
}

void paint_markup(painter_t& painter, const pml_drawn_t& drawn, const ui_draw3d_t* window)
{
    if (window && seen_from_behind(*window))
        return;
    const pml_item_t& item = drawn.item;
    float uv[4] = {0, 0, 1, 1};
    gl_picture_t picture = picture_white();
    const float width = item.box.right - item.box.left;
    const float height = item.box.top - item.box.bottom;
    if (item.id == pml_item_image) {
        picture = picture_texture(picture_path_of(item.shader.c_str()));
    } else {
        if (item.id == ' ')
            return;
        const pml_font_t& font = pml_font_get(item.font);
        picture = picture_texture(picture_path_of(font.path.empty() ? pml_default_font_path : font.path));
        // Without a glyph sheet the characters are not shown rather than shown as boxes.
        if (picture.texture == picture_white().texture || !glyph_corners(font, picture, item.id, width, height, uv))
            return;
    }
    gl_batch_state_t state = window ? painter.world(window->place, render_matrix_t::identity(), picture)
                                    : painter.overlay(render_matrix_t::identity(), picture);
    // A 3-D window's items lie in one plane: each is hidden behind what is nearer in the world but
    // writes no depth, so that a text shows whole over its own frame rather than fighting it.
    state.depth_write = 0;
    float colour[4];
    colour_abgr(drawn.drawn_color, colour);
    const item_space_t space{window};
    float corners[4][3];
    space.place(item.box.left, item.box.top, corners[0]);
    space.place(item.box.right, item.box.top, corners[1]);
    space.place(item.box.left, item.box.bottom, corners[2]);
    space.place(item.box.right, item.box.bottom, corners[3]);
    const gl_vertex_t quad[6] = {vertex(corners[0], uv[0], uv[1], colour), vertex(corners[1], uv[2], uv[1], colour),
                                 vertex(corners[2], uv[0], uv[3], colour), vertex(corners[2], uv[0], uv[3], colour),
                                 vertex(corners[1], uv[2], uv[1], colour), vertex(corners[3], uv[2], uv[3], colour)};
    painter.add(state, quad, 6);
}

// A clear of the depth alone is needed only within `depth_reach`, where the frame draws with the depth
// before it is cleared again.
void paint_clear(painter_t& painter, const gfx_recorded_clear_t& clear, const view_area_t& depth_reach)
{
    const bool colour = (clear.flags & 1u) != 0;
    const bool depth = (clear.flags & 2u) != 0;
    painter.finish(!colour);
    if (depth && !colour) {
        painter.clear_depth_within(depth_reach);
        return;
    }
    float rgba[4];
    colour_argb(clear.colour, rgba);
    gl_clear(colour, depth, rgba);
    if (depth)
        painter.depth_cleared();
}

// The 3-D window whose drawing holds a markup item of the frame, or null.
const ui_draw3d_t* window_of(const pml_drawn_t& drawn)
{
    for (const ui_draw3d_t& window : ui_draw3d_record())
        if (window.frame == drawn.frame && drawn.order > window.place.order && drawn.order < window.end_order)
            return &window;
    return nullptr;
}

// The place through which a step is drawn with the depth tested, or null for one drawn over the screen
// without it (the overlay, a clear).
const gfx_recorded_place_t* depth_tested_place(const gfx_frame_record_t& frame, const paint_step_t& step)
{
    switch (step.kind) {
    case step_kind_t::proto:
        return &frame.protos[step.index].place;
    case step_kind_t::model:
        return &frame.models[step.index].place;
    case step_kind_t::sprites:
        return &frame.sprites[step.index].place;
    case step_kind_t::line:
        return &frame.lines[step.index].place;
    case step_kind_t::data: {
        const gfx_recorded_data_t& data = frame.data[step.index];
        return (data.flags & gfx_data_world) != 0 && !data.place.in_ui ? &data.place : nullptr;
    }
    case step_kind_t::markup: {
        const ui_draw3d_t* const window = window_of(pml_drawn()[step.index]);
        return window ? &window->place : nullptr;
    }
    case step_kind_t::clear:
        return nullptr;
    }
    return nullptr;
}

// Where the steps after `clear_at` draw with the depth before the next clear of it: the rectangle around
// their views' drawn areas.
view_area_t depth_reach(const gfx_frame_record_t& frame, const std::vector<paint_step_t>& steps, const size_t clear_at,
                        const int width, const int height)
{
    view_area_t reach = view_area_none;
    for (size_t i = clear_at + 1; i < steps.size(); ++i) {
        const paint_step_t& step = steps[i];
        if (step.kind == step_kind_t::clear && (frame.clears[step.index].flags & 2u) != 0)
            break;
        if (const gfx_recorded_place_t* place = depth_tested_place(frame, step)) {
            int viewport[4];
            int scissor[4];
            view_area_of_place(*place, width, height, viewport, scissor);
            reach = view_area_joined(reach, view_area_drawn(scissor, viewport));
        }
    }
    return reach;
}

std::vector<paint_step_t> steps_of(const gfx_frame_record_t& frame, int frame_number, size_t overlay_from)
{
    std::vector<paint_step_t> steps;
    for (size_t i = 0; i < frame.clears.size(); ++i)
        steps.push_back({frame.clears[i].order, step_kind_t::clear, i});
    for (size_t i = 0; i < frame.protos.size(); ++i)
        steps.push_back({frame.protos[i].place.order, step_kind_t::proto, i});
    for (size_t i = 0; i < frame.data.size(); ++i)
        steps.push_back({frame.data[i].place.order, step_kind_t::data, i});
    for (size_t i = 0; i < frame.sprites.size(); ++i)
        steps.push_back({frame.sprites[i].place.order, step_kind_t::sprites, i});
    for (size_t i = 0; i < frame.models.size(); ++i)
        steps.push_back({frame.models[i].place.order, step_kind_t::model, i});
    for (size_t i = 0; i < frame.lines.size(); ++i)
        steps.push_back({frame.lines[i].place.order, step_kind_t::line, i});
    const std::vector<pml_drawn_t>& drawn = pml_drawn();
    for (size_t i = 0; i < std::min(drawn.size(), overlay_from); ++i)
        if (drawn[i].frame == frame_number)
            steps.push_back({drawn[i].order, step_kind_t::markup, i});
    std::stable_sort(steps.begin(), steps.end(),
                     [](const paint_step_t& a, const paint_step_t& b) { return a.order < b.order; });
    for (size_t i = overlay_from; i < drawn.size(); ++i)
        steps.push_back({drawn[i].order, step_kind_t::markup, i});
    return steps;
}

}  // namespace

bool frame_paint(const gfx_frame_record_t& frame, int frame_number, int width, int height, std::vector<uint8_t>* rgb,
                 const size_t overlay_from)
{
    if (!gl_target_bind(width, height))
        return false;
    painter_t painter(width, height);
    shader_looks_t looks;
    const float black[4] = {0, 0, 0, 1};
    gl_clear(true, true, black);
    const std::vector<paint_step_t> steps = steps_of(frame, frame_number, overlay_from);
    for (size_t i = 0; i < steps.size(); ++i) {
        const paint_step_t& step = steps[i];
        switch (step.kind) {
        case step_kind_t::clear: {
            const gfx_recorded_clear_t& clear = frame.clears[step.index];
            const bool depth_only = (clear.flags & 3u) == 2u;
            paint_clear(painter, clear, depth_only ? depth_reach(frame, steps, i, width, height) : view_area_none);
            break;
        }
        case step_kind_t::proto:
            paint_proto(painter, looks, frame.protos[step.index]);
            break;
        case step_kind_t::data:
            paint_data(painter, looks, frame.data[step.index]);
            break;
        case step_kind_t::sprites:
            paint_sprites(painter, looks, frame.sprites[step.index]);
            break;
        case step_kind_t::model:
            paint_model(painter, looks, frame.models[step.index]);
            break;
        case step_kind_t::line:
            paint_line(painter, frame.lines[step.index]);
            break;
        case step_kind_t::markup: {
            const pml_drawn_t& drawn = pml_drawn()[step.index];
            paint_markup(painter, drawn, window_of(drawn));
            break;
        }
        }
    }
    painter.finish();
    if (rgb)
        gl_target_read(width, height, *rgb);
    return true;
}
