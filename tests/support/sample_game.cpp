/*
 * Starts the sample game for tests: points the engine at the source tree's data/ folder, finds the
 * already-loaded engine library's handle, and registers the module's entity types from the rows in
 * entity_type_rows that the engine does not yet know.
 */
#include "sample_game.h"

#include <dlfcn.h>

#include "engine/entity_reg.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/vfs.h"
#include "engine_testing/engine_test.h"
#include "common/engine_api.h"
#include "frame/type_registry.h"

void* engine_library_handle()
{
    Dl_info info{};
    // dladdr finds the file of whichever loaded library defines ::message, and RTLD_NOLOAD returns
    // a handle only when that file is already loaded.
    if (!dladdr(reinterpret_cast<void*>(&::message), &info) || !info.dli_fname)
        return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

bool use_sample_data()
{
    host_settings().data_root = std::string(KAVRENTA_SOURCE_DIR) + "/data";
    engine_reset();
    // Binding runs only when mounting succeeded.
    return vfs_init_from_host() && bind_engine_for_tests();
}

void register_module_types(const std::string& prefix)
{
    const entity_reg_t* const rows = entity_type_rows();
    for (int i = 0; i < entity_type_row_count(); ++i)
        if (std::string(rows[i].type_name).rfind(prefix, 0) == 0 && !entity_find_type(rows[i].type_name))
            entity_register(&rows[i]);
}

bool register_module_type(const std::string& name)
{
    if (entity_find_type(name.c_str()))
        return true;
    const entity_reg_t* const rows = entity_type_rows();
    for (int i = 0; i < entity_type_row_count(); ++i)
        if (name == rows[i].type_name)
            return entity_register(&rows[i]);
    return false;
}
