/*
 * Builds and draws the road mesh of one aux edge. The mesh is an aux model's cross-section
 * repeated along a curve between the edge's two aux nodes. build checks the model, nodes and mesh
 * size, then takes one block from the controller's segment_blocks and carves it into position,
 * normal, uv and index arrays. It fills those arrays piece by piece and registers two render
 * packets. The packets read the arrays back through aux_reads, with the slot itself as their
 * owner. release returns the block and packets and clears the slot, and draw queues the packets
 * only while a mesh is held.
 */
#include "road/segments/slots/aux_segment.h"

#include <cmath>

#include "engine/geometry.h"
#include "engine/gfx_render.h"
#include "engine/matrix.h"
#include "common/engine_api.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/slots/road_template.h"
#include "road/segments/slots/segment_mesh_packets.h"

namespace {

constexpr vec3_t up_axis(0.0f, 1.0f, 0.0f);
// Bytes the mesh may take: 12 + 12 + 8 per vertex and 2 per index must stay below one block.
constexpr int64_t aux_mesh_limit = 65536;

// Turns the owner pointer given to gfx_alloc_packet (the slot's `this`) back into the slot; the
// int argument is ignored.
const aux_segment_t& owner_of(void* owner, int) { return *static_cast<const aux_segment_t*>(owner); }
using aux_reads = segment_mesh_reads_t<owner_of>;

// How the renderer reads an aux mesh: with the normals the world's light shades it by, for a lit
// material, or without them.
const r_packet_decl_t aux_lit_vertex_decl = {"aux_segment_vpd_vertex",
                                             aux_reads::vertex_count,
                                             aux_reads::positions,
                                             aux_reads::normals,
                                             aux_reads::uvs,
                                             nullptr,
                                             aux_reads::centre,
                                             nullptr,
                                             nullptr};
// Same reads as the lit declaration except that normals are null, so an unlit mesh hands the
// renderer no normals.
const r_packet_decl_t aux_unlit_vertex_decl = {"aux_segment_vpd_vertex",
                                               aux_reads::vertex_count,
                                               aux_reads::positions,
                                               nullptr,
                                               aux_reads::uvs,
                                               nullptr,
                                               aux_reads::centre,
                                               nullptr,
                                               nullptr};
const r_packet_decl_t aux_index_decl = {
    "segment_ipd",     aux_reads::vertex_count, nullptr,           nullptr, nullptr, nullptr,
    aux_reads::centre, aux_reads::index_count,  aux_reads::indices};

}  // namespace

// Only the packets are dropped here; the block goes back to the pool only through release, which
// needs the controller.
aux_segment_t::~aux_segment_t()
{
    segment_drop_packet(index_packet_);
    segment_drop_packet(vertex_packet_);
}

// Leaves buffer_ and both packets untouched, so it only empties the counts and pointers; release
// calls it after giving those back.
void aux_segment_t::clear()
{
    vertex_count = index_count = 0;
    positions = normals = nullptr;
    uvs = nullptr;
    indices = nullptr;
    shader = nullptr;
    aux_edge = -1;
    visible = 0;
    lit = false;
}

// Clearing last zeroes the counts, so a later draw on this slot returns early.
void aux_segment_t::release(base_ctrl_e& controller)
{
    controller.segment_blocks.give(buffer_);
    buffer_ = nullptr;
    segment_drop_packet(index_packet_);
    segment_drop_packet(vertex_packet_);
    clear();
}

