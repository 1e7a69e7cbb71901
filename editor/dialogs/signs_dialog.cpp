/*
 * Edits the signs of one edge directly in the controller's sign store, with nothing waiting for
 * OK: each list pick, radio, drop-down close, typed offset or trackbar move writes into the
 * current sign at once. sign_ holds the global index of the current sign, and board_ holds which
 * of its three boards the board controls show; both are -1 when no sign is current. Every handler
 * fetches the record through sign() afresh. select_sign sets sign_ and calls show_board, which
 * sets board_; the option and text handlers then use board_ to find the bits and slots they write.
 * Each board's arrow and direction, and the road side, are packed into the sign's board_flags.
 */
#include "editor/dialogs/signs_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "road/segments/server/seg_server.h"
#include "editor/dialogs/definition_lists.h"
#include "editor/dialogs/edge_index_line.h"
#include "editor/edit_ctrl.h"

namespace {

// The trackbar runs over the edge in thousandths.
constexpr int position_steps = 1000;
// One trackbar page moves the sign a tenth of the way along the edge.
constexpr int page_step = 100;
// Radio rows: road side, boards, arrows (none, left, right, straight), directions (none, N, E, S, W).
constexpr int side_left = 1090;
constexpr int side_right = 1091;
constexpr int first_board = 1092;
constexpr int first_arrow = 1095;
constexpr int first_direction = 1099;
constexpr int boards = 3;
constexpr int arrows = 4;
constexpr int direction_count = 5;
// Road side bit in board_flags, set for the left side; it lies above every arrow and direction
// field.
constexpr uint32_t left_side_bit = 1u << 28;
// Arrows on the boards: none, left, right, straight.
constexpr uint32_t arrow_left = 1;
constexpr uint32_t arrow_right = 2;
constexpr uint32_t arrow_straight = 3;

// Each board has a two-bit arrow at bit 4*board (board 2: bits 8-9) and a four-bit direction at
// bit 12 + 4*board (board 2: bits 20-23).
uint32_t arrow_shift(const int32_t board) { return static_cast<uint32_t>(4 * board); }
uint32_t direction_shift(const int32_t board) { return static_cast<uint32_t>(12 + 4 * board); }

// The controls a sign's own settings use; those in `prefab_fixed` stay disabled on a junction's signs.
constexpr int sign_controls[] = {1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099,
                                 1100, 1101, 1102, 1103, 1020, 1021, 1022, 1110, 1000};
// Both the add and remove buttons (1050, 1051) are in prefab_fixed, so a junction's signs are
// never added or removed here.
constexpr int prefab_fixed[] = {1050, 1051, 1020, 1110, 1000, 1090, 1091, 1095, 1096, 1097, 1098};

// The arrows a sign definition sets on its boards when it is chosen: a two-board sign points straight
// on and right, a three-board sign left, straight on and right; other signs keep theirs.
bool preset_arrows(const seg_server_t* server, const int32_t definition, uint32_t& layout)
{
    // definition indexes sign_boards, and its model indexes sign_models; either one out of range
    // answers false with layout untouched.
    if (!server || definition < 0 || static_cast<size_t>(definition) >= server->defs().sign_boards.size())
        return false;
    const int32_t model = server->defs().sign_boards[static_cast<size_t>(definition)].model;
    if (model < 0 || static_cast<size_t>(model) >= server->defs().sign_models.size())
        return false;
    const int32_t board_count = server->defs().sign_models[static_cast<size_t>(model)].board_count;
    uint32_t preset[boards];
    if (board_count == 2) {
        preset[0] = arrow_straight, preset[1] = arrow_right, preset[2] = 0;
    } else if (board_count == 3) {
        preset[0] = arrow_left, preset[1] = arrow_straight, preset[2] = arrow_right;
    } else {
        return false;
    }
    // Only the arrow bits change; directions and the side bit are kept. Example: three boards give
    // arrow bits 1 | 3 << 4 | 2 << 8 = 0x231.
    for (int32_t b = 0; b < boards; ++b)
        layout = (layout & ~(3u << arrow_shift(b))) | preset[b] << arrow_shift(b);
    return true;
}

}  // namespace

// Looked up on each call, and null when sign_ is not a valid index of ctrl_.signs.
map_sign_t* signs_dialog_t::sign() { return ctrl_.signs.valid(sign_) ? &ctrl_.signs[sign_] : nullptr; }

