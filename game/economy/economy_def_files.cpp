/*
 * Loads definition files into memory for the economy's record readers. Each file's pool is loaded
 * once; a failed load is reported and its pool left null. Each folder's listed names are read back
 * in listing order, and the five folders come back as one bundle.
 */
#include "game/economy/economy_def_files.h"

#include "common/engine_api.h"
#include "game/economy/economy_defs.h"

def_file_t read_definition_file(const std::string& path, const std::string& name)
{
    def_file_t file{name, path, def_pool_t::load(path.c_str())};
    if (!file.pool)
        api::error("Unable to load def %s", path.c_str());
    return file;
}

def_folder_t read_definition_folder(const char* folder, const char* extension, const bool with_hidden)
{
    def_folder_t files;
    // Listed names have lost their extension, so each is read back as NAME.def whatever extension
    // it was listed with.
    for (const std::string& name : list_definition_files(folder, extension, with_hidden))
        files.push_back(read_definition_file(std::string(folder) + "/" + name + ".def", name));
    return files;
}

economy_def_files_t read_economy_def_files()
{
    return {
        read_definition_folder("/defs/cities", ".def", false), read_definition_folder("/defs/cargos", ".def", false),
        read_definition_folder("/defs/drivers", ".def", false), read_definition_folder("/defs/traders", ".def", false),
        read_definition_folder("/defs/dealers", nullptr, true)};
}
