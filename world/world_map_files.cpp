/*
 * Turns the files of a static world's directory, held whole in memory, into plain records, and
 * reads those files through the virtual file system. Each parser wraps the bytes in an mbio_t
 * reader and builds into a local record. It moves that record into `out` only after every check
 * has passed, so a failing call leaves `out` as it was and puts the reason in `why`. read_tree
 * reads the pre-order binary trees of the visibility file for both node kinds and hands each
 * node's own fields to a lambda. lightmap_colour_vertices works on records that lightmap_parse and
 * geometry_chunk_parse have already produced.
 */
#include "world/world_map_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/mbio.h"
#include "common/engine_api.h"
#include "engine/vfs.h"
#include "world/map_noise.h"

namespace {

// Fails a read with the reason.
bool fail(std::string& why, const char* text)
{
    why = text;
    return false;
}

// Reads the pre-order nodes of one tree; `read_node` reads one node's own fields and says whether it is
// inner. Nodes land in `nodes` in file order; an inner node's children are the subtrees that follow.
template <typename node_t, typename read_t>
bool read_tree(mbio_t& in, std::vector<node_t>& nodes, const read_t& read_node, int depth, int32_t& index_out,
               std::string& why)
{
    // Depth is 0 at the root, so with a limit of 64 a tree 65 levels deep is accepted and a 66th
    // level is refused; this bounds the recursion whatever the file holds.
    if (depth > world_tree_max_depth)
        return fail(why, "a tree nests too deep");
    uint8_t kind = 0;
    if (!in.read_u8(kind))
        return fail(why, "a tree ends early");
    // The slot is taken before the children are read so the parent comes ahead of its subtrees. It
    // is held by index, not by reference, because emplace_back in the recursive calls may
    // reallocate `nodes`.
    const auto index = static_cast<int32_t>(nodes.size());
    nodes.emplace_back();
    if (!read_node(in, nodes[static_cast<size_t>(index)], kind != 0))
        return fail(why, why.empty() ? "a tree node ends early" : why.c_str());
    if (kind != 0) {
        int32_t first = -1;
        int32_t second = -1;
        // The first subtree read becomes child 0 and the second child 1; a failure in either
        // returns at once with that subtree's reason.
        if (!read_tree(in, nodes, read_node, depth + 1, first, why) ||
            !read_tree(in, nodes, read_node, depth + 1, second, why))
            return false;
        nodes[static_cast<size_t>(index)].children[0] = first;
        nodes[static_cast<size_t>(index)].children[1] = second;
    }
    index_out = index;
    return true;
}

// A u16 count and that many u16 values, each below `limit`.
bool read_u16_list(mbio_t& in, std::vector<uint16_t>& out, uint32_t limit)
{
    uint16_t count = 0;
    // The remaining bytes are checked before resizing, so a count of 65535 with 10 bytes left
    // fails without allocating the list.
    if (!in.read_u16(count) || in.remaining() < size_t{count} * 2)
        return false;
    out.resize(count);
    for (uint16_t& value : out)
        if (!in.read_u16(value) || value >= limit)
            return false;
    return true;
}

}  // namespace

bool map_index_parse(const uint8_t* data, size_t size, map_index_t& out, std::string& why)
{
    mbio_t in(data, size);
    map_index_t index;
    uint32_t mesh_count = 0;
    // The count is checked at 4 bytes per entry, the size of one chunk and mesh pair, which covers
    // the unchecked reads in the loop below.
    if (!in.read_u32(index.chunk_count) || !in.read_count(mesh_count, 4))
        return fail(why, "bad mesh count: the mesh table is longer than the file (cut short?)");
    if (index.chunk_count > 65536)
        return fail(why, "more than 65536 chunks");
    index.meshes.resize(mesh_count);
    for (map_mesh_ref_t& mesh : index.meshes) {
        in.read_u16(mesh.chunk);
        in.read_u16(mesh.mesh);
        if (mesh.chunk >= index.chunk_count)
            return fail(why, "a mesh names a chunk beyond the chunk count");
    }
    out = std::move(index);
    return true;
}

