/*
 * Builds and checks the paths under the make folders, finds files along an ordered folder list,
 * and holds definition files and models read through the engine. make_path bounds every path, and
 * the other helpers build on it. make_find_file probes folder after folder using make_file_exists,
 * and make_set_shaders relies on it for each shader name. make_def_t keeps a cache reference for
 * its whole life, so its object pointer stays valid only as long as the make_def_t lives.
 */
#include "vehicles/body/make_files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/cache.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "engine/psm.h"
#include "common/engine_api.h"

bool make_path(char* out, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(out, capacity, format, args);
    va_end(args);
    // vsnprintf returns the full length it needed, so a result equal to or above capacity means
    // the text was cut.
    if (written >= 0 && static_cast<size_t>(written) < capacity)
        return true;
    // The message shows the cut text before it is emptied below.
    api::error("make path \"%s\" is longer than %d characters; it is not read", out, static_cast<int>(capacity) - 1);
    if (capacity > 0)
        out[0] = '\0';
    return false;
}

bool make_copy_name(char* out, size_t capacity, const char* text, const char* what)
{
    const size_t length = std::strlen(text);
    // The terminator needs one byte too: with capacity 8, "trailer" (7) fits and "trailers" (8)
    // does not.
    if (length < capacity) {
        std::memcpy(out, text, length + 1);
        return true;
    }
    api::error("%s \"%s\" is longer than %d characters; it is left out", what, text, static_cast<int>(capacity) - 1);
    out[0] = '\0';
    return false;
}

bool make_file_exists(const char* path)
{
    const int file = api::vfs_open(path, 0, 0);
    if (file < 0)
        return false;
    api::vfs_close(file);
    return true;
}

make_def_t::make_def_t(const char* path, const char* object_name)
{
    // A missing file returns before the cache is asked, leaving item_ and object null so loaded()
    // is false.
    if (!make_file_exists(path))
        return;
    item_ = api::mm_precache(path);
    const auto* const pool = item_ ? static_cast<const def_pool_t*>(item_->object) : nullptr;
    // object points into the cached pool, so it must not be used after the destructor drops item_.
    object = pool ? pool->find(object_name) : nullptr;
}

make_def_t::~make_def_t()
{
    if (item_)
        api::ci_dec_refs(item_);
}

const char* make_text_of(const def_obj_t& object, const char* key)
{
    const char* const value = object.get_value(key);
    return value ? value : "";
}

make_folders_t::make_folders_t(const char* kind, const char* make, const char* name, const bool with_kind_shared)
{
    make_path(accessory, sizeof accessory, "/makes/%s/%s/acc/%s", kind, make, name);
    make_path(shared, sizeof shared, "/makes/%s/%s/acc/shared", kind, make);
    if (with_kind_shared) {
        make_path(kind_shared, sizeof kind_shared, "/makes/%s/shared", kind);
        // The third entry of list is only searched when count is 3.
        count = 3;
    }
}

accessory_desc_t::accessory_desc_t(const char* kind, const char* make, const char* accessory)
{
    // When the path does not fit, make_path has already reported it, def_ stays empty and keys()
    // is null.
    if (!make_path(path_, sizeof path_, "/makes/%s/%s/acc/%s/!desc.def", kind, make, accessory))
        return;
    // make_def_t cannot be copied, so it is built in place.
    def_.emplace(path_, "accessory");
    if (!def_->object)
        api::error("Unable to load def %s", path_);
}

psm_t* make_model_alloc(const char* path)
{
    // psm_alloc is a function pointer that is null while the model library is not loaded.
    if (!api::psm_alloc) {
        api::error("the model library is not loaded; model %s is left out", path);
        return nullptr;
    }
    return make_file_exists(path) ? api::psm_alloc(path, 0, 0, 16) : nullptr;
}

bool make_find_file(char* out, size_t capacity, const char* const* folders, int count, const char* file, bool use_last)
{
    for (int i = 0; i < count; ++i) {
        // A folder whose joined path does not fit is skipped, and the next one is tried.
        if (!make_path(out, capacity, "%s/%s", folders[i], file))
            continue;
        // With use_last, the last folder's path is accepted without opening it: with count 3, a
        // file missing from the first two folders still yields folders[2]/file and true.
        if ((use_last && i == count - 1) || make_file_exists(out))
            return true;
    }
    out[0] = '\0';
    return false;
}

void make_set_shaders(psm_t* model, const char* list, const char* const* folders, int count, bool use_last)
{
    if (!model || !list)
        return;
    const std::string names(list);
    int slot = 0;
    size_t start = 0;
    // Using <= gives a trailing separator one more, empty entry: "a:" sets slot 0 to a and then
    // only advances to slot 1.
    while (start <= names.size()) {
        size_t end = names.find(':', start);
        if (end == std::string::npos)
            end = names.size();
        const std::string name = names.substr(start, end - start);
        if (!name.empty()) {
            char path[512];
            if (make_find_file(path, sizeof path, folders, count, name.c_str(), use_last))
                api::psm_set_shader(model, slot, path);
        }
        // The slot advances even for empty or missing names, so list positions match slots: "a::b"
        // gives a to slot 0 and b to slot 2.
        ++slot;
        start = end + 1;
    }
}

bool make_bone_position(psm_t* model, const char* bone, vec3_t& out)
{
    const int index = model ? api::psm_bone_find_global(model, bone) : -1;
    // A null model or an unknown bone leaves out untouched.
    if (index < 0)
        return false;
    mat4_t frame;
    api::psm_bone_get_matrix(model, index, &frame);
    out = mult_zero_matrix(frame);
    return true;
}

void make_show_part(psm_t* model, const char* part, bool visible)
{
    const int index = model ? api::psm_part_find(model, part) : -1;
    if (index >= 0)
        api::psm_part_set_visible(model, index, visible);
}