void signs_dialog_t::on_init()
{
    const map_edge_t& record = edited();
    const int32_t index = edge_index_of(ctrl_, record);
    char line[192];
    // Only road kinds show the noise row, the traffic road and the start road's name.
    if (record.kind == map_edge_city_road || record.kind == map_edge_road) {
        std::string name;
        const int32_t name_index = start_road_name(ctrl_, record, name);
        std::snprintf(line, sizeof line, "Edge index : %d     noise : %d     ai : %d     name_id : %d (%s)", index,
                      record.noise_row, record.traffic_road, name_index, name.c_str());
    } else {
        std::snprintf(line, sizeof line, "Edge index : %d", index);
    }
    set_item_text(prop_id_index_line, line);
    fill_sign_list(-1);
    combo_fill(1020, definition_names(ctrl_.seg_server, definition_list_t::sign_definitions));
    // The "-------" row (-1) is shown when a sign's definition has no row of its own.
    combo_add(1020, "-------", -1);
    for (const int id : {1021, 1022}) {
        combo_fill(id, definition_names(ctrl_.seg_server, definition_list_t::sign_texts));
        // The empty row carries -1, the value of an unused text slot.
        combo_add(id, "", -1);
        combo_select_by_data(id, -1);
    }
    trackbar_set_range(1110, 0, position_steps);
    trackbar_set_pos(1110, 0);
    // Every sign control stays disabled until a sign becomes current.
    enable_sign_controls(false);
    // extra is 1 + the sign's global index, so 5 preselects sign 4; a sign outside this edge's
    // list is not selected.
    if (extra != 0)
        select_sign(static_cast<int32_t>(extra) - 1);
}

void signs_dialog_t::fill_sign_list(const int32_t selected)
{
    list_reset(1070);
    const int32_t index = edge_index_of(ctrl_, edited());
    // An edge's signs form one run starting at its sign index. The loop stops at the first invalid
    // index or sign of another edge, and lists nothing when the edge has no index. Example: signs
    // 7 and 8 on this edge give "Sign #07" and "Sign #08" with data 7 and 8.
    for (int32_t s = edited().sign; index != -1 && ctrl_.signs.valid(s) && ctrl_.signs[s].edge == index; ++s) {
        char text[24];
        std::snprintf(text, sizeof text, "Sign #%02d", s);
        list_add(1070, text, s);
    }
    if (selected != -1)
        list_select_by_data(1070, selected);
}

void signs_dialog_t::enable_sign_controls(const bool on)
{
    for (const int id : sign_controls)
        enable_item(id, on);
    // Kinds ordered before map_edge_fork own their signs; the others carry a junction's signs.
    const bool own_signs = edited().kind < map_edge_fork;
    // Add is offered whenever the edge can hold signs, even when no sign is current; remove needs
    // a current sign.
    enable_item(1050, own_signs && edge_index_of(ctrl_, edited()) != -1);
    enable_item(1051, own_signs && on);
    // Runs after the loop so that it overrides the enabling above.
    if (!own_signs)
        for (const int id : prefab_fixed)
            enable_item(id, false);
}

void signs_dialog_t::select_sign(const int32_t index)
{
    // Only a sign of this edge's run can be current.
    if (!list_select_by_data(1070, index)) {
        // Clearing both indexes keeps the handlers from writing to a sign that is no longer shown.
        sign_ = board_ = -1;
        enable_sign_controls(false);
        return;
    }
    sign_ = index;
    enable_sign_controls(true);
    const map_sign_t& shown = *sign();
    // Example: a position of 0.25 puts the thumb at 250.
    trackbar_set_pos(1110, static_cast<int>(shown.position * position_steps));
    const bool left = (shown.board_flags & left_side_bit) != 0;
    set_check(side_left, left);
    set_check(side_right, !left);
    // Falls back to the "-------" row when the definition has no row.
    if (!combo_select_by_data(1020, shown.definition))
        combo_select_by_data(1020, -1);
    set_item_int(1000, shown.offset);
    // Board 0 is shown first each time a sign is selected.
    show_board(0);
}

void signs_dialog_t::show_board(const int32_t board)
{
    const map_sign_t* shown = sign();
    // With no current sign or a board out of range, board_ and the controls stay as they were.
    if (!shown || board < 0 || board >= boards)
        return;
    board_ = board;
    for (int32_t b = 0; b < boards; ++b)
        set_check(first_board + b, b == board);
    for (const auto& [id, text] : {std::pair{1021, shown->first_symbols[board]}, {1022, shown->second_symbols[board]}})
        if (!combo_select_by_data(id, text))
            combo_select_by_data(id, -1);
    const uint32_t arrow = (shown->board_flags >> arrow_shift(board)) & 3u;
    // A direction above 4 has no radio, so none of the five is checked.
    const uint32_t direction = (shown->board_flags >> direction_shift(board)) & 15u;
    for (uint32_t a = 0; a < arrows; ++a)
        set_check(first_arrow + static_cast<int>(a), a == arrow);
    for (uint32_t d = 0; d < direction_count; ++d)
        set_check(first_direction + static_cast<int>(d), d == direction);
}

