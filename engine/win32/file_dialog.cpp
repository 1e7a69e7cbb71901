#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/reset.h"
#include "engine/win32.h"
#include "engine/win32_record.h"
#include "dialog_window.h"

namespace {

std::vector<win32_file_dialog_t> dialogs;
std::deque<std::string> answers;

engine_reset_registrar_t file_dialog_reset_registrar(reset_order_devices + 33, [] {
    dialogs.clear();
    answers.clear();
});

// Control ids of the file dialog.
constexpr int id_name = 100;
constexpr int id_files = 101;

// True when `a` and `b` spell the same letters in any case.
bool same_letters(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const unsigned char x, const unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Names of the files in the dialog's folder (a Windows path) that the default extension fits, in name
// order; every file when the dialog has no default extension.
std::vector<std::string> folder_files(const std::string& folder, const std::string& extension)
{
    std::string unix_folder = folder;
    std::replace(unix_folder.begin(), unix_folder.end(), '\\', '/');
    std::vector<std::string> names;
    if (unix_folder.empty())
        return names;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(unix_folder, failed), end; !failed && it != end; it.increment(failed)) {
        if (!it->is_regular_file(failed))
            continue;
        const std::filesystem::path& path = it->path();
        if (extension.empty() || same_letters(path.extension().string(), "." + extension))
            names.push_back(path.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The last folder of a Windows path, as the dialog names the place it looks in.
std::string folder_name(const std::string& folder)
{
    std::string name = folder;
    while (!name.empty() && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

dialog_control_t* control_with_id(dialog_window_t& dialog, const int id)
{
    for (const auto& control : dialog.controls)
        if (control->id == id)
            return control.get();
    return nullptr;
}

// OK takes the name on the name line (nothing while it is empty), Cancel ends the dialog, a file picked
// in the list goes onto the name line.
INT_PTR file_dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM)
{
    auto* const dialog = static_cast<dialog_window_t*>(window);
    if (message != WM_COMMAND)
        return FALSE;
    dialog_control_t* const name = control_with_id(*dialog, id_name);
    switch (LOWORD(wparam)) {
    case IDOK:
        if (!name->text.empty())
            EndDialog(window, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(window, IDCANCEL);
        return TRUE;
    case id_files:
        if (HIWORD(wparam) == LBN_SELCHANGE) {
            const dialog_control_t* const files = control_with_id(*dialog, id_files);
            name->text = files->rows[static_cast<size_t>(files->selected)].first;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog on the screen: a title, the folder's files, the name line, OK and Cancel. The name line
// has the focus first, so the user types the name at once; Tab reaches the list, whose arrows and
// pointer put a file's name on the line. True with the name when the user chose one.
bool type_name(const OPENFILENAMEA& request, const bool open, std::string& out)
{
    const std::string folder = request.lpstrInitialDir ? request.lpstrInitialDir : "";
    dialog_window_t dialog;
    dialog.caption = open ? "Open" : "Save As";
    dialog.cx = 220;
    dialog.cy = 150;
    dialog.procedure = file_dialog_procedure;
    dialog_add_control(dialog, dlg_edit, id_name, 52, 110, 162, 13, "");
    dialog_add_control(dialog, dlg_static, 0xFFFF, 6, 6, 208, 10, "Look in: " + folder_name(folder));
    dialog_add_control(dialog, dlg_list, id_files, 6, 18, 208, 86, "");
    dialog_add_control(dialog, dlg_static, 0xFFFF, 6, 112, 44, 10, "File name:");
    dialog_add_control(dialog, dlg_push, IDOK, 108, 130, 50, 14, open ? "Open" : "Save");
    dialog_add_control(dialog, dlg_push, IDCANCEL, 164, 130, 50, 14, "Cancel");
    for (std::string& file : folder_files(folder, request.lpstrDefExt ? request.lpstrDefExt : ""))
        control_with_id(dialog, id_files)->rows.emplace_back(std::move(file), 0);
    const bool chosen = dialog_run_modal(dialog, 0) == IDOK;
    out = chosen ? control_with_id(dialog, id_name)->text : "";
    return chosen;
}

BOOL run_dialog(OPENFILENAMEA* dialog, const bool open)
{
    if (!dialog || !dialog->lpstrFile || !dialog->lpstrFileTitle)
        return FALSE;
    std::string name;
    bool chosen;
    if (!answers.empty()) {
        name = answers.front();
        answers.pop_front();
        chosen = !name.empty();
    } else {
        chosen = type_name(*dialog, open, name);
    }
    // The folder a typed path names is the dialog's business; the title is the name alone.
    const size_t slash = name.find_last_of("/\\");
    std::string title = slash == std::string::npos ? name : name.substr(slash + 1);
    if (chosen && title.empty())
        chosen = false;
    if (chosen && dialog->lpstrDefExt && dialog->lpstrDefExt[0] && title.find('.') == std::string::npos) {
        title += ".";
        title += dialog->lpstrDefExt;
    }
    std::string folder = dialog->lpstrInitialDir ? dialog->lpstrInitialDir : "";
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    const std::string path = folder + title;
    if (chosen && (path.size() >= dialog->nMaxFile || title.size() >= dialog->nMaxFileTitle)) {
        warning("file dialog: the name %s does not fit", title.c_str());
        chosen = false;
    }
    dialogs.push_back({open, dialog->lpstrInitialDir ? dialog->lpstrInitialDir : "",
                       dialog->lpstrDefExt ? dialog->lpstrDefExt : "", dialog->Flags, chosen ? title : ""});
    if (!chosen)
        return FALSE;
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    std::memcpy(dialog->lpstrFileTitle, title.c_str(), title.size() + 1);
    return TRUE;
}

}  // namespace

ENGINE_API BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) { return run_dialog(dialog, true); }
ENGINE_API BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) { return run_dialog(dialog, false); }

const std::vector<win32_file_dialog_t>& win32_file_dialogs() { return dialogs; }
void win32_queue_file_dialog_answer(const std::string& name) { answers.push_back(name); }