bool aux_segment_t::build(base_ctrl_e& controller, const map_aux_edge_t& edge)
{
    // A rebuild first gives back the previous block and packets, so a slot never holds two blocks.
    if (buffer_)
        release(controller);
    const seg_server_t* server = controller.seg_server;
    // Fails before anything is taken when there is no server or the model index is outside
    // aux_models.
    if (!server || edge.model < 0 || static_cast<size_t>(edge.model) >= server->defs().aux_models.size())
        return false;
    const aux_model_t& model = server->defs().aux_models[static_cast<size_t>(edge.model)];
    const road_section_t& part = model.part;
    const map_aux_node_t* from =
        controller.aux_nodes.valid(edge.nodes[0]) ? &controller.aux_nodes[edge.nodes[0]] : nullptr;
    const map_aux_node_t* to =
        controller.aux_nodes.valid(edge.nodes[1]) ? &controller.aux_nodes[edge.nodes[1]] : nullptr;
    // A model without length or an edge without length cannot be cut into pieces.
    if (!from || !to || part.vertex_count() == 0 || !(part.length > 0.0f) || !(edge.length > 0.0f) ||
        !std::isfinite(edge.length))
        return false;
    const road_template_t shape(part);
    // Pieces are the edge length over the model length, rounded up: an edge of 25 with a model of
    // 10 gives 3 pieces, the last one stretched to end on the far node.
    const double pieces_wanted = std::ceil(static_cast<double>(edge.length) / part.length);
    if (pieces_wanted > 65535.0)
        return false;
    const auto pieces = static_cast<int32_t>(pieces_wanted);
    const int64_t vertices = shape.vertices(pieces);
    const int64_t index_total = shape.indices(pieces);
    // Example: 2000 vertices and 900 indices give 2*(32000+900) = 65800, which is not below 65536,
    // so the edge is refused before a block is taken.
    if (2 * (16 * vertices + index_total) >= aux_mesh_limit)
        return false;
    buffer_ = controller.segment_blocks.take();
    if (!buffer_)
        return false;
    // The full counts are set before carving so the carver sizes the arrays for the whole mesh.
    vertex_count = static_cast<int32_t>(vertices);
    index_count = static_cast<int32_t>(index_total);
    segment_mesh_carver_t(buffer_).carve(*this);
    centre = (from->position + to->position) * 0.5f;
    lit = false;
    // lit stays false and no material is read unless this check passes.
    if (server->defs().aux_shaders.valid(-1)) {
        const seg_flagged_shader_t& material = server->defs().aux_shaders.at_or_spare(edge.material);
        shader = material.shader.shader;
        lit = material.flag != 0;
    }
    index_packet_ = api::gfx_alloc_packet(&aux_index_decl, this, 0);
    // lit is decided before this call, so the vertex packet gets the declaration that matches
    // whether normals are filled.
    vertex_packet_ = api::gfx_alloc_packet(lit ? &aux_lit_vertex_decl : &aux_unlit_vertex_decl, this, 0);
    // Both end tangents are the node vectors scaled by a third of the edge length: an edge of 30
    // scales them by 10.
    const float scale = edge.length / 3.0f;
    const vec3_t start_tangent = from->vector * scale;
    const vec3_t end_tangent = to->vector * scale;
    // The arrays are carved for the whole mesh; the pieces count their vertices and indices up again.
    vertex_count = index_count = 0;
    for (int32_t k = 0; k < pieces; ++k) {
        const float t0 = static_cast<float>(k) / static_cast<float>(pieces);
        // The last piece ends at exactly 1 so that float rounding of (k+1)/pieces cannot leave a
        // gap before the far node.
        const float t1 = k + 1 == pieces ? 1.0f : static_cast<float>(k + 1) / static_cast<float>(pieces);
        vec3_t p[2], tangent[2];
        smooth_curve(from->position, start_tangent, to->position, end_tangent, t0, p[0], &tangent[0]);
        smooth_curve(from->position, start_tangent, to->position, end_tangent, t1, p[1], &tangent[1]);
        // The horizontal side direction at each end of the piece: profile x offsets along it,
        // while profile y is added straight up.
        const vec3_t s0 = tangent[0].cross(up_axis).normalized();
        const vec3_t s1 = tangent[1].cross(up_axis).normalized();
        // A lit material's profile normals turned into the piece's heading.
        mat4_t turn;
        if (lit)
            matrix_set_rotate(turn, cartes_2_ypr(tangent[0]));
        for (int32_t v = 0; v < part.vertex_count(); ++v) {
            // After the first piece, only the vertices the template marks as emitted are written;
            // the first piece writes the whole profile.
            if (k > 0 && !shape.emitted(v))
                continue;
            const vec3_t& x = part.positions[static_cast<size_t>(v)];
            const vec3_t a = p[0] - s0 * x.x + vec3_t(0.0f, x.y, 0.0f);
            const vec3_t b = p[1] - s1 * x.x + vec3_t(0.0f, x.y, 0.0f);
            // Each vertex sits between the piece's start and end cross-sections by its t: with t
            // 0.5 it lands midway.
            positions[vertex_count] = a + (b - a) * part.t[static_cast<size_t>(v)];
            // A model without normals gets the up axis for every vertex.
            const vec3_t& normal = part.normals.empty() ? up_axis : part.normals[static_cast<size_t>(v)];
            normals[vertex_count] = lit ? mult_normal_matrix_fast(turn, normal) : normal;
            uvs[2 * vertex_count] = part.uvs.empty() ? 0.0f : part.uvs[2 * static_cast<size_t>(v)];
            // Adding k to v repeats the texture once per piece: a v of 0.25 on piece 2 becomes
            // 2.25.
            uvs[2 * vertex_count + 1] =
                (part.uvs.empty() ? 0.0f : part.uvs[2 * static_cast<size_t>(v) + 1]) + static_cast<float>(k);
            ++vertex_count;
        }
        for (const uint16_t index : part.indices)
            indices[index_count++] = static_cast<uint16_t>(shape.index_on_row(index, k));
    }
    return true;
}

// Only widens `bounds`; the caller resets it, and an empty slot adds nothing.
void aux_segment_t::update_bounds(cd_bounds_t& bounds) const
{
    for (int32_t v = 0; v < vertex_count; ++v)
        bounds.add_point(positions[v].x, positions[v].y, positions[v].z);
}

void aux_segment_t::draw(const void* lights) const
{
    // Skips a cleared or released slot and one whose packets were not made.
    if (vertex_count == 0 || index_count == 0 || !index_packet_ || !vertex_packet_)
        return;
    segment_queue_mesh(vertex_packet_, index_packet_, shader, lit, lights);
}
