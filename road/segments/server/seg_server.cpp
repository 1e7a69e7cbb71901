// The segment server's shell: made empty, and unloaded back to empty.
#include "road/segments/server/seg_server.h"

#include "common/engine_api.h"
#include "road/segments/server/seg_server_block.h"

// Gives back every handle on destruction, so an owner that never calls unload does not keep them.
seg_server_t::~seg_server_t() { unload(); }

void seg_server_t::unload()
{
    // The block part is skipped when no block is held; everything after it runs either way, so a
    // second unload finds the block already null and only empty tables left.
    if (block_) {
        give_back_shaders();
        // The trader table lives in the block, so each trader's label shader goes back while that
        // table can still be read.
        for (int32_t i = 0; i < defs_.trader_count; ++i)
            seg_shader_give_back(defs_.traders[i].label);
        // The packets live in the block: their shaders go back before it is freed.
        for (int32_t kind = 0; kind < seg_arrow_kinds; ++kind)
            seg_shader_give_back(seg_block_at<seg_arrow_packet_t>(block_, layout_.arrow_packets)[kind].shader);
        // Freed only after every shader read out of the block has gone back; nulling the pointer
        // makes loaded() false.
        api::mem_sys_free(block_);
        block_ = nullptr;
    }
    // with_spare() walks each array together with its spare entry, so those shaders go back too
    // before clear_tables empties the arrays.
    for (seg_flagged_shader_t& shader : defs_.railing_shaders.with_spare())
        seg_shader_give_back(shader.shader);
    for (seg_flagged_shader_t& shader : defs_.aux_shaders.with_spare())
        seg_shader_give_back(shader.shader);
    for (seg_flagged_shader_t& shader : defs_.prefab_shaders.with_spare())
        seg_shader_give_back(shader.shader);
    // The traffic-light state shaders and the traffic-light models are fixed or vector tables
    // outside the block, so they are given back whether or not a block was held.
    for (seg_shader_t& shader : defs_.tr_light_states)
        seg_shader_give_back(shader);
    for (tr_lights_model_t& lights : defs_.tr_lights)
        api::psm_free(lights.model);
    free_items_.clear();
    placements_.clear();
    // Clearing the city blocks also takes each block's collision mesh out of the physics before
    // the block is freed.
    city_blocks_.clear();
    // Runs after the placements are cleared; it still asks the placements to give back their board
    // windows.
    unload_scenery();
    target_ = target_marker_t{};
    for (veg_model_t& veg : defs_.veg_models)
        api::psm_free(veg.model);
    // Comes last, once every handle the tables held has gone back, since it only drops the tables
    // and gives back nothing.
    clear_tables();
}

// Nulls every pointer into the freed block and empties every vector, so a following load starts
// from the same state as a new server.
void seg_server_t::clear_tables()
{
    defs_.road_shader_count = defs_.sidewalk_count = defs_.terrain_shader_count = defs_.trans_shader_count =
        defs_.blend_shader_count = 0;
    defs_.trader_count = defs_.city_count = 0;
    defs_.place_names.clear();
    defs_.road_shaders = defs_.sidewalk_shaders = defs_.terrain_shaders = nullptr;
    defs_.trans_table = defs_.blend_table = nullptr;
    defs_.traders = nullptr;
    defs_.cities = nullptr;
    defs_.rotations = nullptr;
    // The placements point at the arrow packets that lived in the block, so that pointer is cut
    // here too.
    placements_.use_arrow_packets(nullptr);
    memory_total_ = 0;
    defs_.road_defs.clear();
    defs_.city_road_defs.clear();
    defs_.profiles.clear();
    defs_.road_props.clear();
    defs_.railings.clear();
    defs_.railing_shaders.clear();
    defs_.aux_models.clear();
    defs_.aux_shaders.clear();
    defs_.veg_models.clear();
    defs_.veg_looks.clear();
    for (std::vector<prefab_t>& table : defs_.prefab_table)
        table.clear();
    defs_.prefab_looks.clear();
    defs_.prefab_shaders.clear();
    defs_.tr_lights.clear();
}

// Each model, sound and shader handle goes back before its table is cleared, because clearing the
// vectors loses the handles.
void seg_server_t::unload_scenery()
{
    for (const sign_model_t& sign : defs_.sign_models)
        api::psm_free(sign.model);
    for (sign_board_def_t& board : defs_.sign_boards)
        for (seg_shader_t& shader : board.shaders)
            seg_shader_give_back(shader);
    for (freeitem_model_t& item : defs_.freeitem_models) {
        // A free item's sound is optional, so only a set one is deleted.
        if (item.sound)
            api::snd_delete(item.sound);
        api::psm_free(item.model);
    }
    for (seg_shader_pair_t& pair : defs_.freeitem_shaders) {
        seg_shader_give_back(pair.first);
        seg_shader_give_back(pair.second);
    }
    for (cityblock_lamp_t& lamp : defs_.cityblock_lamps) {
        api::psm_free(lamp.model);
        seg_shader_give_back(lamp.flare);
        seg_shader_give_back(lamp.decal);
    }
    for (const cityblock_model_t& building : defs_.cityblock_models)
        api::psm_free(building.model);
    for (seg_shader_pair_t& pair : defs_.cityblock_shaders) {
        seg_shader_give_back(pair.first);
        seg_shader_give_back(pair.second);
    }
    for (seg_shader_t& shader : defs_.sky_shaders)
        seg_shader_give_back(shader);
    for (seg_shader_t& shader : defs_.board_arrows)
        seg_shader_give_back(shader);
    for (seg_shader_t& shader : defs_.board_backgrounds)
        seg_shader_give_back(shader);
    // hq_models is a fixed array that clear_tables does not empty, so each slot is nulled after
    // its model is freed.
    for (psm_t*& model : defs_.hq_models) {
        api::psm_free(model);
        model = nullptr;
    }
    placements_.give_back_board_windows();
    defs_.sign_models.clear();
    defs_.sign_boards.clear();
    // The texts, looks, brushes and brush cells hold no handles and are only emptied.
    defs_.sign_texts.clear();
    defs_.freeitem_models.clear();
    defs_.freeitem_shaders.clear();
    defs_.freeitem_looks.clear();
    defs_.cityblock_lamps.clear();
    defs_.cityblock_models.clear();
    defs_.cityblock_shaders.clear();
    defs_.cityblock_looks.clear();
    defs_.sky_shaders.clear();
    defs_.brushes.clear();
    defs_.brush_cells.clear();
}
