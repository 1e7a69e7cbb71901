/*
 * Opens the segment server's definition files by kind and finds in each the object its tables are
 * read from, warning when the file or object is missing so those tables stay empty. A file is
 * either held through the cache and given back in the destructor, or is a pool read already that
 * the caller keeps alive. count checks each table size a file gives. Two helpers build numbered
 * keys and copy names into fixed-size buffers.
 */
#include "road/segments/server/seg_server_def_file.h"

#include <cstdio>
#include <cstring>

#include "engine/check.h"
#include "engine/def_pool.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

namespace {

// By kind, in the order of seg_def_kind.
constexpr seg_def_name_t names[seg_def_kind_count] = {
    {"/defs/seg_server/prefabs.def", "prefabs"},       {"/defs/seg_server/road_props.def", "roads"},
    {"/defs/seg_server/cityblocks.def", "cityblocks"}, {"/defs/seg_server/freeitems.def", "freeitems"},
    {"/defs/seg_server/aux_models.def", "aux_models"}, {"/defs/seg_server/railings.def", "railings"},
    {"/defs/seg_server/signs.def", "signs"},           {"/defs/seg_server/skies.def", "skies"},
    {"/defs/seg_server/brushes.def", "brushes"},       {"/defs/seg_server/misc.def", "misc"}};

}  // namespace

const seg_def_name_t& seg_def_name(const seg_def_kind kind)
{
    const auto index = static_cast<size_t>(kind);
    // The names table follows seg_def_kind's order, so the enum and seg_def_kind_count must stay
    // in step with it.
    kv_assert(index < seg_def_kind_count);
    return names[index];
}

seg_def_file_t::seg_def_file_t(const char* path, const char* object) : path_(path)
{
    // A null cache item passes a null pool on, which ends in the warning and a null object.
    item_ = api::mm_precache(path);
    find_object(item_ ? static_cast<const def_pool_t*>(item_->object) : nullptr, object);
}

seg_def_file_t::seg_def_file_t(const char* path, const def_pool_t* pool, const char* object) : path_(path)
{
    // No cache item is held here, so the destructor gives nothing back.
    find_object(pool, object);
}

void seg_def_file_t::find_object(const def_pool_t* pool, const char* object)
{
    object_ = pool ? pool->find(object) : nullptr;
    if (!object_)
        api::warning("%s: cannot be read or has no object \"%s\"; its tables stay empty", path_, object);
}

seg_def_file_t::~seg_def_file_t()
{
    if (item_)
        api::ci_dec_refs(item_);
}

int32_t seg_def_file_t::count(const char* key) const
{
    if (!object_)
        return 0;
    const int value = object_->get_int(key);
    // -1 or 70000 is reported and answers 0, while 0 and 65536 pass.
    if (value < 0 || value > seg_max_table_count) {
        api::error("%s: \"%s\" is %d, not a count from 0 to %d; the table stays empty", path_, key, value,
                   seg_max_table_count);
        return 0;
    }
    return value;
}

seg_def_files_t::seg_def_files_t()
{
    for (size_t kind = 0; kind < seg_def_kind_count; ++kind)
        files_[kind] = std::make_unique<seg_def_file_t>(static_cast<seg_def_kind>(kind));
}

seg_def_files_t::seg_def_files_t(const std::array<const def_pool_t*, seg_def_kind_count>& pools)
{
    for (size_t kind = 0; kind < seg_def_kind_count; ++kind)
        files_[kind] = std::make_unique<seg_def_file_t>(static_cast<seg_def_kind>(kind), pools[kind]);
}

const char* seg_numbered_value(const def_obj_t& object, const char* key, const int32_t index)
{
    char name[96];
    // "road" with index 3 gives "road3"; a longer result is cut to 95 characters.
    std::snprintf(name, sizeof name, "%s%d", key, index);
    return object.get_value(name);
}

void seg_copy_name(char* out, const size_t size, const char* text)
{
    // With no room there is nothing to write; a null text leaves an empty name.
    if (size == 0)
        return;
    std::snprintf(out, size, "%s", text ? text : "");
}