bool lightmap_parse(const uint8_t* data, size_t size, const map_index_t& index, uint16_t chunk, lightmap_chunk_t& out,
                    std::string& why)
{
    mbio_t in(data, size);
    lightmap_chunk_t result;
    while (in.remaining() > 0) {
        lightmap_group_t group;
        uint16_t count = 0;
        if (!in.read_u16(group.mesh) || !in.read_u16(count))
            return fail(why, "a light-map group ends early");
        // `group.mesh` is a global mesh number; it must exist in the index and belong to the chunk
        // being read.
        if (group.mesh >= index.meshes.size() || index.meshes[group.mesh].chunk != chunk)
            return fail(why, "a light-map group names a mesh of another chunk");
        for (uint16_t i = 0; i < count; ++i) {
            lightmap_image_t image;
            int32_t controller = 0;
            if (!in.read_u16(image.width) || !in.read_u16(image.height) || !in.read_u16(image.extra[0]) ||
                !in.read_u16(image.extra[1]) || !in.read_i32(controller))
                return fail(why, "a light-map image ends early");
            // The product is formed in size_t so two large u16 sides cannot overflow; a 256 by 128
            // image needs 32768 pixels, or 98304 bytes of RGB.
            const size_t pixels = size_t{image.width} * image.height;
            if (in.remaining() < pixels * 3)
                return fail(why, "a light-map image is larger than the file");
            // Only -1 passes silently; any other controller is reported, and the image is still
            // read.
            if (controller != -1)
                api::error("can't map light controller %ld", static_cast<long>(controller));
            // Each 3-byte RGB pixel widens to four bytes, with the alpha set to 0xFF.
            image.rgba.resize(pixels * 4);
            for (size_t p = 0; p < pixels; ++p) {
                in.read_bytes(&image.rgba[p * 4], 3);
                image.rgba[p * 4 + 3] = 0xFF;
            }
            group.images.push_back(std::move(image));
        }
        result.groups.push_back(std::move(group));
    }
    out = std::move(result);
    return true;
}

bool geometry_chunk_parse(const uint8_t* data, size_t size, uint32_t texture_count, geometry_chunk_t& out,
                          std::string& why)
{
    mbio_t in(data, size);
    char magic[8];
    if (!in.read_bytes(magic, sizeof magic))
        return fail(why, "the file is cut short before its magic");
    if (std::memcmp(magic, geometry_magic, sizeof magic) != 0)
        return fail(why, "wrong map version !");
    // The smallest mesh record: eight words and the two counts.
    constexpr size_t mesh_head = 4 * 10;
    uint32_t mesh_count = 0;
    if (!in.read_count(mesh_count, mesh_head))
        return fail(why, "bad mesh count: larger than the file holds (cut short?)");
    geometry_chunk_t chunk;
    chunk.meshes.resize(mesh_count);
    for (map_mesh_t& mesh : chunk.meshes) {
        uint32_t vertex_count = 0;
        uint32_t index_count = 0;
        if (!in.read_u32(mesh.texture) || !in.read_u32(mesh.flags) || !in.read_u32(mesh.max_distance) ||
            !in.read_u32(mesh.surface) || !in.read_f32(mesh.centre.x) || !in.read_f32(mesh.centre.y) ||
            !in.read_f32(mesh.centre.z) || !in.read_f32(mesh.radius) || !in.read_u32(vertex_count) ||
            !in.read_u32(index_count))
            return fail(why, "a mesh record ends early");
        if (mesh.texture >= texture_count)
            return fail(why, "a mesh names a texture beyond the texture list");
        // With at most 65536 vertices, every vertex can be named by a u16 index from 0 to 65535.
        if (vertex_count > 65536 || index_count % 3 != 0)
            return fail(why, "a mesh has more than 65536 vertices or a partial triangle");
        // Each vertex takes 24 bytes (three position floats and three colour floats) and each
        // index takes 2, so the per-vertex reads below need no checks.
        if (in.remaining() < size_t{vertex_count} * 24 + size_t{index_count} * 2)
            return fail(why, "a mesh is larger than the file");
        mesh.positions.resize(vertex_count);
        mesh.colours.resize(vertex_count);
        mesh.packed_colours.resize(vertex_count);
        for (uint32_t v = 0; v < vertex_count; ++v) {
            vec3_t& p = mesh.positions[v];
            vec3_t& c = mesh.colours[v];
            in.read_f32(p.x);
            in.read_f32(p.y);
            in.read_f32(p.z);
            in.read_f32(c.x);
            in.read_f32(c.y);
            in.read_f32(c.z);
            // A NaN or infinite position or colour refuses the whole chunk.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(c.x) ||
                !std::isfinite(c.y) || !std::isfinite(c.z))
                return fail(why, "a mesh vertex is not a number");
            // The ground's colour varies slowly with the place, repeating every 32000 units.
            const float tint = (map_noise2(p.x * 0.008f, p.z * 0.008f) + 1.0f) * 0.6f;
            // Noise values of 0 and 1 give tints of 0.6 and 1.2, so a colour can leave [0, 1]
            // here; the packing below clamps it.
            c = c * tint;
            uint32_t packed = 0xFF000000u;
            const float channels[3] = {c.x, c.y, c.z};
            for (int k = 0; k < 3; ++k) {
                // Each channel is clamped to [0, 1], scaled and rounded: 0.5 gives 127.5 + 0.5,
                // stored as 128. Red lands in the low byte, blue in bits 16 to 23, and alpha 0xFF
                // on top.
                const float byte = channels[k] < 0.0f ? 0.0f : (channels[k] > 1.0f ? 255.0f : channels[k] * 255.0f);
                packed |= static_cast<uint32_t>(byte + 0.5f) << (8 * k);
            }
            mesh.packed_colours[v] = packed;
        }
        mesh.indices.resize(index_count);
        for (uint16_t& i : mesh.indices) {
            // An index must name a vertex of its own mesh; one equal to vertex_count is refused.
            in.read_u16(i);
            if (i >= vertex_count)
                return fail(why, "a mesh index names a vertex beyond its mesh");
        }
    }
    out = std::move(chunk);
    return true;
}

