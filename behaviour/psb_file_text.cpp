/*
 * Reads a whole file through the engine's virtual file system into a string, refusing sizes
 * outside 0..2^28 bytes. psb_read_description adds an error naming the description kind when the
 * read fails.
 */
#include "behaviour/psb_file_text.h"

#include "common/engine_api.h"

bool psb_read_file_text(const char* name, std::string& out_text)
{
    const int file = api::vfs_open(name, 0, 0666);
    if (file < 0)
        return false;
    vfs_stat_t status{};
    // Description files are small; a size beyond this is no description file.
    constexpr long long largest_file = 1 << 28;
    // fstat must succeed and report a size between 0 and 268435456 bytes before any memory is
    // reserved.
    bool read = api::vfs_fstat(file, &status) == 0 && status.size >= 0 && status.size <= largest_file;
    if (read) {
        out_text.resize(static_cast<size_t>(status.size));
        // An empty file succeeds without a read call. A short read fails, since the byte count
        // must equal the reported size.
        read = out_text.empty() || api::vfs_read(file, out_text.data(), static_cast<long>(out_text.size())) ==
                                       static_cast<long>(status.size);
    }
    // The file is closed on every path once it was opened, whether or not the read succeeded.
    api::vfs_close(file);
    return read;
}

bool psb_read_description(const char* name, const char* kind, std::string& out_text)
{
    if (psb_read_file_text(name, out_text))
        return true;
    api::error("<psb> cannot find %s file (%s)", kind, name);
    return false;
}
