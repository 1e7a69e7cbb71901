/*
 * Lets the renderer read a world map mesh's arrays straight from its geometry chunk. Each packet
 * carries a cache item and a mesh index, and every accessor turns that pair into the chunk's mesh,
 * answering zero or null when the item has no chunk or the index is out of range. The three
 * declarations fill different callback slots: the light-mapped one leaves colours out, and the
 * index one gives only counts and indices. map_packets_read_in_place gives all three the same
 * holder, the chunk's shared kept_meshes, which is created on first request.
 */
#include "world/map_packets.h"

#include "engine/cache.h"
#include "engine/gfx_packet_holder.h"
#include "world/world_map_files.h"

namespace {

// The mesh a packet names, or null when its chunk is not resident or has no such mesh.
const map_mesh_t* mesh_of(void* owner, int element)
{
    const auto* item = static_cast<const c_item_t*>(owner);
    const auto* chunk = item ? static_cast<const geometry_chunk_t*>(item->object) : nullptr;
    // Negative and too-large indices are both refused, and the negative one is caught before the
    // unsigned cast would turn it into a huge value.
    if (!chunk || element < 0 || static_cast<size_t>(element) >= chunk->meshes.size())
        return nullptr;
    return &chunk->meshes[static_cast<size_t>(element)];
}

int vertex_count(void* owner, int element)
{
    const map_mesh_t* mesh = mesh_of(owner, element);
    return mesh ? static_cast<int>(mesh->positions.size()) : 0;
}

const float* positions(void* owner, int element)
{
    const map_mesh_t* mesh = mesh_of(owner, element);
    // Positions are handed on as floats starting at the first position's x. An empty array gives
    // null rather than a pointer into nothing.
    return mesh && !mesh->positions.empty() ? &mesh->positions[0].x : nullptr;
}

const uint32_t* colours(void* owner, int element)
{
    const map_mesh_t* mesh = mesh_of(owner, element);
    return mesh && !mesh->packed_colours.empty() ? mesh->packed_colours.data() : nullptr;
}

const float* centre(void* owner, int element)
{
    const map_mesh_t* mesh = mesh_of(owner, element);
    return mesh ? &mesh->centre.x : nullptr;
}

int index_count(void* owner, int element)
{
    const map_mesh_t* mesh = mesh_of(owner, element);
    return mesh ? static_cast<int>(mesh->indices.size()) : 0;
}

const uint16_t* indices(void* owner, int element)
{
    const map_mesh_t* mesh = mesh_of(owner, element);
    return mesh && !mesh->indices.empty() ? mesh->indices.data() : nullptr;
}

// The chunk's meshes keep their arrays unchanged while they are loaded (mapping the chunk again writes
// the same light-map colours) and hand them on to the chunk's keeper when freed.
std::shared_ptr<const void> chunk_holder(void* owner, int)
{
    auto* item = static_cast<c_item_t*>(owner);
    auto* chunk = item ? static_cast<geometry_chunk_t*>(item->object) : nullptr;
    if (!chunk)
        return nullptr;
    // Made on the first request and shared after that, so every packet of one chunk gets the same
    // holder.
    if (!chunk->kept_meshes)
        chunk->kept_meshes = std::make_shared<std::vector<map_mesh_t>>();
    return chunk->kept_meshes;
}

}  // namespace

const r_packet_decl_t map_vpd_vertex = {"map_vpd_vertex", vertex_count, positions, nullptr, nullptr,
                                        colours,          centre,       nullptr,   nullptr};
const r_packet_decl_t map_vpd_lmap = {"map_vpd_lmap", vertex_count, positions, nullptr, nullptr,
                                      nullptr,        centre,       nullptr,   nullptr};
const r_packet_decl_t map_ipd = {"map_ipd", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, index_count, indices};

void map_packets_read_in_place()
{
    gfx_packet_set_holder(&map_vpd_vertex, chunk_holder);
    gfx_packet_set_holder(&map_vpd_lmap, chunk_holder);
    gfx_packet_set_holder(&map_ipd, chunk_holder);
}
