// The sign boards of built edges: a board instance of the sign's definition with its place names,
// compass labels, symbols and arrows set on its board windows.
#include <string>

#include "engine/evalue.h"
#include "engine/ui_view.h"
#include "common/ui_find_component.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/slots/sign_board.h"

namespace {

// Sets the "value" of view `id` of board window `window`, when it has one.
void set_board_value(c_item_t* window, const int32_t id, const char* value)
{
    // A null window, or one without view `id`, leaves nothing to set.
    ui_view_t* const view = window ? ui_window_component(window, id) : nullptr;
    // Views whose value tree has no "value" entry are left untouched.
    if (view && evalue_find(view->get_evalue_root(), "value"))
        evalue_set(view, "value", 0, value);
}

}  // namespace

const char* base_ctrl_e::place_name(const int32_t index) const
{
    // Without a server, or for an index outside the place-name table, such as the -1 given to a
    // sign's third board, the name is two spaces.
    if (!seg_server || index < 0 || static_cast<size_t>(index) >= seg_server->defs().place_names.size())
        return "  ";
    return seg_server->defs().place_names[static_cast<size_t>(index)].name;
}

void base_ctrl_e::on_instance_placed(board_instance_t& board)
{
    // A new instance starts detached, with no body.
    board.flags &= ~board_attached;
    board.body = nullptr;
}

void base_ctrl_e::on_instance_removed(board_instance_t& board)
{
    // A board without a body is already detached, so it is left as it is.
    if (!board.body)
        return;
    board.flags &= ~board_attached;
    board.body = nullptr;
}

board_instance_node_t* base_ctrl_e::build_sign_visual(const vec3_t& position, const quat_t& rotation,
                                                      const int32_t edge, const map_sign_t& sign, const int32_t text)
{
    // The second board shows the destination found from the edge, searching backwards when the
    // sign's flag asks for it. The third board gets -1.
    const int32_t texts[board_instance_boards] = {
        text, find_sign_destination(edge, (sign.board_flags & sign_search_backwards) != 0), -1};
    board_instance_node_t* const node = build_board_visual(position, rotation, sign, texts);
    if (!node)
        return nullptr;
    // The sign's index is worked out from its address. For example, with a 64-byte map_sign_t, an
    // address 128 bytes past begin() gives 2. A sign that is not an element of signs gives -1.
    const auto address = reinterpret_cast<uintptr_t>(&sign);
    const auto first = reinterpret_cast<uintptr_t>(signs.begin());
    node->value().sign = address >= first && address < reinterpret_cast<uintptr_t>(signs.end())
                             ? static_cast<int32_t>((address - first) / sizeof(map_sign_t))
                             : -1;
    on_instance_placed(node->value());
    return node;
}

board_instance_node_t* base_ctrl_e::build_board_visual(const vec3_t& position, const quat_t& rotation,
                                                       const map_sign_t& sign,
                                                       const int32_t (&texts)[board_instance_boards])
{
    // Returns null without a server, or when the server adds no instance.
    board_instance_node_t* const node =
        seg_server ? seg_server->instances().add_board_instance(sign.definition) : nullptr;
    if (!node)
        return nullptr;
    board_instance_t& board = node->value();
    board.position = position;
    board.orientation = rotation;
    const sign_board_def_t& definition = seg_server->defs().sign_boards[static_cast<size_t>(sign.definition)];
    const int32_t count = seg_server->defs().sign_models[static_cast<size_t>(definition.model)].board_count;
    const auto symbol = [this](const int32_t index) {
        // A symbol index outside the text table shows a single space.
        return index >= 0 && static_cast<size_t>(index) < seg_server->defs().sign_texts.size()
                   ? seg_server->defs().sign_texts[static_cast<size_t>(index)].text
                   : " ";
    };
    std::string key;
    // Only the boards the sign's model has are set, up to the instance's limit.
    for (int32_t b = 0; b < count && b < board_instance_boards; ++b) {
        // sign_board_key writes the board's text into `key`, which is reused for each board, and
        // returns the board's background.
        board.road_backgrounds[b] = sign_board_key(place_name(texts[b]), texts[b], key);
        // Each board has two arrow bits at a stride of four, minus 1. For board 1, bits 4 to 5 set
        // to 2 give an arrow of 1, and bits set to 0 give -1.
        board.arrows[b] = static_cast<int32_t>(sign.board_flags >> (4 * b) & 3u) - 1;
        c_item_t* const window = board.boards[b];
        set_board_value(window, sign_view_text, key.c_str());
        // The compass label is a four-bit field from bit 12 upward, so board 0 uses bits 12 to 15
        // and board 1 uses bits 16 to 19.
        set_board_value(window, sign_view_compass, sign_compass_label(sign.board_flags >> (12 + 4 * b) & 0xFu));
        set_board_value(window, sign_view_first_symbol, symbol(sign.first_symbols[b]));
        set_board_value(window, sign_view_second_symbol, symbol(sign.second_symbols[b]));
    }
    return node;
}
