#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/def_pool.h"

// The definition files a new game's economy is built from, each read and parsed once: the readers of
// the records (economy_defs.h) take a file as it was read, so the game reads them from the file
// system and a caller that holds a file's text in memory (a fuzz target, a test) hands that in.

// One definition file: its name without the extension, its path, and its objects (null when the file
// could not be read or parsed, reported "Unable to load def %s").
struct def_file_t {
    std::string name;
    std::string path;
    std::shared_ptr<const def_pool_t> pool;

    // The file's first object named `object` (depth first); null when it has none or was not read.
    const def_obj_t* find(const char* object) const { return pool ? pool->find(object) : nullptr; }
};

// The files of one definition folder, in listing order.
using def_folder_t = std::vector<def_file_t>;

// Reads the definition file `path` of the file system, named `name`.
def_file_t read_definition_file(const std::string& path, const std::string& name);
// Reads the files of `folder` that list_definition_files lists with `extension` and `with_hidden`;
// each is read as "`folder`/NAME.def".
def_folder_t read_definition_folder(const char* folder, const char* extension, bool with_hidden);

// The five folders of a new game's economy: "/defs/cities", "/defs/cargos", "/defs/drivers",
// "/defs/traders" and "/defs/dealers" (its files "!"-named included, whatever their extension).
struct economy_def_files_t {
    def_folder_t cities, cargos, drivers, traders, dealers;
};
economy_def_files_t read_economy_def_files();
