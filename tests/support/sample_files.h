#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The sample game's files in data/, read straight from the source tree by the tests that copy a few of
// them into their own data root or parse one.

// The host path of `relative` under data/.
inline std::string sample_path(const std::string& relative)
{
    return std::string(KAVRENTA_SOURCE_DIR) + "/data/" + relative;
}

// Reads the sample file `relative` whole into `out`; false when it cannot be opened.
inline bool read_sample_file(const std::string& relative, std::string& out)
{
    std::ifstream in(sample_path(relative), std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The bytes of the sample file `relative`; empty when it cannot be opened.
inline std::string sample_file(const std::string& relative)
{
    std::string text;
    read_sample_file(relative, text);
    return text;
}

// Copies the sample file `relative` to the same place under `data_root` (folders made); false when it
// cannot be read or written.
inline bool copy_sample_file(const std::filesystem::path& data_root, const std::string& relative)
{
    std::string text;
    if (!read_sample_file(relative, text))
        return false;
    const std::filesystem::path path = data_root / relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}
