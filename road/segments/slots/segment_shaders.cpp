/*
 * Looks up the renderer shaders a road segment draws with and numbers the terrain layers of a
 * build. The free functions range-check indices from map edges against the segment server's shader
 * tables before reading them. segment_terrain_layers_t keeps distinct terrain shader indices in
 * the order they were added and maps each one to a layer counted from a first layer.
 */
#include "road/segments/slots/segment_shaders.h"

#include <algorithm>

#include "road/network/map_edge.h"
#include "road/segments/server/seg_server.h"

const gfx_shader_t* segment_table_shader(const seg_shader_t* table, const int32_t count, const int32_t index)
{
    if (!table)
        return nullptr;
    // An index outside [0, count) reads entry -1.
    return table[index >= 0 && index < count ? index : -1].shader;
}

int32_t segment_side_terrain(const seg_server_t& server, const map_edge_t& edge, const int side)
{
    const int32_t terrain = edge.sides[side].terrain;
    return terrain >= 0 && terrain < server.defs().terrain_shader_count ? terrain : -1;
}

const gfx_shader_t* segment_terrain_shader(const seg_server_t& server, const int32_t index)
{
    // The three sections form one table, so with 10 terrains, 4 transitions and 2 blends the bound
    // is 16 and index 12 reaches a transition.
    const int32_t count =
        server.defs().terrain_shader_count + server.defs().trans_shader_count + server.defs().blend_shader_count;
    return segment_table_shader(server.defs().terrain_shaders, count, index);
}

const gfx_shader_t* segment_road_layer_shader(const seg_server_t& server, const map_edge_t& edge, const int32_t layer)
{
    // A centre word outside the terrain section becomes -1 before either layer uses it.
    const int32_t centre =
        edge.centre_word >= 0 && edge.centre_word < server.defs().terrain_shader_count ? edge.centre_word : -1;
    switch (layer) {
    case 0:
        return segment_table_shader(server.defs().road_shaders, server.defs().road_shader_count, edge.road_type);
    case 1:
        return segment_terrain_shader(server, centre);
    default:
        // The index terrain_trans_shader returns is checked against the whole three-section table,
        // not the terrain section alone.
        return segment_terrain_shader(server, server.defs().terrain_trans_shader(edge.road_type, centre));
    }
}

void segment_terrain_layers_t::clear(const int32_t first_layer)
{
    first_ = first_layer;
    shaders_.clear();
}

void segment_terrain_layers_t::add(const int32_t shader)
{
    // The linear search keeps each shader once, so adding a shader again leaves its layer
    // unchanged.
    if (std::find(shaders_.begin(), shaders_.end(), shader) == shaders_.end())
        shaders_.push_back(shader);
}

int32_t segment_terrain_layers_t::layer_of(const int32_t shader) const
{
    const auto at = std::find(shaders_.begin(), shaders_.end(), shader);
    // With first 5 and shaders {7, 3}, layer_of(3) is 6; a shader never added gives first_ +
    // count(), one past the last layer.
    return first_ + static_cast<int32_t>(at - shaders_.begin());
}
