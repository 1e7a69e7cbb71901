/*
 * Edits a misc item in two modes. An item still of type none lets the user pick a type, plus a
 * point count and curve for a mover, and applying stores only those choices. An item that already
 * has a type locks the type drop-down and shows only that type's controls. Every type-specific
 * control starts hidden, and on_init reveals the ones needed, reusing the same label and field ids
 * with a different caption per type. A mover's model and look are pushed to its built instance as
 * soon as they are chosen, not only on apply.
 */
#include "editor/dialogs/misc_item_dialog.h"

#include "road/segments/server/seg_server_instances.h"
#include "road/segments/server/seg_server.h"
#include "editor/dialogs/definition_lists.h"
#include "editor/edit_ctrl.h"

namespace {

// Pairs a type's drop-down caption with the value kept in that row's data.
struct misc_type_t {
    const char* name;
    int32_t type;
};
constexpr misc_type_t misc_types[] = {
    {"!None", map_misc_none},
    {"Sky swap", map_misc_sky_swap},
    {"Gas station", map_misc_gas_station},
    {"Service", map_misc_service},
    {"Truck stop", map_misc_truck_stop},
    {"Scales", map_misc_scales},
    {"Cut plane", map_misc_cut_plane},
    {"Mover", map_misc_mover},
    {"Headquarters", map_misc_headquarters},
    {"No weather area", map_misc_no_weather},
};
// Every control that one type or another may show; all are hidden first so that only the current
// type's controls appear.
constexpr int type_controls[] = {900,  901,  902,  903,  904,  905,  906,  907,  1000, 1001,
                                 1021, 1022, 1090, 1091, 1092, 1130, 1131, 1132, 1133};
// A mover's speed (bits 0-15) and delay at the ends (bits 16-30) share its last parameter.
constexpr int32_t max_speed = 0xFFFF;
// The delay has 15 bits, so after packing, params[3] is at most 0x7FFFFFFF and stays non-negative.
constexpr int32_t max_delay = 0x7FFF;

}  // namespace

int32_t misc_item_dialog_t::current_point()
{
    // A selected point outside 0 to 3, such as -1, counts as none.
    const int32_t point = edited().selected_point;
    return point >= 0 && point < 4 ? point : -1;
}

void misc_item_dialog_t::hide_type_controls()
{
    for (const int id : type_controls)
        show_item(id, false);
}

void misc_item_dialog_t::show_labelled(const int label, const char* text, const int control)
{
    set_item_text(label, text);
    show_item(label, true);
    show_item(control, true);
}

void misc_item_dialog_t::on_init()
{
    for (const misc_type_t& type : misc_types)
        combo_add(1020, type.name, type.type);
    combo_select_by_data(1020, edited().type);
    hide_type_controls();
    // An untyped item cannot be saved as defaults, and its type drop-down stays enabled for the
    // choice.
    if (edited().type == map_misc_none) {
        enable_item(prop_id_use_as_defaults, false);
        return;
    }
    // A typed item's type cannot be changed here.
    enable_item(1020, false);
    const int32_t point = current_point();
    switch (edited().type) {
    case map_misc_sky_swap:
        show_labelled(900, "Skybox", 1021);
        combo_fill(1021, definition_names(ctrl_.seg_server, definition_list_t::sky_shaders));
        // The skybox belongs to the selected point; with no point selected, no row is chosen.
        if (point >= 0)
            combo_select_by_data(1021, edited().params[point]);
        break;
    case map_misc_mover:
        show_labelled(902, "Model", 1021);
        combo_fill_selecting(1021, definition_names(ctrl_.seg_server, definition_list_t::free_item_models),
                             edited().model_words[0]);
        show_labelled(903, "Look", 1022);
        combo_fill_selecting(1022, definition_names(ctrl_.seg_server, definition_list_t::free_item_looks),
                             edited().model_words[1]);
        show_labelled(904, "Speed", 1000);
        // params[3] holds both values: for 0x000A0064, the speed field shows 100 and the delay
        // shows 10.
        set_item_int(1000, edited().params[3] & max_speed);
        show_labelled(905, "Delay at end", 1001);
        set_item_int(1001, (edited().params[3] >> 16) & max_delay);
        // Each check box shows one flag bit. 1132 (curve) stays hidden because a typed mover's
        // curve is not edited here.
        for (const auto& [id, bit] :
             {std::pair{1130, map_misc_orient}, {1131, map_misc_ping_pong}, {1133, map_misc_night}}) {
            show_item(id, true);
            set_check(id, (edited().flags & bit) != 0);
        }
        break;
    case map_misc_headquarters: {
        show_labelled(900, "Rotation", 1021);
        static constexpr const char* angles[] = {"0", "90", "180", "270"};
        for (int32_t a = 0; a < 4; ++a)
            combo_add(1021, angles[a], a);
        // The rotation (0 to 3 for 0 to 270 degrees) is always kept in params[0], though it is
        // selected only when a point is selected.
        if (point >= 0)
            combo_select_by_data(1021, edited().params[0]);
        break;
    }
    case map_misc_no_weather:
        show_labelled(906, "Width", 1000);
        set_item_int(1000, edited().model_words[0]);
        show_labelled(907, "Height", 1001);
        set_item_int(1001, edited().model_words[1]);
        break;
    default:
        break;
    }
}

