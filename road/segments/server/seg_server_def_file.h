#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class def_obj_t;
class def_pool_t;
struct c_item_t;

// The definition files beside road_segs.def, each filling its own tables of the segment server.
enum class seg_def_kind {
    prefabs,
    road_props,
    cityblocks,
    freeitems,
    aux_models,
    railings,
    signs,
    skies,
    brushes,
    misc
};
constexpr size_t seg_def_kind_count = 10;

// Where a kind's file lies and the object it is read from.
struct seg_def_name_t {
    const char* path;
    const char* object;
};
const seg_def_name_t& seg_def_name(seg_def_kind kind);

// One definition file of the segment server while it is read: its object named `object`, null when
// the file cannot be read or has no such object (reported).
class seg_def_file_t {
public:
    // The file at `path`, held through the cache; given back when this goes.
    seg_def_file_t(const char* path, const char* object);
    // A file read already: `pool` (null: it could not be read) stands for the file at `path`; it must
    // outlive this.
    seg_def_file_t(const char* path, const def_pool_t* pool, const char* object);
    // The file of `kind`, held through the cache or read already.
    explicit seg_def_file_t(seg_def_kind kind) : seg_def_file_t(seg_def_name(kind).path, seg_def_name(kind).object) {}
    seg_def_file_t(seg_def_kind kind, const def_pool_t* pool)
        : seg_def_file_t(seg_def_name(kind).path, pool, seg_def_name(kind).object)
    {}
    ~seg_def_file_t();
    seg_def_file_t(const seg_def_file_t&) = delete;
    seg_def_file_t& operator=(const seg_def_file_t&) = delete;

    const def_obj_t* object() const { return object_; }
    const char* path() const { return path_; }
    // The table count `key`: 0 to seg_max_table_count, else 0 with a message naming the file.
    int32_t count(const char* key) const;

private:
    void find_object(const def_pool_t* pool, const char* object);

    const char* path_;
    c_item_t* item_ = nullptr;
    const def_obj_t* object_ = nullptr;
};

// Every file beside road_segs.def, each opened once for both passes of a load.
class seg_def_files_t {
public:
    // Each file held through the cache.
    seg_def_files_t();
    // Each file read already: `pools` by kind (null: it could not be read); they must outlive this.
    explicit seg_def_files_t(const std::array<const def_pool_t*, seg_def_kind_count>& pools);

    const seg_def_file_t& operator[](seg_def_kind kind) const { return *files_[static_cast<size_t>(kind)]; }

private:
    std::array<std::unique_ptr<seg_def_file_t>, seg_def_kind_count> files_;
};

// The value of the numbered key `key` + `index` of `object` ("road" and 3 read "road3"); null when
// absent.
const char* seg_numbered_value(const def_obj_t& object, const char* key, int32_t index);

// Copies `text` into `out` of `size` bytes, cut to size - 1 characters (the fixed-size names of the
// definition records).
void seg_copy_name(char* out, size_t size, const char* text);
