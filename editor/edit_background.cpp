/*
 * Draws the editor's background map as a flat textured grid sized and placed by console variables,
 * and steps through the reports in bugs.txt one per call, moving the top camera to each report's
 * position and showing its text. load_background_map must fill the arrays before draw_background
 * submits them.
 */
#include <cstring>

#include "engine/arg.h"
#include "engine/gfx_render.h"
#include "engine/text.h"
#include "engine/vfs.h"
#include "common/cvar_value.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera.h"

namespace {

// The whole value of console variable `name`, or `fallback` when it is not registered.
int cvar_int(const char* name, const char* fallback)
{
    const char* value = api::cvar_get ? cvar_string_value(api::cvar_get(name)) : nullptr;
    return v_atoi(value ? value : fallback);
}

// Longest line of "bugs.txt" read.
constexpr int bug_line_bytes = 1024;

// Reads one line of `file` (at most bug_line_bytes - 1 characters) into `line`; false when the file
// ends before a newline.
bool read_line(const int file, char (&line)[bug_line_bytes])
{
    int length = 0;
    char c = 0;
    while (api::vfs_read(file, &c, 1) == 1) {
        if (c == '\n') {
            line[length] = '\0';
            return true;
        }
        if (length < bug_line_bytes - 1)
            line[length++] = c;
    }
    return false;
}

}  // namespace

void edit_drawing_t::load_background_map()
{
    if (!background_shader_)
        background_shader_ = api::gfx_shader_precache("/shaders/editor/bcgmap.shd");
    // Sizes and offsets are read on each load, so changed console variables take effect at the
    // next call.
    const float size_x = static_cast<float>(cvar_int("g_bsizex", "2800000"));
    const float size_y = static_cast<float>(cvar_int("g_bsizey", "2800000"));
    const float off_x = static_cast<float>(cvar_int("g_boffx", "0"));
    const float off_y = static_cast<float>(cvar_int("g_boffy", "0"));
    for (int r = 0; r < background_grid; ++r)
        for (int c = 0; c < background_grid; ++c) {
            const int v = r * background_grid + c;
            // Vertices step by an eighth of the size, starting at the offset minus half the size:
            // with 2800000 and offset 0, column 0 sits at -1400000 and column 8 at 1400000, while
            // texcoords run from 0 to 1.
            background_positions_[v * 3 + 0] = size_x * 0.125f * static_cast<float>(c) + (off_x - size_x * 0.5f);
            background_positions_[v * 3 + 1] = 0.0f;
            background_positions_[v * 3 + 2] = size_y * 0.125f * static_cast<float>(r) + (off_y - size_y * 0.5f);
            background_texcoords_[v * 2 + 0] = static_cast<float>(c) * 0.125f;
            background_texcoords_[v * 2 + 1] = static_cast<float>(r) * 0.125f;
        }
    int index = 0;
    for (int r = 0; r < background_grid - 1; ++r)
        for (int c = 0; c < background_grid - 1; ++c) {
            const auto a = static_cast<uint16_t>(r * background_grid + c);
            // Offsets 9 and 10 reach the next row, which fits rows of 9 vertices; each quad gives
            // two triangles, and 8 by 8 quads of 6 indices give the 384 drawn.
            for (const int offset : {9, 10, 0, 0, 10, 1})
                background_indices_[index++] = static_cast<uint16_t>(a + offset);
        }
}

void edit_drawing_t::draw_background()
{
    if (!background_visible_)
        return;
    gfx_data_t data;
    data.flags = 41 | gfx_data_world;
    data.primitive = gfx_triangle_list;
    data.shader = background_shader_;
    data.vertex_count = background_grid * background_grid;
    data.index_count = 384;
    data.positions = background_positions_;
    data.texcoords = background_texcoords_;
    data.indices = background_indices_;
    api::gfx_cache_data(&data);
}

void edit_drawing_t::read_bug_list()
{
    const int file = api::vfs_open("bugs.txt", 0, 0x1B6);
    if (file < 0)
        return;
    char line[bug_line_bytes];
    bool found = false;
    // bugs_shown_ + 1 lines are read and the last one is kept: with 2 shown, the third line is
    // used.
    for (int skip = 0; skip <= bugs_shown_; ++skip)
        if (!read_line(file, line)) {
            found = false;
            break;
        } else {
            found = true;
        }
    if (!found) {
        // The reports ran out: start again with the first.
        bugs_shown_ = 0;
        api::vfs_seek(file, 0, 0);
        found = read_line(file, line);
    }
    api::vfs_close(file);
    if (!found)
        return;
    arg_t fields;
    // A line needs exactly five fields: field 0 is the help text and fields 2 to 4 are the camera
    // position; field 1 is not read.
    if (fields.separate(line, ";") == 5) {
        editor_camera_e* const top = dynamic_cast<editor_camera_e*>(ctrl_.top_camera());
        // The camera moves only when the top camera is an editor camera.
        if (top)
            top->set_position(vec3_t(static_cast<float>(v_atoi(fields[2])), static_cast<float>(v_atoi(fields[3])),
                                     static_cast<float>(v_atoi(fields[4]))));
        ctrl_.quick_help(fields[0]);
    }
    // The count advances even for a malformed line, so that line is passed over next time.
    ++bugs_shown_;
}
