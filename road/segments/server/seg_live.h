#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/axial.h"
#include "engine/gfx_render.h"
#include "engine/vdatalist.h"
#include "engine/vec.h"
#include "road/segments/server/loose_instance.h"
#include "road/segments/server/seg_instances.h"
#include "road/segments/server/seg_records.h"
#include "road/segments/server/seg_scratch.h"

class cd_geo_t;
struct c_item_t;

// Kinds of painted lane arrow: left, straight, straight and right, right.
constexpr int32_t seg_arrow_kinds = 4;

// What the segment server holds while the game runs: the instances the segment builds place, the
// built city blocks, the free items shown, the lane arrows, the lighting and the target marker.
struct seg_live_t {
    // The loose instances of the built segments, which the game controller's box pool lends boxes
    // to (filled by the segment builds).
    std::vector<loose_instance_t*> loose_instances;
    // The scratch block the road builds share (the terrain grids beside a road).
    seg_scratch_t scratch;
    // The built city blocks; a record's handle is its slot + 1.
    std::vector<std::unique_ptr<city_block_instance_t>> city_blocks;
    // The geometry street lights' pools are laid on (the world's static collision), null none: a
    // light comes near without a pool then and gets one once there is ground.
    cd_geo_t* pool_ground = nullptr;
    // The free items shown or still sounding, by index.
    std::vector<int32_t> shown_freeitems;

    // Board windows free for sign boards: left (board 0) and right (boards 1 and 2).
    std::vector<c_item_t*> board_stacks[2];
    // The run-time instances the segment builds place.
    vdatalist_t<board_instance_t> boards;
    vdatalist_t<lamp_instance_t> lamps;
    vdatalist_t<light_instance_t> lights;
    vdatalist_t<mover_instance_t> movers;
    // The movers kept for map items, by handle less one (null where a slot is free).
    std::vector<mover_instance_node_t*> mover_handles;
    // The lane-arrow packets (in the server's block), by kind, and the owner of each of their quads.
    seg_arrow_packet_t* arrow_packets = nullptr;
    std::vector<int32_t> arrow_owners[seg_arrow_kinds];
    // Lighting of the static models: sun direction, diffuse and ambient colour.
    vec3_t sun_direction{0.0f, 1.0f, 0.0f};
    vec3_t diffuse{1.0f, 1.0f, 1.0f};
    vec3_t ambient{0.0f, 0.0f, 0.0f};
    // Which lamp (0 red, 1 yellow, 2 green) of each direction's two light points is lit.
    int32_t lamp_state[4] = {};
    // The target marker over the player's headquarters.
    target_marker_t target;
    // The sprite record flares are drawn with: the whole of the flare's picture.
    gfx_sprite_t flare_sprite{{0.0f, 0.0f, 0.0f}, 0u, 1.0f, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, nullptr};

    // Colours the static models are lit with: full, the middle and the dark tone.
    vec3_t light_colours[3];
    // Frame and flags of the target marker.
    axial_t target_frame;
    uint32_t target_flags = 0;
};
