/*
 * Builds, draws and frees the render slot of one map edge. build frees whatever the slot held,
 * then hands the edge by its kind to a builder that takes pooled blocks through allocate and
 * packets through set_up_layer, gives unbounded layers a sphere and tells the controller. Each
 * packet carries the slot as owner and piece * layer_count + layer as element; the callbacks in
 * the anonymous namespace decode that pair to read the layer's arrays in place, and hold the
 * piece's block alive through its shared use. free undoes a build, whole or partial, and release
 * also forgets the edge.
 */
#include "road/segments/slots/segment.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/gfx_packet_holder.h"
#include "engine/gfx_render.h"
#include "common/engine_api.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/terrain/noise.h"
#include "road/segments/slots/segment_mesh_packets.h"
#include "world/environment_colour.h"

namespace {

// The slot and layer a packet callback is asked about.
const segment_layer_t& packet_layer(void* owner, const int element)
{
    // The element is piece * layer_count + layer, so with 2 layers per piece element 5 names piece
    // 2, layer 1.
    const auto* slot = static_cast<const segment_t*>(owner);
    return slot->layer_at(element / slot->layer_count, element % slot->layer_count);
}

using layer_reads = segment_mesh_reads_t<packet_layer>;

// Every vertex of a coloured layer takes the environment's one light colour.
const uint32_t* colours_of(void* owner, const int element)
{
    // One buffer serves every coloured layer. It only grows, and it is refilled whenever the
    // environment colour differs from its first entry. The count is at least 1, so front() always
    // exists.
    static std::vector<uint32_t> colours;
    const auto count = static_cast<size_t>(std::max(layer_reads::vertex_count(owner, element), 1));
    const uint32_t colour = environment_light_colour();
    if (colours.size() < count || colours.front() != colour)
        colours.assign(std::max(count, colours.size()), colour);
    return colours.data();
}
// The piece's block holds the layer's arrays until the slot is built again, which takes other blocks
// while a record holds this one.
std::shared_ptr<const void> block_of(void* owner, const int element)
{
    // Only the piece part of the element matters here, since every layer of a piece shares that
    // piece's block.
    const auto* slot = static_cast<const segment_t*>(owner);
    return slot->piece_held(element / slot->layer_count);
}

// How the renderer reads a built edge's vertices and indices: lit by their normals, or coloured by the
// environment.
const r_packet_decl_t segment_vertex_decl = {"segment_vpd_vertex",
                                             layer_reads::vertex_count,
                                             layer_reads::positions,
                                             layer_reads::normals,
                                             layer_reads::uvs,
                                             nullptr,
                                             layer_reads::centre,
                                             nullptr,
                                             nullptr};
// Same readers as the lit declaration, plus the colour reader.
const r_packet_decl_t segment_coloured_vertex_decl = {"segment_vpd_vertex",
                                                      layer_reads::vertex_count,
                                                      layer_reads::positions,
                                                      layer_reads::normals,
                                                      layer_reads::uvs,
                                                      colours_of,
                                                      layer_reads::centre,
                                                      nullptr,
                                                      nullptr};
// The index declaration reads no vertex arrays, only the counts, the centre and the indices.
const r_packet_decl_t segment_index_decl = {"segment_ipd",
                                            layer_reads::vertex_count,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            layer_reads::centre,
                                            layer_reads::index_count,
                                            layer_reads::indices};

}  // namespace

// The noise is sampled once per 250 world units (scale 0.004). A noise value of 0 gives 0.6, and
// each unit of noise moves the factor by 0.6.
float segment_shading(const vec3_t& point) { return (noise_sample2(point.x * 0.004f, point.z * 0.004f) + 1.0f) * 0.6f; }

const map_node_t* segment_node(const base_ctrl_e& controller, const int32_t node)
{
    return controller.nodes.valid(node) ? &controller.nodes[node] : nullptr;
}

segment_t::segment_t() { terrain.clear(); }

// Only packets are dropped here. Pool blocks go back only through free, which needs the
// controller.
segment_t::~segment_t()
{
    for (segment_layer_t& layer : layers_) {
        segment_drop_packet(layer.index_packet);
        segment_drop_packet(layer.vertex_packet);
    }
}

bool segment_t::allocate(base_ctrl_e& controller, const int32_t pieces, const int32_t layers)
{
    // built_ is set before any block is taken, so a free after a failed allocate still gives back
    // what was taken.
    built_ = true;
    // piece_count counts only pieces that got a block, so draw never walks a piece whose block is
    // null.
    piece_count = 0;
    layer_count = layers;
    pieces_.assign(static_cast<size_t>(pieces), segment_piece_t{});
    layers_.assign(static_cast<size_t>(pieces) * static_cast<size_t>(layers), segment_layer_t{});
    for (segment_piece_t& piece : pieces_) {
        piece.bounds.set_empty();
        piece.block = controller.segment_blocks.take();
        if (!piece.block)
            return false;
        piece.held = controller.segment_blocks.hold(piece.block);
        ++piece_count;
    }
    return true;
}

void segment_t::set_up_layer(const int32_t piece, const int32_t layer, const gfx_shader_t* shader, const bool coloured)
{
    segment_layer_t& at = layer_at(piece, layer);
    const int element = piece * layer_count + layer;
    at.shader = shader;
    // The two vertex declarations differ in the colour element, so a layer switching between lit
    // and coloured needs a new vertex packet. The index packet is kept.
    if (at.vertex_packet && at.coloured != coloured)
        segment_drop_packet(at.vertex_packet);
    at.coloured = coloured;
    // The recorder reads the arrays in place from the piece's block; the coloured layers' vertices are
    // copied, as their colours change with the environment.
    gfx_packet_set_holder(&segment_vertex_decl, block_of);
    gfx_packet_set_holder(&segment_index_decl, block_of);
    if (!at.index_packet)
        at.index_packet = api::gfx_alloc_packet(&segment_index_decl, this, element);
    if (!at.vertex_packet)
        at.vertex_packet =
            api::gfx_alloc_packet(coloured ? &segment_coloured_vertex_decl : &segment_vertex_decl, this, element);
}

