/*
 * Runs the editor's modal property dialogs through Win32 and gives derived dialogs helpers for
 * reading and writing controls. Up to two dialogs can run at once, an outer one and one nested
 * inside it. Each level has its own window procedure, which forwards to the shared procedure with
 * its level; that procedure finds the dialog object in a static table and dispatches messages to
 * its virtual handlers. The drop-down and list-box helpers keep an integer in each row's data, so
 * dialogs select and read rows by definition index instead of row position. read_int and
 * read_float check typed text and, on failure, show a message, restore the old value and return
 * false, so that on_apply can keep the dialog open.
 */
#include "editor/dialogs/prop_dialog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/engine_api.h"
#include "editor/dialogs/dialog_templates.h"

namespace {

// The dialog running at nesting level 0 and at level 1.
prop_dialog_t* running_dialogs[2] = {};

// Separate procedures let the dialog box API call a plain function while still telling which
// level's object to use.
INT_PTR procedure_level0(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return prop_dialog_t::procedure(0, window, message, wparam, lparam);
}

INT_PTR procedure_level1(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return prop_dialog_t::procedure(1, window, message, wparam, lparam);
}

// Length of the texts the dialogs read back.
constexpr int text_buffer = 128;

// The messages of a control whose rows carry data, a drop-down or a list box, which work alike.
struct row_messages_t {
    UINT add;
    UINT set_data;
    UINT get_data;
    UINT get_selection;
    UINT select;
    UINT count;
    LRESULT error;
};
constexpr row_messages_t combo_rows{CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_GETCURSEL,
                                    CB_SETCURSEL, CB_GETCOUNT,    CB_ERR};
constexpr row_messages_t list_rows{LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETCURSEL,
                                   LB_SETCURSEL, LB_GETCOUNT,    LB_ERR};

// Adds a row showing `text` with `data`.
void add_row(HWND control, const row_messages_t& rows, const char* text, const int32_t data)
{
    // The row index is taken from the add message's result, so the data lands on the right row
    // even in a sorted control.
    const LRESULT row = SendMessageA(control, rows.add, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(control, rows.set_data, static_cast<WPARAM>(row), data);
}

// The data of the chosen row into `out`, and answered; -1 (`out` unchanged) with no control or no
// row chosen.
int32_t selected_row_data(HWND control, const row_messages_t& rows, int32_t& out)
{
    const LRESULT row = SendMessageA(control, rows.get_selection, 0, 0);
    if (!control || row == rows.error)
        return -1;
    out = static_cast<int32_t>(SendMessageA(control, rows.get_data, static_cast<WPARAM>(row), 0));
    return out;
}

// Chooses the first row with `data`; false when no row has it.
bool select_row_by_data(HWND control, const row_messages_t& rows, const int32_t data)
{
    // A linear search: among rows with equal data the first wins, and with no match the selection
    // stays as it was.
    const LRESULT count = SendMessageA(control, rows.count, 0, 0);
    for (LRESULT row = 0; row < count; ++row)
        if (SendMessageA(control, rows.get_data, static_cast<WPARAM>(row), 0) == data) {
            SendMessageA(control, rows.select, static_cast<WPARAM>(row), 0);
            return true;
        }
    return false;
}

}  // namespace

prop_dialog_t* prop_dialog_running(const int level)
{
    // Any level other than 0 or 1 gives null.
    return level == 0 || level == 1 ? running_dialogs[level] : nullptr;
}

int prop_dialog_t::run_modal()
{
    // Only an edge dialog opens another (its signs or stamps): a third level would take the second's
    // slot, and its messages would go nowhere once the third closed.
    if (running_dialogs[1]) {
        api::error("<prop_dialog> dialog %d cannot open inside the nested dialog %d", template_id(),
                   running_dialogs[1]->template_id());
        return -1;
    }
    // The first dialog takes level 0, and one opened while it runs takes level 1.
    level_ = running_dialogs[0] ? 1 : 0;
    running_dialogs[level_] = this;
    // The templates come from the module named "game" and are registered on every run before the
    // box is created from them.
    const HINSTANCE module = GetModuleHandleA("game");
    register_dialog_templates(module);
    const INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(template_id()), GetDesktopWindow(),
                                           level_ == 0 ? procedure_level0 : procedure_level1, 0);
    // The slot is freed before focus is restored, so a later dialog can take it.
    running_dialogs[level_] = nullptr;
    // After a nested dialog closes, the outer one gets activation and focus back.
    if (level_ == 1 && running_dialogs[0]) {
        SetActiveWindow(running_dialogs[0]->window_);
        SetFocus(running_dialogs[0]->window_);
    }
    // The result is the code passed to EndDialog, or -1 when the box could not be created.
    return static_cast<int>(result);
}

