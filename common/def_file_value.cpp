/*
 * Loads the file into a pool freed on return and reads the object's key; a missing file, object or
 * key gives an empty string.
 */
#include "common/def_file_value.h"

#include <memory>

#include "engine/def_obj.h"
#include "engine/def_pool.h"

std::string def_file_value(const std::string& path, const char* object, const char* key)
{
    const std::unique_ptr<def_pool_t> pool = def_pool_t::load(path.c_str());
    const def_obj_t* found = pool ? pool->find(object) : nullptr;
    const char* value = found ? found->get_value(key) : nullptr;
    return value ? value : "";
}
