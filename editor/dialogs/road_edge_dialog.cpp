/*
 * Edits one road edge's record. on_init fills the model, shader and per-side controls from the
 * map_edge_t, and on_apply, run on OK or "Use as defaults", reads them all back; the other
 * handlers only keep controls enabled to match the choices. Each side's controls are found through
 * side_ids, one entry per side, so both sides go through the same loops. The "Center shader"
 * drop-down depends on the part count of the selected road definition, and is checked again when
 * the terrain-only box changes and when the road model drop-down closes.
 */
#include "editor/dialogs/road_edge_dialog.h"

#include <algorithm>
#include <cstdio>

#include "road/segments/server/seg_server.h"
#include "editor/dialogs/create_prop_dialog.h"
#include "editor/dialogs/definition_lists.h"
#include "editor/dialogs/edge_index_line.h"
#include "editor/edit_ctrl.h"

namespace {

// Quad counts above this are stored as it.
constexpr int32_t max_quad_count = 31;

// The controls of one side, and the flag bits of its two radio rows.
struct road_side_ids_t {
    // Control ids of one side: the two edits, five drop-downs (railing, railing shader, base
    // shader, profile, vegetation), and the first radio of each three-radio row (noise,
    // transition).
    int quads, coefficient, railing, railing_shader, base_shader, profile, vegetation, noise, transition;
    // Bit positions in map_edge_t::flags of each row's two-bit field: left noise is bits 4-5 and
    // left transition bits 12-13; right noise is bits 8-9 and right transition bits 16-17.
    int noise_shift, transition_shift;
    const char* name;
};
// Index 0 is the left side and 1 the right, matching record.sides; name goes into the field names
// of refusal messages.
constexpr road_side_ids_t side_ids[2] = {
    {1000, 1001, 1026, 1027, 1024, 1028, 1030, 1090, 1096, 4, 12, "Left"},
    {1002, 1003, 1022, 1023, 1025, 1029, 1031, 1093, 1099, 8, 16, "Right"},
};

// The controls a terrain-only edge leaves without use.
constexpr int terrain_only_disabled[] = {1000, 1001, 1020, 1021, 1022, 1023, 1024, 1026, 1027, 1028,
                                         1030, 1032, 1090, 1091, 1092, 1096, 1097, 1098, 1050};

}  // namespace

void road_edge_dialog_t::on_init()
{
    map_edge_t& record = edited();
    set_item_text(prop_id_index_line, road_index_line(ctrl_, record, false).c_str());
    const seg_server_t* server = ctrl_.seg_server;
    // combo_fill_selecting uses the list index as item data, so record.definition is an index into
    // the road definitions list; a value outside it leaves no row selected.
    combo_fill_selecting(1020, definition_names(server, definition_list_t::road_definitions), record.definition);
    combo_fill_selecting(1021, definition_names(server, definition_list_t::road_shaders), record.road_type);
    // Filled without a selection; apply_centre_rule at the end of on_init picks the row of
    // centre_word.
    combo_fill(1032, definition_names(server, definition_list_t::terrain_shaders));
    for (int s = 0; s < 2; ++s) {
        const road_side_ids_t& ids = side_ids[s];
        const map_edge_side_t& side = record.sides[s];
        set_item_int(ids.quads, side.strip_width);
        set_item_float(ids.coefficient, side.height_scale);
        combo_fill(ids.railing, definition_names(server, definition_list_t::railing_models));
        // The "!None" row carries -1, so a side without a railing (-1) is selected on it, and
        // reading that row back stores -1 again.
        combo_add(ids.railing, "!None", -1);
        combo_select_by_data(ids.railing, side.railing);
        combo_fill(ids.railing_shader, definition_names(server, definition_list_t::railing_shaders));
        combo_add(ids.railing_shader, "!None", -1);
        combo_select_by_data(ids.railing_shader, side.railing_shader);
        combo_fill_selecting(ids.base_shader, definition_names(server, definition_list_t::terrain_shaders),
                             side.terrain);
        combo_fill_selecting(ids.profile, definition_names(server, definition_list_t::road_profiles), side.profile);
        combo_fill(ids.vegetation, definition_names(server, definition_list_t::vegetation_looks));
        combo_add(ids.vegetation, "!None", -1);
        combo_select_by_data(ids.vegetation, side.vegetation);
        // Each row is two bits: the lower one means the middle choice, the upper one the first; both
        // set reads as the middle one.
        const uint32_t noise = (record.flags >> ids.noise_shift) & 3u;
        // Example: on the left side, flags bits 4-5 = 2 check 1090 (first), 1 or 3 check 1091, and
        // 0 checks 1092.
        set_check(ids.noise + (noise == 0 ? 2 : noise == 2 ? 0 : 1), true);
        const uint32_t transition = (record.flags >> ids.transition_shift) & 3u;
        set_check(ids.transition + (transition == 0 ? 2 : transition == 2 ? 0 : 1), true);
    }
    const bool terrain_only = (record.flags & map_edge_terrain_only) != 0;
    set_check(1130, terrain_only);
    // Also runs the centre rule, so "Center shader" gets its state and row only after the road
    // model drop-down is filled.
    apply_terrain_only(terrain_only);
}

