// Definition pools to and from files of the virtual file system.
#include <string>

#include "engine/cipher.h"
#include "engine/def_pool.h"
#include "engine/log.h"
#include "engine/vfs.h"

// The bytes are deciphered in place when they carry the cipher's header; a failed decode is
// reported under the source's name and gives null. Otherwise the result is parse's, which is null
// on any syntax error.
std::unique_ptr<def_pool_t> def_pool_t::read(std::string bytes, const std::string& source)
{
    if (cipher_is_enciphered(bytes) && !cipher_decode(bytes)) {
        error("%s: enciphered header cut short", source.c_str());
        return nullptr;
    }
    return parse(bytes, source);
}

std::unique_ptr<def_pool_t> def_pool_t::load(const char* path)
{
    std::string bytes;
    // A null path or a failed read gives null, with no message from this function.
    if (!path || !vfs_read_whole(path, bytes))
        return nullptr;
    return read(std::move(bytes), path);
}

bool def_pool_t::write_to(int file) const
{
    const std::string text = to_text();
    const long written = vfs_write(file, text.data(), static_cast<long>(text.size()));
    // A short write counts as a failure; the message names the pool, or "definitions" when it has
    // no name, and gives the engine error number's text.
    if (written != static_cast<long>(text.size())) {
        error("cannot write %s [%s]", name_.empty() ? "definitions" : name_.c_str(), v_strerror(*v_errno_addr()));
        return false;
    }
    return true;
}