void misc_item_dialog_t::update_mover()
{
    if (!ctrl_.seg_server)
        return;
    // Looks up the instance built for this item; with none built, only the record holds the new
    // values.
    if (mover_instance_t* mover = ctrl_.seg_server->instances().mover_of(edited().instance)) {
        mover->model = edited().model_words[0];
        mover->look = edited().model_words[1];
    }
}

void misc_item_dialog_t::on_select_end(const uint32_t id)
{
    map_miscitem_t& record = edited();
    // While the type is still open, picking one only changes which controls are visible; the
    // record changes on apply.
    if (id == 1020 && record.type == map_misc_none) {
        int32_t chosen = map_misc_none;
        combo_get_selected(1020, chosen);
        hide_type_controls();
        if (chosen == map_misc_mover) {
            show_labelled(901, "Point count", 1090);
            show_item(1091, true);
            show_item(1092, true);
            show_item(1132, true);
            // The point count starts at the first option, 1090.
            set_check(1090, true);
            set_check(1091, false);
            set_check(1092, false);
        }
        return;
    }
    const int32_t point = current_point();
    if (id == 1021 && record.type == map_misc_sky_swap && point >= 0) {
        combo_get_selected(1021, record.params[point]);
    } else if (id == 1021 && record.type == map_misc_headquarters && point >= 0) {
        combo_get_selected(1021, record.params[0]);
    } else if ((id == 1021 || id == 1022) && record.type == map_misc_mover) {
        // 1021 maps to model_words[0] and 1022 maps to model_words[1].
        combo_get_selected(static_cast<int>(id), record.model_words[id - 1021]);
        update_mover();
    }
}

bool misc_item_dialog_t::on_apply()
{
    map_miscitem_t& record = edited();
    if (record.type == map_misc_none) {
        int32_t chosen = map_misc_none;
        combo_get_selected(1020, chosen);
        record.type = chosen;
        if (chosen == map_misc_mover) {
            // The highest checked option wins: 1092 gives 3 segments, 1091 gives 2, and otherwise
            // 1. The result replaces the old segment and curve bits while the other flag bits
            // stay.
            const uint32_t segments = get_check(1092) ? 3u : get_check(1091) ? 2u : 1u;
            record.flags = (record.flags & ~(map_misc_segments_mask | map_misc_curve)) | segments |
                           (get_check(1132) ? map_misc_curve : 0u);
        }
        return true;
    }
    if (record.type == map_misc_mover) {
        int32_t speed = 0;
        int32_t delay = 0;
        // Speed must be 0 to 0xFFFF and delay 0 to 0x7FFF; a rejected value stops apply and leaves
        // the dialog open.
        if (!read_int(1000, "Speed", record.params[3] & max_speed, 0, speed, max_speed) ||
            !read_int(1001, "Delay at end", (record.params[3] >> 16) & max_delay, 0, delay, max_delay))
            return false;
        // Speed 100 and delay 10 pack back into 0x000A0064.
        record.params[3] = speed | (delay << 16);
        // The three edited bits are cleared first so that an unchecked box removes its flag.
        record.flags &= ~(map_misc_orient | map_misc_ping_pong | map_misc_night);
        record.flags |= (get_check(1130) ? map_misc_orient : 0u) | (get_check(1131) ? map_misc_ping_pong : 0u) |
                        (get_check(1133) ? map_misc_night : 0u);
    } else if (record.type == map_misc_no_weather) {
        int32_t width = 0;
        int32_t height = 0;
        // Width and height only need to be zero or more.
        if (!read_int(1000, "Width", record.model_words[0], 0, width) ||
            !read_int(1001, "Height", record.model_words[1], 0, height))
            return false;
        record.model_words[0] = width;
        record.model_words[1] = height;
    }
    return true;
}
