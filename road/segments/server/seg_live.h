#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/axial.h"
#include "engine/gfx_render.h"
#include "engine/vdatalist.h"
#include "engine/vec.h"
#include "road/segments/server/seg_instances.h"
#include "road/segments/server/seg_records.h"
#include "road/segments/server/seg_scratch.h"

class cd_geo_t;

// What the segment server holds while the game runs besides its placed instances: the built city
// blocks, the free items shown, the lighting and the target marker.
struct seg_live_t {
    // The scratch block the road builds share (the terrain grids beside a road).
    seg_scratch_t scratch;
    // The built city blocks; a record's handle is its slot + 1.
    std::vector<std::unique_ptr<city_block_instance_t>> city_blocks;
    // The geometry street lights' pools are laid on (the world's static collision), null none: a
    // light comes near without a pool then and gets one once there is ground.
    cd_geo_t* pool_ground = nullptr;
    // The free items shown or still sounding, by index.
    std::vector<int32_t> shown_freeitems;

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