INT_PTR prop_dialog_t::procedure(const int level, HWND window, const UINT message, const WPARAM wparam,
                                 const LPARAM lparam)
{
    prop_dialog_t* dialog = prop_dialog_running(level);
    if (!dialog)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        // The window handle must be set before on_init, because every helper addresses controls
        // through it.
        dialog->window_ = window;
        dialog->on_init();
        return 1;
    case WM_COMMAND: {
        const uint32_t id = LOWORD(wparam);
        const WORD code = HIWORD(wparam);
        // Notification codes are passed on for any control, and the id checks below run whatever
        // the code was.
        if (code == CBN_SELCHANGE)
            dialog->on_select_change(id);
        else if (code == CBN_SELENDOK)
            dialog->on_select_end(id);
        else if (code == EN_CHANGE)
            dialog->on_edit_change(id);
        if (id == prop_id_ok || id == prop_id_use_as_defaults) {
            dialog->window_ = window;
            // A false from on_apply keeps the dialog open so the user can correct the field that
            // read_int or read_float reset.
            if (dialog->on_apply())
                EndDialog(window, id == prop_id_ok ? prop_dialog_ok : prop_dialog_use_as_defaults);
        } else if (id == prop_id_cancel) {
            EndDialog(window, prop_dialog_cancel);
        } else if (id >= prop_id_first_edit_button && id <= prop_id_last_edit_button) {
            dialog->on_edit_button(id);
        } else if (id >= prop_id_first_option && id <= prop_id_last_option) {
            dialog->on_option(id);
        } else if (id >= prop_id_first_check && id <= prop_id_last_check) {
            dialog->on_check(id);
        }
        return 0;
    }
    case WM_HSCROLL:
        // Scroll notifications carry the control handle in lparam, which trackbar_get_pos takes
        // directly.
        dialog->on_hscroll(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
        return 0;
    case WM_VSCROLL:
        dialog->on_vscroll(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
        return 0;
    default:
        // Returning 0 leaves unhandled messages to the default dialog handling.
        return 0;
    }
}

bool prop_dialog_t::enable_item(const int id, const bool on)
{
    HWND control = GetDlgItem(window_, id);
    // False tells the caller that the template has no control with that id.
    if (!control)
        return false;
    EnableWindow(control, on ? TRUE : FALSE);
    return true;
}

void prop_dialog_t::show_item(const int id, const bool on)
{
    if (HWND control = GetDlgItem(window_, id))
        ShowWindow(control, on ? SW_SHOWNORMAL : SW_HIDE);
}

void prop_dialog_t::set_item_text(const int id, const char* text) { SetDlgItemTextA(window_, id, text); }

void prop_dialog_t::set_item_int(const int id, const int32_t value)
{
    // TRUE makes the value show with its sign, so -1 appears as "-1".
    SetDlgItemInt(window_, id, static_cast<UINT>(value), TRUE);
}

void prop_dialog_t::set_item_float(const int id, const float value)
{
    char text[64];
    // %g drops trailing zeros: 1.5f shows as "1.5" and 90.0f shows as "90".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    set_item_text(id, text);
}

void prop_dialog_t::combo_reset(const int id) { SendMessageA(GetDlgItem(window_, id), CB_RESETCONTENT, 0, 0); }
void prop_dialog_t::list_reset(const int id) { SendMessageA(GetDlgItem(window_, id), LB_RESETCONTENT, 0, 0); }

void prop_dialog_t::combo_add(const int id, const char* text, const int32_t data)
{
    add_row(GetDlgItem(window_, id), combo_rows, text, data);
}

void prop_dialog_t::list_add(const int id, const char* text, const int32_t data)
{
    add_row(GetDlgItem(window_, id), list_rows, text, data);
}

void prop_dialog_t::combo_fill(const int id, const std::vector<std::string>& names, const int32_t first_data)
{
    for (size_t i = 0; i < names.size(); ++i)
        combo_add(id, names[i].c_str(), static_cast<int32_t>(i) + first_data);
}

void prop_dialog_t::combo_fill_selecting(const int id, const std::vector<std::string>& names, const int32_t data)
{
    combo_fill(id, names);
    // When no row has the data, this call selects nothing.
    combo_select_by_data(id, data);
}

int32_t prop_dialog_t::combo_get_selected(const int id, int32_t& out)
{
    return selected_row_data(GetDlgItem(window_, id), combo_rows, out);
}

int32_t prop_dialog_t::list_get_selected(const int id, int32_t& out)
{
    return selected_row_data(GetDlgItem(window_, id), list_rows, out);
}

bool prop_dialog_t::combo_select_by_data(const int id, const int32_t data)
{
    return select_row_by_data(GetDlgItem(window_, id), combo_rows, data);
}

void prop_dialog_t::combo_select_none(const int id)
{
    // Index -1 clears the selection, so the drop-down shows no row.
    SendMessageA(GetDlgItem(window_, id), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

bool prop_dialog_t::list_select_by_data(const int id, const int32_t data)
{
    return select_row_by_data(GetDlgItem(window_, id), list_rows, data);
}

void prop_dialog_t::set_check(const int id, const bool on)
{
    SendMessageA(GetDlgItem(window_, id), BM_SETCHECK, on ? 1 : 0, 0);
}

// Only a fully checked box (state 1) counts as on.
bool prop_dialog_t::get_check(const int id) { return SendMessageA(GetDlgItem(window_, id), BM_GETCHECK, 0, 0) == 1; }

void prop_dialog_t::trackbar_set_range(const int id, const int min, const int max)
{
    // The range is packed into two 16-bit halves, so both bounds must fit in a WORD.
    SendMessageA(GetDlgItem(window_, id), TBM_SETRANGE, TRUE,
                 static_cast<LPARAM>(MAKEWPARAM(static_cast<WORD>(min), static_cast<WORD>(max))));
}

void prop_dialog_t::trackbar_set_pos(const int id, const int pos)
{
    SendMessageA(GetDlgItem(window_, id), TBM_SETPOS, TRUE, pos);
}

int prop_dialog_t::trackbar_get_pos(HWND control) { return static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0)); }

void prop_dialog_t::message_box(const char* caption, const char* text)
{
    MessageBoxA(window_, text, caption, MB_OK | MB_ICONINFORMATION);
}

bool prop_dialog_t::read_int(const int id, const char* field, const int32_t old, const int32_t min, int32_t& out,
                             const int32_t max)
{
    BOOL translated = FALSE;
    // Reading the value as signed lets negative entries reach the range check.
    const int32_t value = static_cast<int32_t>(GetDlgItemInt(window_, id, &translated, TRUE));
    if (translated && value >= min && value <= max) {
        out = value;
        return true;
    }
    char typed[text_buffer];
    GetDlgItemTextA(window_, id, typed, sizeof typed);
    char text[text_buffer * 2];
    // When max is INT32_MAX the message names only the lower bound, as in "Width must be 0 or
    // more, not -5; it stays 40."
    if (translated && max == INT32_MAX)
        std::snprintf(text, sizeof text, "%s must be %d or more, not %d; it stays %d.", field, min, value, old);
    else if (translated)
        std::snprintf(text, sizeof text, "%s must be %d to %d, not %d; it stays %d.", field, min, max, value, old);
    else
        std::snprintf(text, sizeof text, "%s must be a whole number, not \"%s\"; it stays %d.", field, typed, old);
    message_box("Invalid value", text);
    // The field is reset to the old value, so a rejected entry does not stay shown after the
    // message.
    set_item_int(id, old);
    return false;
}

bool prop_dialog_t::read_float(const int id, const char* field, const float old, float& out)
{
    char typed[text_buffer];
    GetDlgItemTextA(window_, id, typed, sizeof typed);
    char* end = nullptr;
    // errno is cleared first so that only an overflow from this call is caught.
    errno = 0;
    const float value = std::strtof(typed, &end);
    // Trailing spaces are allowed, but anything else after the number, such as "12abc", rejects
    // it.
    while (end && *end == ' ')
        ++end;
    // end != typed rejects empty or non-numeric text, and the finiteness check rejects values that
    // are infinite or not a number.
    if (end != typed && end && !*end && errno == 0 && std::isfinite(value)) {
        out = value;
        return true;
    }
    char text[text_buffer * 2];
    std::snprintf(text, sizeof text, "%s must be a number, not \"%s\"; it stays %g.", field, typed,
                  static_cast<double>(old));
    message_box("Invalid value", text);
    // As with read_int, the old value is put back into the field before false is returned.
    set_item_float(id, old);
    return false;
}