int32_t road_edge_dialog_t::chosen_part_count()
{
    // Stays -1 when no row is selected, because combo_get_selected then leaves it alone.
    int32_t definition = -1;
    combo_get_selected(1020, definition);
    const seg_server_t* server = ctrl_.seg_server;
    if (!server || definition < 0 || definition >= static_cast<int32_t>(server->defs().road_defs.size()))
        return 0;
    return server->defs().road_defs[static_cast<size_t>(definition)].part_count;
}

void road_edge_dialog_t::apply_centre_rule()
{
    // Example: a definition with part_count 1, or no selected definition (0), disables the
    // drop-down and clears its row.
    const bool offered = chosen_part_count() >= 2;
    enable_item(1032, offered);
    // combo_select_by_data keeps the old selection when nothing matches, so an absent centre_word
    // has to be cleared explicitly.
    if (!offered || !combo_select_by_data(1032, edited().centre_word))
        combo_select_none(1032);
}

void road_edge_dialog_t::apply_terrain_only(const bool on)
{
    for (const int id : terrain_only_disabled)
        enable_item(id, !on);
    apply_centre_rule();
}

bool road_edge_dialog_t::on_apply()
{
    map_edge_t& record = edited();
    // Both sides' numbers are read into locals before anything is stored, so a refusal on either
    // side returns with the record unchanged.
    int32_t quads[2];
    float coefficients[2];
    for (int s = 0; s < 2; ++s) {
        const road_side_ids_t& ids = side_ids[s];
        char field[48];
        std::snprintf(field, sizeof field, "%s quad count", ids.name);
        // Minimum 0 and no set maximum; a large count is accepted here and capped when it is
        // stored.
        if (!read_int(ids.quads, field, record.sides[s].strip_width, 0, quads[s]))
            return false;
        std::snprintf(field, sizeof field, "%s profile coefficient", ids.name);
        if (!read_float(ids.coefficient, field, record.sides[s].height_scale, coefficients[s]))
            return false;
    }
    // A drop-down with no row selected leaves its field unchanged.
    combo_get_selected(1020, record.definition);
    combo_get_selected(1021, record.road_type);
    // Same test as apply_centre_rule (two parts or more); otherwise the stored centre_word is
    // kept, not cleared.
    if (chosen_part_count() > 1)
        combo_get_selected(1032, record.centre_word);
    for (int s = 0; s < 2; ++s) {
        const road_side_ids_t& ids = side_ids[s];
        map_edge_side_t& side = record.sides[s];
        // Example: a typed 40 is accepted and stored as 31.
        side.strip_width = std::min(quads[s], max_quad_count);
        side.height_scale = coefficients[s];
        combo_get_selected(ids.railing, side.railing);
        combo_get_selected(ids.railing_shader, side.railing_shader);
        combo_get_selected(ids.base_shader, side.terrain);
        combo_get_selected(ids.profile, side.profile);
        combo_get_selected(ids.vegetation, side.vegetation);
        for (const auto& [first, shift] :
             {std::pair{ids.noise, ids.noise_shift}, {ids.transition, ids.transition_shift}}) {
            // Reverses on_init: the middle radio sets 1, the first sets 2, and the third leaves 0.
            // Example: the right side's first transition radio (1099) adds 2 << 16.
            record.flags &= ~(3u << shift);
            if (get_check(first + 1))
                record.flags |= 1u << shift;
            else if (get_check(first))
                record.flags |= 2u << shift;
        }
    }
    record.flags = get_check(1130) ? record.flags | map_edge_terrain_only : record.flags & ~map_edge_terrain_only;
    return true;
}

void road_edge_dialog_t::on_select_end(const uint32_t id)
{
    // Closing the road model drop-down can change the part count.
    if (id == 1020)
        apply_centre_rule();
}

void road_edge_dialog_t::on_edit_button(const uint32_t id)
{
    if (id == 1050) {
        // Opens the nested parts dialog on this edge for its signs; 1051 does the same for its
        // stamps unless stamp is -1.
        ctrl_.dialogs().edge_parts_dialog(edited(), prop_type_signs, 0);
    } else if (id == 1051) {
        if (edited().stamp == -1)
            message_box("Road edge", "No stamps used on this edge.");
        else
            ctrl_.dialogs().edge_parts_dialog(edited(), prop_type_used_stamps, 0);
    }
}

void road_edge_dialog_t::on_check(const uint32_t id)
{
    if (id == 1130)
        apply_terrain_only(get_check(1130));
}
