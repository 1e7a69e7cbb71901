#include "engine/log.h"
#include "engine/reset.h"
#include "engine/win32_record.h"

namespace {

std::vector<win32_shell_call_t> shell_calls;

void shell_reset() { shell_calls.clear(); }

engine_reset_registrar_t shell_reset_registrar(reset_order_devices + 31, shell_reset);

// Answer of ShellExecuteA for success (Windows answers a value above 32).
HINSTANCE const shell_success = reinterpret_cast<HINSTANCE>(static_cast<unsigned long>(42));
// Answer for a missing file name (Windows' ERROR_FILE_NOT_FOUND).
HINSTANCE const shell_file_not_found = reinterpret_cast<HINSTANCE>(static_cast<unsigned long>(2));

}  // namespace

ENGINE_API HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int show)
{
    if (!file || !*file)
        return shell_file_not_found;
    shell_calls.push_back({verb ? verb : "", file, show});
    message("[shell] %s \"%s\"", verb ? verb : "open", file);
    return shell_success;
}

const std::vector<win32_shell_call_t>& win32_shell_calls() { return shell_calls; }
