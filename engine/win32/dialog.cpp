/*
 * Emulates a set of Win32 dialog calls over dialogs the engine holds itself, with no native
 * windows behind them. Templates are registered per module and id, and DialogBoxParamA builds a
 * dialog_window_t with its controls from one of them, then runs it modally. A modal run pushes the
 * dialog onto the running stack and sends WM_INITDIALOG. It then lets one queued scripted user
 * act, and feeds engine input frames in as keys and pointer presses until EndDialog is called or
 * the input runs out. A window handle is the address of a dialog or control object, found by
 * scanning the running dialogs. Each run is recorded in runs with its nesting depth and result,
 * which the win32_ functions expose together with helpers that act on controls as a user would.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "engine/gfx_frame.h"
#include "engine/gfx_record.h"
#include "engine/gfx_window.h"
#include "engine/input.h"
#include "engine/input_queue.h"
#include "engine/log.h"
#include "engine/pml_draw.h"
#include "engine/reset.h"
#include "engine/win32_record.h"
#include "../input/key_names.h"
#include "../render/render_state.h"
#include "dialog_window.h"

namespace {

// A dialog template as registered for one module; a module and id pair is kept at most once.
struct registered_t {
    HINSTANCE module;
    dlg_template_t layout;
};

// Registered templates, searched in order by find_template.
std::vector<registered_t> templates;
// Dialogs being run, the innermost last; run_modal pushes and pops entries, so nested dialogs nest
// here too.
std::vector<dialog_window_t*> running;
// One record per DialogBoxParamA call, in call order, with its depth in running and its result
// once it ends.
std::vector<win32_dialog_t> runs;
// Scripted users waiting to act, each taken by the next template dialog run and called once after
// WM_INITDIALOG.
std::deque<std::function<void(HWND)>> users;
// The handle last given to SetActiveWindow that was a running dialog.
HWND active = nullptr;
// Stands for the desktop: its address is the desktop window's handle.
char desktop;

// On an engine reset, registered templates, run records, queued users and the active window are
// all dropped.
engine_reset_registrar_t dialog_reset_registrar(reset_order_devices + 34, [] {
    templates.clear();
    runs.clear();
    users.clear();
    active = nullptr;
});

// Key codes the dialogs react to.
constexpr uint32_t key_escape = 0x01;
constexpr uint32_t key_backspace = 0x0E;
constexpr uint32_t key_tab = 0x0F;
constexpr uint32_t key_enter = 0x1C;
constexpr uint32_t key_num_enter = 0x9C;
constexpr uint32_t key_left_shift = 0x2A;
constexpr uint32_t key_right_shift = 0x36;
constexpr uint32_t key_space = 0x39;
constexpr uint32_t key_up = 0xC8;
constexpr uint32_t key_page_up = 0xC9;
constexpr uint32_t key_left = 0xCB;
constexpr uint32_t key_right = 0xCD;
constexpr uint32_t key_down = 0xD0;
constexpr uint32_t key_page_down = 0xD1;
// The main pointer button is the first mouse code in the engine's input code range.
constexpr uint32_t main_pointer_button = inp_code_mouse_first;
// Seconds of input a dialog takes per step of its loop.
constexpr double dialog_step = 1.0 / 60.0;

// Finds a running dialog whose object address is `window`; null for controls, the desktop and
// anything else.
dialog_window_t* dialog_of(HWND window)
{
    for (dialog_window_t* dialog : running)
        if (dialog == window)
            return dialog;
    return nullptr;
}

// Scans every control of every running dialog, so a control of an outer dialog is still found
// while a nested one runs.
dialog_control_t* control_of(HWND window)
{
    for (dialog_window_t* dialog : running)
        for (const auto& control : dialog->controls)
            if (control.get() == window)
                return control.get();
    return nullptr;
}

// Turns switch `flag` of control `window` to `on`, answering how it stood before; nothing when `window`
// is no control.
std::optional<bool> set_switch(HWND window, bool dialog_control_t::*flag, bool on)
{
    dialog_control_t* control = control_of(window);
    if (!control)
        return std::nullopt;
    return std::exchange(control->*flag, on);
}

// Looks up control `id` in a running dialog; with duplicate ids the first control added wins.
dialog_control_t* item_of(HWND dialog_handle, int id)
{
    dialog_window_t* dialog = dialog_of(dialog_handle);
    if (!dialog)
        return nullptr;
    for (const auto& control : dialog->controls)
        if (control->id == id)
            return control.get();
    return nullptr;
}

void notify(dialog_control_t& control, WORD code)
{
    // The control's address goes in lparam as its handle, the id in the low word and the
    // notification code in the high word of wparam, as Win32 WM_COMMAND does.
    control.dialog->procedure(control.dialog, WM_COMMAND, MAKEWPARAM(control.id, code),
                              reinterpret_cast<LPARAM>(&control));
}

// A button id sent by a key when the dialog may have no such control (OK and Cancel).
void command(dialog_window_t& dialog, int id) { dialog.procedure(&dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Hidden or disabled controls ignore simulated input, both from the keyboard and from the
// win32_dialog_ helpers.
bool usable(const dialog_control_t* control) { return control && control->enabled && control->visible; }

// Replaces the whole text of a writable edit and reports EN_CHANGE; keys build on this by passing
// the old text plus or minus one character.
bool type_text(dialog_control_t* control, const std::string& text)
{
    if (!usable(control) || control->kind != dlg_edit || (control->style & dlg_read_only))
        return false;
    control->text = text;
    // Clearing the flag makes following keys add to this text instead of replacing it.
    control->replace_on_type = false;
    notify(*control, EN_CHANGE);
    return true;
}

// Selects row `row` of a usable list or combo; out-of-range rows are refused, so arrow keys stop
// at the first and last row.
bool pick_row(dialog_control_t* control, int row)
{
    if (!usable(control) || (control->kind != dlg_combo && control->kind != dlg_list) || row < 0 ||
        row >= static_cast<int>(control->rows.size()))
        return false;
    control->selected = row;
    // A combo gets CBN_SELCHANGE then CBN_SELENDOK, a list only LBN_SELCHANGE.
    notify(*control, control->kind == dlg_combo ? CBN_SELCHANGE : LBN_SELCHANGE);
    if (control->kind == dlg_combo)
        notify(*control, CBN_SELENDOK);
    return true;
}

// Checks toggle, radios check themselves and clear the rest of their group, and push buttons just
// notify. Every press that succeeds ends in BN_CLICKED; other kinds return false with no
// notification.
bool press_button(dialog_control_t* control)
{
    if (!usable(control))
        return false;
    if (control->kind == dlg_check) {
        control->checked = !control->checked;
    } else if (control->kind == dlg_radio) {
        // The radios of a group run from one marked as its start to the next one so marked.
        auto& controls = control->dialog->controls;
        const auto at =
            std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.get() == control; });
        auto first = at;
        // Walks back to the group's start; without one it stops at the first control of the
        // dialog.
        while (first != controls.begin() && !((*first)->style & dlg_group_start))
            --first;
        // The clearing stops at the first control that is not a radio or that starts the next
        // group, so it never reaches past the group.
        for (auto it = first; it != controls.end() && (*it)->kind == dlg_radio; ++it) {
            if (it != first && ((*it)->style & dlg_group_start))
                break;
            (*it)->checked = false;
        }
        control->checked = true;
    } else if (control->kind != dlg_push) {
        return false;
    }
    notify(*control, BN_CLICKED);
    return true;
}

// Asks the dialog procedure to scroll a trackbar via WM_HSCROLL with the current position; the
// procedure itself must move it, as nothing here changes position.
bool scroll(dialog_control_t* control, WORD code)
{
    if (!usable(control) || control->kind != dlg_trackbar)
        return false;
    control->dialog->procedure(control->dialog, WM_HSCROLL, MAKEWPARAM(code, control->position),
                               reinterpret_cast<LPARAM>(control));
    return true;
}

// Moves the focus `step` places, wrapping, to the next focusable control, trying each control at
// most once. With no focus, +1 starts at the first control and -1 at the last. With 4 controls and
// focus 2, step 1 checks (2+1+8)%4 = 3, then (2+2+8)%4 = 0. Adding count * 2 keeps the sum
// positive before the modulo. When no control is focusable, the focus is left unchanged.
void move_focus(dialog_window_t& dialog, int step)
{
    const int count = static_cast<int>(dialog.controls.size());
    for (int tried = 1; tried <= count; ++tried) {
        const int index = ((dialog.focus < 0 ? (step > 0 ? -1 : 0) : dialog.focus) + step * tried + count * 2) % count;
        if (dialog.controls[static_cast<size_t>(index)]->focusable()) {
            dialog.focus = index;
            // A control that gains the focus has its text marked for replacement, so the first
            // typed key replaces it all.
            dialog.controls[static_cast<size_t>(index)]->replace_on_type = true;
            return;
        }
    }
}

// The focused control, or null when there is no focus or the focused control can no longer take
// it.
dialog_control_t* focused(dialog_window_t& dialog)
{
    if (dialog.focus < 0 || dialog.focus >= static_cast<int>(dialog.controls.size()))
        return nullptr;
    dialog_control_t* control = dialog.controls[static_cast<size_t>(dialog.focus)].get();
    return control->focusable() ? control : nullptr;
}

// Escape cancels and Enter presses the focused push button, or else sends IDOK. Tab moves the
// focus, with Shift going backwards. Space presses buttons. Up and Down step through rows, and
// Left, Right, Page Up and Page Down scroll trackbars. Backspace and printable keys edit the
// focused edit.
void handle_key(dialog_window_t& dialog, uint32_t code, bool shift)
{
    dialog_control_t* control = focused(dialog);
    switch (code) {
    case key_escape:
        command(dialog, IDCANCEL);
        return;
    case key_enter:
    case key_num_enter:
        if (control && control->kind == dlg_push)
            press_button(control);
        else
            command(dialog, IDOK);
        return;
    case key_tab:
        move_focus(dialog, shift ? -1 : 1);
        return;
    case key_space:
        if (control && (control->kind == dlg_push || control->kind == dlg_check || control->kind == dlg_radio))
            press_button(control);
        return;
    case key_up:
    case key_down:
        if (control && (control->kind == dlg_combo || control->kind == dlg_list))
            pick_row(control, control->selected < 0 ? 0 : control->selected + (code == key_up ? -1 : 1));
        return;
    case key_left:
    case key_right:
        scroll(control, code == key_left ? TB_LINEUP : TB_LINEDOWN);
        return;
    case key_page_up:
    case key_page_down:
        scroll(control, code == key_page_up ? TB_PAGEUP : TB_PAGEDOWN);
        return;
    case key_backspace:
        if (control && control->kind == dlg_edit && !control->text.empty())
            type_text(control, control->replace_on_type ? "" : control->text.substr(0, control->text.size() - 1));
        return;
    default:
        // key_character gives 0 for keys with no character, and those keys are ignored.
        if (const char c = key_character(code, shift); c && control && control->kind == dlg_edit)
            type_text(control, (control->replace_on_type ? "" : control->text) + c);
        return;
    }
}

// A press of the main pointer button: the control under the pointer takes the focus and is pressed.
void pointer_down(dialog_window_t& dialog)
{
    // Cursor position is in window pixels; nothing happens if it or the screen size is
    // unavailable.
    inp_cursor_t cursor{};
    if (!inp_cursor_info(&cursor))
        return;
    int width = 0;
    int height = 0;
    render_screen_size(width, height);
    if (width <= 0 || height <= 0)
        return;
    const dialog_place_t place = dialog_place(dialog);
    // Pixels go to the 1024 by 768 reference screen, with reference y growing upward, then to
    // dialog units below the client top. On a 1280 by 960 screen, a dialog 100 by 50 units is
    // placed at left 412 and top 423. A cursor at (640, 480) becomes reference (512, 384) and then
    // dialog point x = (512 - 412) / 2 = 50 and y = (423 - 384) / 2 = 19.5.
    const float x = (static_cast<float>(cursor.x) * 1024.0f / static_cast<float>(width) - place.left) / place.scale;
    const float y =
        (place.top - (768.0f - static_cast<float>(cursor.y) * 768.0f / static_cast<float>(height))) / place.scale;
    // The first focusable control in the controls' order that contains the point takes the press;
    // presses on no control do nothing.
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        dialog_control_t& control = *dialog.controls[i];
        if (!control.focusable() || x < control.x || x >= control.x + control.cx || y < control.y ||
            y >= control.y + control.cy)
            continue;
        dialog.focus = static_cast<int>(i);
        control.replace_on_type = true;
        if (control.kind == dlg_push || control.kind == dlg_check || control.kind == dlg_radio)
            press_button(&control);
        else if (control.kind == dlg_list)
            pick_row(&control, dialog_list_row_at(control, place.scale, (y - control.y) * place.scale));
        return;
    }
}

// A screenshot asked for while the dialog runs shows what the screen shows: the frame shown last (the
// one being drawn is held up by the dialog) with the dialogs over it.
// The running dialogs over the frame last shown: in the window the player looks at, and in a capture
// when one is asked for.
void show_running()
{
    const bool capture = gfx_record_capture_pending();
    const bool window = gfx_window_in_use();
    if (!capture && !window)
        return;
    // Items already drawn for the frame are counted, so the dialog items appended after them can
    // be shown and then removed.
    const size_t drawn = pml_drawn().size();
    dialog_paint_running();
    if (capture)
        gfx_try_capture_over_shown_frame(drawn);
    if (window)
        gfx_show_over_shown_frame(drawn);
    // Truncating back drops the dialog's items, so they never stay in the frame the game goes on
    // drawing.
    pml_draw_truncate(drawn);
}

void run_loop(dialog_window_t& dialog)
{
    bool shift = false;
    // Every input change the dialog consumes, handed on through inp_carry_changes once the dialog
    // ends.
    std::vector<inp_change_t> taken;
    while (!dialog.ended) {
        // A player in the window answers the dialog as it comes; without a window the dialog takes the
        // queued input and is cancelled when that runs out (or when the window goes).
        if (inp_queue_pending() == 0 && !inp_take_live_input()) {
            // The dialog procedure gets the chance to handle the cancel; if it does not end the
            // dialog, the run is forced to end with IDCANCEL.
            command(dialog, IDCANCEL);
            if (!dialog.ended) {
                warning("DialogBoxParamA: dialog %d ignored Cancel when the input ran out", dialog.template_id);
                dialog.ended = true;
                dialog.result = IDCANCEL;
            }
            break;
        }
        // Each step runs one 1/60 s input frame and handles its changes in order.
        inp_run_frame(dialog_step);
        taken.insert(taken.end(), inp_frame_changes().begin(), inp_frame_changes().end());
        for (const inp_change_t& change : inp_frame_changes()) {
            // Shift presses and releases only track the Shift state; they are never passed on as
            // keys.
            if (change.code == key_left_shift || change.code == key_right_shift)
                shift = change.down;
            else if (change.down && change.code == main_pointer_button)
                pointer_down(dialog);
            else if (change.down)
                handle_key(dialog, change.code, shift);
            // Changes after the one that ended the dialog are not handled, though they are already
            // in `taken`.
            if (dialog.ended)
                break;
        }
        // The screen is redrawn after every step, so changes show while the dialog waits for
        // input.
        show_running();
    }
    inp_carry_changes(taken);
}

// Runs `dialog` until it ends: its procedure initialises it, the first control that takes the focus
// has it, a queued user (when `scripted`) acts, then the dialog takes the queued input.
INT_PTR run_modal(dialog_window_t& dialog, const LPARAM param, const bool scripted)
{
    // The dialog is registered before WM_INITDIALOG so that the procedure's calls to GetDlgItem,
    // SendMessageA or EndDialog can find it.
    running.push_back(&dialog);
    dialog.procedure(&dialog, WM_INITDIALOG, 0, param);
    // If EndDialog ran during WM_INITDIALOG, the loop below ends the dialog at once.
    move_focus(dialog, 1);
    if (scripted && !dialog.ended && !users.empty()) {
        const std::function<void(HWND)> act = std::move(users.front());
        users.pop_front();
        act(&dialog);
    }
    run_loop(dialog);
    // Popping the back is correct because nested runs have already popped their own entries.
    running.pop_back();
    return dialog.result;
}

const dlg_template_t* find_template(HINSTANCE module, int id)
{
    for (const registered_t& entry : templates)
        if (entry.module == module && entry.layout.id == id)
            return &entry.layout;
    return nullptr;
}

}  // namespace

const std::vector<dialog_window_t*>& dialog_running() { return running; }

// Runs a dialog the caller built, for example with dialog_add_control; queued scripted users are
// left for template dialogs.
INT_PTR dialog_run_modal(dialog_window_t& dialog, const LPARAM param) { return run_modal(dialog, param, false); }

// Adds a control with default style, state and rows; the dialog must outlive the control, which
// points back to it.
void dialog_add_control(dialog_window_t& dialog, const dlg_control_kind_t kind, const int id, const short x,
                        const short y, const short cx, const short cy, std::string text)
{
    auto control = std::make_unique<dialog_control_t>();
    control->dialog = &dialog;
    control->kind = kind;
    control->id = id;
    control->x = x;
    control->y = y;
    control->cx = cx;
    control->cy = cy;
    control->text = std::move(text);
    dialog.controls.push_back(std::move(control));
}

// Registers `count` templates for `module`, each replacing any earlier one with the same module
// and id, so within `list` the last of equal ids wins.
ENGINE_API BOOL dlg_register_templates(HINSTANCE module, const dlg_template_t* list, int count)
{
    if (!list || count <= 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        std::erase_if(templates,
                      [&](const registered_t& e) { return e.module == module && e.layout.id == list[i].id; });
        templates.push_back({module, list[i]});
    }
    return TRUE;
}

// The template name is taken as an integer resource id, not as a string, and the owner window is
// ignored.
ENGINE_API INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR template_name, HWND, DLGPROC procedure, LPARAM param)
{
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(template_name));
    const dlg_template_t* layout = find_template(module, id);
    if (!layout || !procedure) {
        error("DialogBoxParamA: no dialog template %d", id);
        return -1;
    }
    // The dialog lives on this stack frame, so handles to it and its controls only hold until this
    // call returns.
    dialog_window_t dialog;
    dialog.template_id = id;
    dialog.caption = layout->caption ? layout->caption : "";
    dialog.cx = layout->cx;
    dialog.cy = layout->cy;
    dialog.procedure = procedure;
    for (int i = 0; i < layout->item_count; ++i) {
        const dlg_item_t& item = layout->items[i];
        auto control = std::make_unique<dialog_control_t>();
        control->dialog = &dialog;
        control->kind = item.kind;
        control->id = item.id;
        control->x = item.x;
        control->y = item.y;
        control->cx = item.cx;
        control->cy = item.cy;
        control->style = item.style;
        control->text = item.text ? item.text : "";
        // Every control starts visible; only the disabled style bit is read into state here.
        control->enabled = !(item.style & dlg_disabled);
        dialog.controls.push_back(std::move(control));
    }
    const size_t run = runs.size();
    // The record is made before the run with its nesting depth. It is addressed by index
    // afterwards because nested runs push to `runs` and may move it in memory.
    runs.push_back({id, dialog.caption, static_cast<int>(running.size()), 0});
    runs[run].result = run_modal(dialog, param, true);
    return runs[run].result;
}

// Only marks the dialog; run_loop sees the mark after the current input change and stops.
ENGINE_API BOOL EndDialog(HWND window, INT_PTR result)
{
    dialog_window_t* dialog = dialog_of(window);
    if (!dialog)
        return FALSE;
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

// The desktop's handle is the address of a file-level byte, so it never matches a dialog or a
// control.
ENGINE_API HWND GetDesktopWindow() { return &desktop; }

ENGINE_API HWND GetDlgItem(HWND dialog, int id) { return item_of(dialog, id); }

// Handles a subset of Win32 messages on controls only; unknown windows and messages give 0. Row
// messages take the row index from wparam.
ENGINE_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    dialog_control_t* control = control_of(window);
    if (!control)
        return 0;
    auto& rows = control->rows;
    const int count = static_cast<int>(rows.size());
    const int row = static_cast<int>(static_cast<intptr_t>(wparam));
    switch (message) {
    case WM_SETTEXT:
        control->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
        return TRUE;
    case BM_GETCHECK:
        return control->checked ? 1 : 0;
    case BM_SETCHECK:
        control->checked = wparam != 0;
        return 0;
    case CB_ADDSTRING:
    case LB_ADDSTRING:
        rows.emplace_back(lparam ? reinterpret_cast<const char*>(lparam) : "", 0);
        // Returns the new row's index, the count before it was added.
        return count;
    case CB_GETCOUNT:
    case LB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
    case LB_GETCURSEL:
        return control->selected < 0 ? CB_ERR : control->selected;
    case CB_RESETCONTENT:
    case LB_RESETCONTENT:
        rows.clear();
        control->selected = -1;
        return 0;
    case CB_SETCURSEL:
    case LB_SETCURSEL:
        // An out-of-range row clears the selection and returns CB_ERR.
        control->selected = row >= 0 && row < count ? row : -1;
        return row >= 0 && row < count ? row : CB_ERR;
    case CB_GETITEMDATA:
    case LB_GETITEMDATA:
        return row >= 0 && row < count ? rows[static_cast<size_t>(row)].second : CB_ERR;
    case CB_SETITEMDATA:
    case LB_SETITEMDATA:
        if (row < 0 || row >= count)
            return CB_ERR;
        rows[static_cast<size_t>(row)].second = lparam;
        return TRUE;
    case TBM_GETPOS:
        return control->position;
    case TBM_SETRANGE:
        // The low and high words are sign-extended through short, so a range can be negative. The
        // position is then clamped into it.
        control->range_min = static_cast<short>(LOWORD(lparam));
        control->range_max = static_cast<short>(HIWORD(lparam));
        control->position = std::clamp(control->position, control->range_min, control->range_max);
        return 0;
    case TBM_SETPOS:
        control->position = std::clamp(static_cast<int>(lparam), control->range_min, control->range_max);
        return 0;
    default:
        return 0;
    }
}

ENGINE_API BOOL EnableWindow(HWND window, BOOL enable)
{
    const std::optional<bool> was_enabled = set_switch(window, &dialog_control_t::enabled, enable != FALSE);
    // Like Win32, reports whether the control was disabled before; unknown windows give FALSE.
    return was_enabled && !*was_enabled ? TRUE : FALSE;
}

ENGINE_API BOOL ShowWindow(HWND window, int command)
{
    // Returns whether the control was visible before; any command other than SW_HIDE shows it.
    return set_switch(window, &dialog_control_t::visible, command != SW_HIDE).value_or(false) ? TRUE : FALSE;
}

ENGINE_API BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    // A dialog handle sets its caption; any other handle goes to the control as WM_SETTEXT, which
    // returns FALSE for unknown windows.
    if (dialog_window_t* dialog = dialog_of(window)) {
        dialog->caption = text ? text : "";
        return TRUE;
    }
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

ENGINE_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

ENGINE_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed)
{
    // With is_signed, the bits are read as int, so 0xFFFFFFFF is written as "-1".
    const std::string text = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

ENGINE_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed)
{
    if (translated)
        *translated = FALSE;
    const dialog_control_t* control = item_of(dialog, id);
    if (!control)
        return 0;
    // Blanks around the number are allowed, anything else in the text is not.
    const char* text = control->text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    while (end && *end == ' ')
        ++end;
    // A failure returns 0 with *translated left FALSE.
    if (end == text || !end || *end || errno || (is_signed && (value < INT32_MIN || value > INT32_MAX)) ||
        (!is_signed && (value < 0 || value > UINT32_MAX)))
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

ENGINE_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    const dialog_control_t* control = item_of(dialog, id);
    // The buffer is always terminated when it has room for a character. A missing control gives an
    // empty string, and longer text is cut to size - 1 characters.
    if (!text || size <= 0)
        return 0;
    const size_t length = control ? std::min(control->text.size(), static_cast<size_t>(size - 1)) : 0;
    if (length)
        std::memcpy(text, control->text.data(), length);
    text[length] = '\0';
    return static_cast<UINT>(length);
}

ENGINE_API HWND SetActiveWindow(HWND window)
{
    const HWND previous = active;
    // Handles that are no running dialog leave the active window unchanged, but the previous one
    // is still returned.
    if (dialog_of(window))
        active = window;
    return previous;
}

ENGINE_API HWND SetFocus(HWND window)
{
    dialog_window_t* dialog = dialog_of(window);
    // Only gives a dialog its first focus when it has none. Control handles and dialogs already
    // focused are left as they are.
    if (dialog && dialog->focus < 0)
        move_focus(*dialog, 1);
    return window;
}

const std::vector<win32_dialog_t>& win32_dialogs() { return runs; }
void win32_queue_dialog_user(std::function<void(HWND)> act) { users.push_back(std::move(act)); }

// Copies a control's state out for inspection; false when the dialog is not running or has no such
// control.
bool win32_dialog_control(HWND dialog, int id, win32_control_t& out)
{
    const dialog_control_t* control = item_of(dialog, id);
    if (!control)
        return false;
    out = {control->kind, control->text,     control->enabled,   control->visible,   control->checked,
           control->rows, control->selected, control->range_min, control->range_max, control->position};
    return true;
}

// These act on controls as a user would, with the same usable checks and notifications as keys and
// pointer presses.
bool win32_dialog_type(HWND dialog, int id, const std::string& text) { return type_text(item_of(dialog, id), text); }
bool win32_dialog_pick(HWND dialog, int id, int row) { return pick_row(item_of(dialog, id), row); }
bool win32_dialog_press(HWND dialog, int id) { return press_button(item_of(dialog, id)); }
bool win32_dialog_scroll(HWND dialog, int id, WORD code) { return scroll(item_of(dialog, id), code); }
HWND win32_active_window() { return active; }
std::vector<HWND> win32_running_dialogs() { return {running.begin(), running.end()}; }
