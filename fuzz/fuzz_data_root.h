#pragma once
// Shared by the fuzz targets that read files through the virtual file system: a data root of the run's
// own (two runs at once must not overwrite each other's files), mounted writable at "/" and removed
// when the run ends, and the writing of one input into it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/cache.h"
#include "engine/log.h"
#include "engine/vfs.h"

// The run's data root, made and mounted on the first call; `name` tells the runs' folders apart.
inline const std::filesystem::path& fuzz_data_root(const char* name)
{
    static const std::filesystem::path root = [name] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("kavrenta-fuzz-") + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            __builtin_trap();
        static std::filesystem::path made;
        made = pattern;
        std::atexit([] { std::filesystem::remove_all(made); });
        if (vfs_mount_device("/", pattern.c_str(), 10, vfs_device_writable) < 0 ||
            vfs_set_fallback_device(pattern.c_str()) < 0)
            __builtin_trap();
        return std::filesystem::path(pattern);
    }();
    return root;
}

// Writes `size` bytes as the file `relative` of the run's data root (its folders made).
inline void fuzz_write_file(const std::filesystem::path& root, const std::string& relative, const void* data,
                            const size_t size)
{
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    FILE* const out = std::fopen(path.c_str(), "wb");
    if (!out)
        __builtin_trap();
    std::fwrite(data, 1, size, out);
    std::fclose(out);
}

// Mounts the sample game's folder `folder` ("/" for the whole sample) at the same place, read only;
// false when it cannot be mounted.
inline bool fuzz_mount_sample(const char* folder)
{
    return vfs_mount_device(folder, (std::string(KAVRENTA_SOURCE_DIR "/data") + folder).c_str(), 1, 0) >= 0;
}

// Feeds one input as one file of the sample game: the input's first byte picks the file of `files`,
// the rest is written into the run's data root `name`, mounted over the sample's folder `folder` ("/"
// for the whole sample; its other files are read where the root has none); `load` runs, the file is
// removed again, and nothing may stay held in the resource cache.
template <size_t count, typename load_t>
void fuzz_sample_file(const char* name, const char* folder, const char* const (&files)[count], const uint8_t* data,
                      const size_t size, load_t load)
{
    static const bool mounted = fuzz_mount_sample(folder);
    if (!mounted || size == 0)
        __builtin_trap();
    const std::filesystem::path& root = fuzz_data_root(name);
    const char* const file = files[data[0] % count];
    fuzz_write_file(root, file, data + 1, size - 1);
    load();
    std::filesystem::remove(root / file);
    if (!cache_leak_report().empty())
        __builtin_trap();
    log_clear_capture();
}