void lightmap_colour_vertices(const lightmap_group_t& group, map_mesh_t& mesh)
{
    // A group without images leaves the mesh's packed colours as they are.
    if (group.images.empty())
        return;
    const lightmap_image_t& image = group.images.front();
    const size_t pixels = image.rgba.size() / 4;
    // Only as many vertices as both sides hold are written: 100 pixels over 80 vertices writes 80.
    const size_t count = pixels < mesh.packed_colours.size() ? pixels : mesh.packed_colours.size();
    for (size_t v = 0; v < count; ++v) {
        const uint8_t* p = &image.rgba[v * 4];
        // The bytes are repacked in the same layout geometry_chunk_parse uses, with R in the low
        // byte and alpha on top.
        mesh.packed_colours[v] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
}

bool texture_list_parse(const uint8_t* data, size_t size, texture_list_t& out, std::string& why)
{
    mbio_t in(data, size);
    uint32_t count = 0;
    // Entries are 68 bytes each, so the unchecked name and slot reads below stay within the file.
    if (!in.read_count(count, texture_entry_size))
        return fail(why, "bad texture count: larger than the file holds (cut short?)");
    texture_list_t list;
    list.names.resize(count);
    for (std::string& name : list.names) {
        char field[64];
        in.read_bytes(field, sizeof field);
        in.skip(4);
        // The name ends at its first NUL; a 64-byte field with no NUL is refused rather than read
        // past.
        const void* end = std::memchr(field, 0, sizeof field);
        if (!end)
            return fail(why, "a texture name does not end within its 64 bytes");
        name.assign(field, static_cast<size_t>(static_cast<const char*>(end) - field));
    }
    out = std::move(list);
    return true;
}

bool visibility_tree_parse(const uint8_t* data, size_t size, uint32_t mesh_count, visibility_tree_t& out,
                           std::string& why)
{
    mbio_t in(data, size);
    uint32_t tree_count = 0;
    // Each sphere tree takes at least one 17-byte leaf.
    if (!in.read_count(tree_count, 17))
        return fail(why, "the sphere-tree count is larger than the file");
    visibility_tree_t tree;
    tree.sphere_trees.resize(tree_count);
    const auto read_sphere = [mesh_count](mbio_t& stream, sphere_node_t& node, bool inner) {
        if (!stream.read_f32(node.centre.x) || !stream.read_f32(node.centre.y) || !stream.read_f32(node.centre.z) ||
            !stream.read_f32(node.radius))
            return false;
        // Only sphere centres have their z negated; partition planes are kept as read.
        node.centre.z = -node.centre.z;
        // Inner nodes carry no mesh list, so only a leaf reads one.
        return inner || read_u16_list(stream, node.meshes, mesh_count);
    };
    for (std::vector<sphere_node_t>& nodes : tree.sphere_trees) {
        int32_t root = -1;
        if (!read_tree(in, nodes, read_sphere, 0, root, why))
            return fail(why, ("sphere tree: " + why).c_str());
    }
    const auto read_partition = [tree_count](mbio_t& stream, partition_node_t& node, bool inner) {
        // Partition leaves list sphere-tree numbers below the file's tree count, and inner nodes
        // carry four plane floats.
        if (!inner)
            return read_u16_list(stream, node.trees, tree_count);
        for (float& value : node.plane)
            if (!stream.read_f32(value))
                return false;
        return true;
    };
    int32_t root = -1;
    // A single partition tree follows all the sphere trees.
    if (!read_tree(in, tree.partition, read_partition, 0, root, why))
        return fail(why, ("partition tree: " + why).c_str());
    out = std::move(tree);
    return true;
}

bool world_file_read(const char* path, std::vector<uint8_t>& out)
{
    constexpr long long largest = 256ll << 20;
    const int file = api::vfs_open(path, 0, 0x1b6);
    if (file < 0)
        return false;
    vfs_stat_t stat{};
    // The size must lie between 0 and 256 MiB before any memory is allocated.
    bool ok = api::vfs_fstat(file, &stat) == 0 && stat.size >= 0 && stat.size <= largest;
    if (ok) {
        out.resize(static_cast<size_t>(stat.size));
        // An empty file succeeds without a read; a short read fails, but `out` has already been
        // resized.
        ok = stat.size == 0 || api::vfs_read(file, out.data(), static_cast<long>(stat.size)) == stat.size;
    }
    // Every path that opened the file closes it, including a failed fstat or read.
    api::vfs_close(file);
    return ok;
}