void signs_dialog_t::on_select_change(const uint32_t id)
{
    int32_t chosen = -1;
    // When nothing is selected (-1 answered), the current sign is kept.
    if (id == 1070 && list_get_selected(1070, chosen) != -1)
        select_sign(chosen);
}

void signs_dialog_t::on_select_end(const uint32_t id)
{
    map_sign_t* current = sign();
    if (!current)
        return;
    if (id == 1020) {
        int32_t definition = -1;
        // Picking "-------", or nothing, leaves the definition unchanged.
        if (combo_get_selected(1020, definition) == -1 || definition == -1)
            return;
        current->definition = definition;
        // Resets the arrows of two- and three-board signs, then shows board 0 again so the radios
        // reflect them.
        preset_arrows(ctrl_.seg_server, definition, current->board_flags);
        show_board(0);
    } else if ((id == 1021 || id == 1022) && board_ != -1) {
        // The chosen row's data goes straight into the current board's slot; the empty row writes
        // -1.
        combo_get_selected(static_cast<int>(id),
                           id == 1021 ? current->first_symbols[board_] : current->second_symbols[board_]);
    }
}

void signs_dialog_t::on_edit_change(const uint32_t id)
{
    map_sign_t* current = sign();
    if (id != 1000 || !current)
        return;
    // Written as it is typed; a text that is no whole number (yet) leaves the offset alone.
    BOOL translated = FALSE;
    // A signed read, so negative offsets are accepted.
    const int32_t offset = static_cast<int32_t>(GetDlgItemInt(window(), 1000, &translated, TRUE));
    if (translated)
        current->offset = offset;
}

void signs_dialog_t::on_edit_button(const uint32_t id)
{
    const int32_t index = edge_index_of(ctrl_, edited());
    // Junction edges and edges without an index cannot gain or lose signs here.
    if (index == -1 || edited().kind >= map_edge_fork)
        return;
    if (id == 1050) {
        // The list is rebuilt before selecting, because select_sign only accepts a sign that has a
        // row; a result of -1 selects nothing.
        const int32_t added = ctrl_.add_edge_signs(index);
        fill_sign_list(-1);
        if (added != -1)
            select_sign(added);
    } else if (id == 1051 && sign()) {
        // remove_signs gets the current sign's global index; afterwards no sign is current.
        ctrl_.remove_signs(index, sign_);
        sign_ = board_ = -1;
        fill_sign_list(-1);
        enable_sign_controls(false);
    }
}

void signs_dialog_t::on_option(const uint32_t id)
{
    map_sign_t* current = sign();
    if (!current)
        return;
    const int option = static_cast<int>(id);
    if (option == side_left || option == side_right) {
        current->board_flags =
            option == side_left ? current->board_flags | left_side_bit : current->board_flags & ~left_side_bit;
    } else if (option >= first_board && option < first_board + boards) {
        show_board(option - first_board);
    } else if (board_ != -1 && option >= first_arrow && option < first_arrow + arrows) {
        const uint32_t shift = arrow_shift(board_);
        // The radio's offset from first_arrow is the arrow value. Example: 1097 on board 1 writes
        // 2 (right) into bits 4-5.
        current->board_flags = (current->board_flags & ~(3u << shift)) | static_cast<uint32_t>(option - first_arrow)
                                                                             << shift;
    } else if (board_ != -1 && option >= first_direction && option < first_direction + direction_count) {
        const uint32_t shift = direction_shift(board_);
        // Example: 1101 on board 2 writes direction 2 into bits 20-23.
        current->board_flags =
            (current->board_flags & ~(15u << shift)) | static_cast<uint32_t>(option - first_direction) << shift;
    }
}

void signs_dialog_t::on_hscroll(const uint32_t code, const uint32_t thumb, HWND control)
{
    map_sign_t* current = sign();
    if (!current)
        return;
    // Starts from the control's own position and moves it according to the notification code.
    int position = trackbar_get_pos(control);
    switch (code) {
    case TB_LINEUP:
        position = position < position_steps ? position + 1 : position;
        break;
    case TB_LINEDOWN:
        position = position > 0 ? position - 1 : position;
        break;
    case TB_PAGEUP:
        position = std::max(position - page_step, 0);
        break;
    case TB_PAGEDOWN:
        position = std::min(position + page_step, position_steps);
        break;
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
        position = static_cast<int>(thumb);
        break;
    case TB_TOP:
        position = position_steps;
        break;
    case TB_BOTTOM:
        position = 0;
        break;
    default:
        break;
    }
    // A thumb value from the message can lie outside the range, so every case is clamped to
    // 0..1000.
    position = std::clamp(position, 0, position_steps);
    trackbar_set_pos(1110, position);
    // 0.001 is 1 / position_steps, so 250 stores 0.25, the inverse of select_sign.
    current->position = static_cast<float>(position) * 0.001f;
}