bool segment_t::build(base_ctrl_e& controller, map_edge_t& edge, const bool preview)
{
    if (built_) {
        // A preview replaces whatever the slot showed without telling the controller about it.
        if (preview)
            edge_index = -1;
        // Freeing first returns the old blocks, packets and instances to their pools. A preview
        // has already cleared edge_index, so the controller hears nothing.
        free(controller);
    }
    const int32_t saved_sign = edge.sign;
    int32_t index = -1;
    if (preview) {
        // A sign of -1 makes the City Road builder skip place_sign. The edge's own sign is put
        // back before returning.
        edge.sign = -1;
    } else {
        index = static_cast<int32_t>(&edge - controller.edges.begin());
        // Seeding with the edge index gives every non-preview build of this edge the same random
        // sequence.
        randomizer.seed(static_cast<uint32_t>(index));
    }
    bool built = false;
    switch (edge.kind) {
    case map_edge_city_road:
        built = build_city_road(controller, edge, preview);
        break;
    case map_edge_road:
        // A terrain-only road goes to the variant builder.
        built =
            (edge.flags & map_edge_terrain_only) ? build_road_variant(controller, edge) : build_road(controller, edge);
        break;
    case map_edge_fork:
    case map_edge_cross:
    case map_edge_prefab:
        built = build_prefab(controller, edge, preview);
        break;
    default:
        break;
    }
    if (built)
        bound_layers();
    // A preview keeps whatever tables it built, whether or not it succeeded, and never sets
    // edge_index.
    if (preview) {
        edge.sign = saved_sign;
        return built;
    }
    if (!built) {
        // Nothing the traffic could drive on: keep the slot empty and say nothing.
        free(controller);
        return false;
    }
    // edge_index is set only after success, and terrain-only edges are never announced; free
    // announces freeing under the same terrain-only rule.
    edge_index = index;
    if (!(edge.flags & map_edge_terrain_only))
        controller.on_segment_built(index);
    return true;
}

void segment_t::bound_layers()
{
    for (segment_layer_t& layer : layers_) {
        // A radius above 1 is a sphere the builder gave. Layers without vertices or positions keep
        // radius 0 and are drawn whenever their piece is in view.
        if (layer.radius > 1.0f || layer.vertex_count <= 0 || !layer.positions)
            continue;
        vec3_t low = layer.positions[0];
        vec3_t high = low;
        for (int32_t v = 1; v < layer.vertex_count; ++v) {
            const vec3_t& p = layer.positions[v];
            low = vec3_t(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = vec3_t(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // A box from (0,0,0) to (4,0,3) gives centre (2,0,1.5) and radius 2.5.
        layer.centre = (low + high) * 0.5f;
        // A layer of one point still gets a sphere that the draw tests.
        layer.radius = std::max((high - low).length() * 0.5f, 1.5f);
    }
}

void segment_t::free(base_ctrl_e& controller)
{
    for (segment_piece_t& piece : pieces_)
        controller.segment_blocks.give(piece.block);
    for (segment_layer_t& layer : layers_) {
        segment_drop_packet(layer.index_packet);
        segment_drop_packet(layer.vertex_packet);
    }
    pieces_.clear();
    layers_.clear();
    piece_count = 0;
    // was_built is read before built_ is cleared. A second free, or a free before any build,
    // announces nothing.
    const bool was_built = built_;
    built_ = false;
    // The grid pointers lie in the server's scratch, so they are cleared rather than freed.
    for (int side = 0; side < 2; ++side) {
        grid_positions[side] = grid_normals[side] = nullptr;
        grid_points[side] = 0;
    }
    // What the build placed goes back even when it failed half way and holds no edge.
    remove_instances(controller);
    // Only an edge that was built into this slot and that the controller still holds is announced.
    if (edge_index >= 0 && was_built && controller.edges.valid(edge_index)) {
        const map_edge_t& edge = controller.edges[edge_index];
        if (!(edge.flags & map_edge_terrain_only))
            controller.on_segment_freed(edge_index);
        if (edge.kind == map_edge_fork && edge.sides[0].vegetation != -1 && edge.sides[0].vegetation != -2)
            controller.on_edge_freed(edge_index);
    }
    release_city_parts(controller);
}

void segment_t::release(base_ctrl_e& controller)
{
    free(controller);
    // edge_index is cleared after free, because free needs it to announce the edge.
    edge_index = -1;
    visible = 0;
}

void segment_t::draw(const cd_bounds_t* box, const void* lights) const
{
    for (int32_t piece = 0; piece < piece_count; ++piece) {
        // A null box draws every piece.
        if (box && !pieces_[piece].bounds.overlaps(*box))
            continue;
        for (int32_t layer = 0; layer < layer_count; ++layer) {
            const segment_layer_t& at = layer_at(piece, layer);
            if (at.vertex_count == 0 || at.index_count == 0 || !at.vertex_packet || !at.index_packet)
                continue;
            // Layers of radius 1 or less skip the sphere test, as does every layer when the engine
            // offers no sphere test.
            if (at.radius > 1.0f && api::gfx_sphere_visible && !api::gfx_sphere_visible(&at.centre.x, at.radius))
                continue;
            // A refused queue ends the whole draw, not just this piece. Lit layers are the
            // uncoloured ones.
            if (!segment_queue_mesh(at.vertex_packet, at.index_packet, at.shader, !at.coloured, lights))
                return;
        }
    }
}
