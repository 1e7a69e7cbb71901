#pragma once
#include <string>

// The value of `key` of object `object` in the definition file `path`; empty when the file, the object
// or the key is missing.
std::string def_file_value(const std::string& path, const char* object, const char* key);
