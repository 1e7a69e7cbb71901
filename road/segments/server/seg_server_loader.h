#pragma once
#include <cstddef>
#include <cstdint>

#include "road/segments/server/prefab.h"
#include "road/segments/server/road_def.h"
#include "road/segments/server/seg_server_def_file.h"
#include "road/segments/server/seg_server_defs.h"

class def_obj_t;
class seg_block_plan_t;
class seg_placements_t;
class seg_server_t;

// Fills a segment server's definitions: the reader of road_segs.def and of each file beside it, their
// counting passes and the load that sizes the server's block and runs them. Made only while a server
// loads, or while a test or the definition fuzz target stands one up from files in memory; everyone
// else reads the definitions through the server's const defs().
class seg_loader_t {
public:
    explicit seg_loader_t(seg_server_t& server);

    // Checks road_segs.def's object (null: it cannot be read) and its counts, sizes the tables, takes
    // the block and reads every table. Answers the memory the server holds; 0 (reported), every table
    // empty, when road_segs.def or its counts cannot be used or memory runs out.
    int load(const def_obj_t* road_segs, const seg_def_files_t& files);
    // Fills only the tables the file `file` of kind `kind` fills, counted and read as a load does, on a
    // server that is not loaded (a file held in memory, read on its own); unload gives them back.
    void read_file(seg_def_kind kind, const seg_def_file_t& file);
    // Reads the cities and the traders again into a loaded server, `stand_in` read in place of the
    // folder's file at its path (null: none).
    void reread_places(const seg_def_file_t* stand_in);

    // Reads a road definition from its "road%d" text (model path; lanes): imports the model's render
    // pieces and collision piece. Answers the bytes the definition holds, 0 (reported) when its model
    // cannot be used, leaving the name and lanes only.
    size_t read_road_def(road_def_t& def, const char* text);
    // Fills the profiles table from "profile_name%d" and "profile_height%d" of road_segs.def.
    void read_profiles(const def_obj_t& road_segs);
    // Reads the prefab model file at `path` and the definition beside it into `prefab`. Answers the
    // bytes the prefab holds; 0 (reported) when the file cannot be opened or is refused, the name then
    // kept only when the file was opened.
    size_t read_prefab_model(prefab_t& prefab, const char* path);
    // Reads prefabs.def: with `counting` only sizes the tables; otherwise the fork, cross and prefab
    // models, looks, shaders (fallback at -1), traffic-light models and lamp state shaders. Answers the
    // bytes of the prefabs.
    size_t read_prefabs(const seg_def_file_t& file, bool counting);
    // The scenery readers: with `counting` they only size their tables from the file's counts.
    // cityblocks.def: building models (with their widths), shader pairs, looks and street lamps.
    void read_cityblocks(const seg_def_file_t& file, bool counting);
    // freeitems.def: free-item models (animated, sounding, with collision and dry boxes), shader
    // pairs and looks.
    void read_freeitems(const seg_def_file_t& file, bool counting);
    // signs.def: sign models, sign boards and sign texts; answers the bytes of their records.
    size_t read_signs(const seg_def_file_t& file, bool counting);

private:
    // Whether road_segs.def's object (null: none) and its counts can be used; when not (reported) every
    // table stays empty.
    bool accept_road_segs(const def_obj_t* road_segs);
    // Sizes the tables, takes the block and reads every table; answers the memory the server holds.
    int load_tables(const def_obj_t& road_segs, const seg_def_files_t& files);
    // Reads and checks the table counts of road_segs.def; false (reported) when one is unusable.
    bool read_counts(const def_obj_t& road_segs);
    // The counting pass: every reader sizes its tables from its file, in a fixed order, each followed by
    // one step of the loading screen.
    void count_tables(const seg_def_files_t& files);
    // The counting (`counting`) or the reading pass of the reader of `kind` over `file` (misc.def has
    // no counting pass; brushes.def's reading pass fills the cells of brushes named and sized already).
    void read_counted(seg_def_kind kind, const seg_def_file_t& file, bool counting);
    // Reserves every table and the fixed part in `plan`, keeping their offsets.
    void plan_tables(seg_block_plan_t& plan);
    // Points every table at its offset in the allocated block.
    void point_tables();
    // Builds the 64 rotations from the fixed seed.
    void build_rotations();
    // Takes the four lane-arrow shaders and readies their packets.
    void set_up_arrow_packets();
    // Takes the road, sidewalk, terrain, transition and blend shaders named in road_segs.def, sets
    // the fallback entries and builds the transition and blend tables.
    void load_shaders(const def_obj_t& road_segs);
    // Reads every city-road and road definition named in road_segs.def; answers their bytes.
    size_t read_road_defs(const def_obj_t& road_segs);
    // Reads a city-road definition from its "city_road%d" text as read_road_def reads a road's:
    // pieces "road0", "road1" and "coll".
    size_t read_city_road_def(city_road_def_t& def, const char* text);
    // Loads the vegetation models and fills the looks from road_segs.def; a look naming more than four
    // models is reported and scatters nothing.
    void read_vegetation(const def_obj_t& road_segs);
    // Reads road_props.def, or with `counting` only sizes its table; answers its "road_count".
    int32_t read_road_props(const seg_def_file_t& file, bool counting);
    // Reads railings.def and aux_models.def with their shader arrays; answer the bytes their pieces hold.
    // With `counting` they only size their tables (and answer 0).
    size_t read_railings(const seg_def_file_t& file, bool counting);
    size_t read_aux_models(const seg_def_file_t& file, bool counting);
    // Reads the prefab definition beside the model file `path` (its extension replaced by "def"),
    // object named after the file: lanes, node slots, signs, stations and no-weather boxes.
    void read_prefab_def(prefab_t& prefab, const char* path);
    // skies.def: the sky shaders.
    void read_skies(const seg_def_file_t& file, bool counting);
    // brushes.def: mode 0 counts the brushes, 1 reads their names and sizes and gives them their
    // cells, 2 reads the cells from each brush file (a missing file is reported; the brush stays empty).
    void read_brushes(const seg_def_file_t& file, int mode);
    // misc.def: the direction boards' arrow and background shaders and the headquarters models.
    void read_misc(const seg_def_file_t& file);
    // The board windows of the two stacks (made whether misc.def could be read or not).
    void make_board_windows();
    // Counts the city files under "/defs/cities" (`counting`), or fills the city table sized by the
    // count from them, in directory order, and the place names with the cities' names. Answers the
    // number of cities.
    int32_t read_cities(bool counting, const seg_def_file_t* stand_in = nullptr);
    // Counts the trader files under "/defs/traders" (names beginning with "!" are not traders), or
    // fills the trader table, each trader at its "id". Answers the number of trader files.
    int32_t read_traders(bool counting, const seg_def_file_t* stand_in = nullptr);

    seg_server_t& server_;
    // The server's definitions and placed instances (for the board windows) the readers fill.
    seg_defs_t& defs_;
    seg_placements_t& placements_;
};
