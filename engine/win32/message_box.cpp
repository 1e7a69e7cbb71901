#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/input_queue.h"
#include "engine/log.h"
#include "engine/pml_font.h"
#include "engine/reset.h"
#include "engine/win32_record.h"
#include "dialog_window.h"

namespace {

std::vector<win32_message_box_t> message_boxes;
std::deque<int> message_box_answers;

engine_reset_registrar_t message_box_reset_registrar(reset_order_devices + 35, [] {
    message_boxes.clear();
    message_box_answers.clear();
});

// The box's size and spacing in dialog units.
constexpr short box_width = 200;
constexpr short margin = 8;
constexpr short button_width = 50;
constexpr short button_height = 14;
constexpr short button_gap = 6;
// Reference units per dialog unit, as the dialogs are drawn.
constexpr float reference_per_unit = 2.0f;

const char* answer_name(const INT_PTR answer)
{
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return "nothing";
    }
}

bool has_button(const dialog_window_t& dialog, const int id)
{
    for (const auto& control : dialog.controls)
        if (control->kind == dlg_push && control->id == id)
            return true;
    return false;
}

// A button ends the box with its own answer; Esc (and a box the player leaves unanswered) with Cancel,
// else No, else OK, whichever the box offers.
INT_PTR message_box_procedure(HWND window, UINT message, WPARAM wparam, LPARAM)
{
    const auto* const dialog = static_cast<const dialog_window_t*>(window);
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wparam);
    if (has_button(*dialog, id)) {
        EndDialog(window, id);
        return TRUE;
    }
    if (id != IDCANCEL)
        return FALSE;
    for (const int fallback : {IDCANCEL, IDNO, IDOK}) {
        if (has_button(*dialog, fallback)) {
            EndDialog(window, fallback);
            return TRUE;
        }
    }
    return FALSE;
}

// The text in lines that fit the box: broken at line ends, and between words where a line is too wide
// (a word wider than the box is cut where it no longer fits).
std::vector<std::string> wrapped_lines(const std::string& text)
{
    const pml_font_t& font = pml_font_get(0);
    const float room = static_cast<float>(box_width - 2 * margin) * reference_per_unit;
    std::vector<std::string> lines(1);
    float used = 0.0f;
    size_t last_blank = std::string::npos;
    for (const char c : text) {
        std::string& line = lines.back();
        if (c == '\n') {
            lines.emplace_back();
            used = 0.0f;
            last_blank = std::string::npos;
            continue;
        }
        const float width = font.width(static_cast<unsigned char>(c));
        if (used + width > room && !line.empty()) {
            if (c == ' ') {
                lines.emplace_back();
                used = 0.0f;
                last_blank = std::string::npos;
                continue;
            }
            std::string rest;
            if (last_blank != std::string::npos) {
                rest = line.substr(last_blank + 1);
                line.erase(last_blank);
            }
            lines.push_back(rest);
            used = 0.0f;
            for (const char kept : rest)
                used += font.width(static_cast<unsigned char>(kept));
            last_blank = std::string::npos;
        }
        if (c == ' ')
            last_blank = lines.back().size();
        lines.back() += c;
        used += width;
    }
    return lines;
}

// Shows the box over the game and runs it on the input until the player answers.
int run_box(const std::string& text, const std::string& caption, const UINT type)
{
    dialog_window_t dialog;
    dialog.caption = caption;
    dialog.cx = box_width;
    dialog.procedure = message_box_procedure;
    const auto line_height = static_cast<short>(std::ceil(pml_font_get(0).line_height() / reference_per_unit));
    short y = margin;
    for (std::string& line : wrapped_lines(text)) {
        dialog_add_control(dialog, dlg_static, 0xFFFF, margin, y, box_width - 2 * margin, line_height, std::move(line));
        y = static_cast<short>(y + line_height);
    }
    y = static_cast<short>(y + margin);
    struct button_t {
        int id;
        const char* text;
    };
    std::vector<button_t> buttons;
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, "Yes"}, {IDNO, "No"}};
        break;
    default:
        buttons = {{IDOK, "OK"}};
        break;
    }
    const short row_width =
        static_cast<short>(static_cast<short>(buttons.size()) * (button_width + button_gap) - button_gap);
    auto x = static_cast<short>(box_width - margin - row_width);
    for (const button_t& button : buttons) {
        dialog_add_control(dialog, dlg_push, button.id, x, y, button_width, button_height, button.text);
        x = static_cast<short>(x + button_width + button_gap);
    }
    dialog.cy = static_cast<short>(y + button_height + margin);
    return static_cast<int>(dialog_run_modal(dialog, 0));
}

}  // namespace

// A queued answer comes first (tests). A person playing in the window sees the box and answers it; a
// recorded session marks where the box opened, so that its replay shows the box again and the recorded
// input answers it. Elsewhere (headless, or a replay where no box was shown) the box answers OK.
ENGINE_API int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::string shown_text = text ? text : "";
    const std::string shown_caption = caption ? caption : "";
    message("[message box] %s: %s", shown_caption.c_str(), shown_text.c_str());
    int answer = IDOK;
    if (!message_box_answers.empty()) {
        answer = message_box_answers.front();
        message_box_answers.pop_front();
    } else {
        inp_event_t mark;
        mark.kind = inp_event_kind_t::message_box;
        const bool recorded = inp_take_message_box_mark();
        const bool live = inp_note_live_event(mark);
        if (recorded || live) {
            answer = run_box(shown_text, shown_caption, type);
            message("[message box] answered %s", answer_name(answer));
        }
    }
    message_boxes.push_back({shown_text, shown_caption, type, answer});
    return answer;
}

const std::vector<win32_message_box_t>& win32_message_boxes() { return message_boxes; }
void win32_queue_message_box_answer(int answer) { message_box_answers.push_back(answer); }
