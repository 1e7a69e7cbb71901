/*
 * Draws the painter's batches with four shader programs, one for each mix of the blended and
 * textured flags, built together on the first draw and sharing one vertex array and one streaming
 * buffer. Each gl_draw uploads the batch's vertices, sets uniforms and fixed-function state from
 * the batch state, and draws. Viewports and scissors are turned into the bound target's rows when
 * gl_draw_rows_from_top has given a height. After gl_draw_forget_context, the next draw builds
 * everything again in the current context.
 */
#include "gl_draw.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "engine/log.h"

namespace {

// There is no #version line: make_program puts it first, because GLSL allows nothing before it,
// and the fragment shader's defines go between it and the source.
const char* vertex_source = R"(
uniform mat4 transform;
uniform int lit;
uniform vec3 ambient;
uniform vec3 diffuse;
uniform vec3 light_direction;
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(location = 3) in vec3 normal;
out vec2 v_uv;
out vec4 v_colour;
void main()
{
    gl_Position = transform * vec4(position, 1.0);
    v_uv = uv;
    v_colour = colour;
    // The one directional light is worked out at the corners and spread across a triangle: the same
    // as at each pixel wherever the light falls on all of a triangle's corners or on none.
    if (lit != 0) {
        // Normals are not made unit: a road's shading scales its normals on purpose.
        float facing = max(dot(normal, light_direction), 0.0);
        v_colour.rgb *= ambient + diffuse * facing;
    }
}
)";

// TEXTURED and BLENDED are defined by make_program from the program kind. Without TEXTURED, the
// sampler is never read.
const char* fragment_source = R"(
uniform sampler2D picture;
in vec2 v_uv;
in vec4 v_colour;
out vec4 colour;
void main()
{
#ifdef TEXTURED
    colour = texture(picture, v_uv) * v_colour;
#else
    colour = v_colour;
#endif
#ifdef BLENDED
    // Where the picture is clear nothing is drawn, so the clear corners of a sprite (a snow flake, a
    // flare) hide nothing drawn behind them later.
    if (colour.a < 0.004)
        discard;
#endif
}
)";

// The kinds of program a batch may need, by what its fragments do: flags, each leaving work out of
// the fragment shader when clear.
enum program_kind_t { program_blended = 1, program_textured = 2, program_kinds = 4 };

// A program and where its uniforms are.
struct program_t {
    // Locations stay -1 for uniforms the compiler drops, and GL ignores glUniform calls at
    // location -1.
    GLuint program = 0;
    GLint transform = -1;
    GLint lit = -1;
    GLint ambient = -1;
    GLint diffuse = -1;
    GLint light_direction = -1;
};

// The programs and the buffers they share, made on the first draw.
struct programs_t {
    // This is set before building, so a failed build is neither retried nor reported again on
    // later draws.
    bool tried = false;
    // The index is the kind's flags: 0 is opaque and untextured, 1 blended, 2 textured, and 3
    // both.
    program_t kinds[program_kinds];
    GLuint array = 0;
    GLuint buffer = 0;
};

programs_t made;

// The bound target's height while its rows are kept top row first (0 while they run from the bottom, as
// OpenGL's own): rectangles given from the bottom are turned to it.
int rows_from_top_height = 0;

// A rectangle (left, bottom, width, height) in the bound target's own rows.
void to_target_rows(const int* rectangle, int* out)
{
    out[0] = rectangle[0];
    // With rows kept top first in a 600-row target, a rectangle at bottom 10 with height 100
    // starts at row 600 - 10 - 100 = 490.
    out[1] = rows_from_top_height ? rows_from_top_height - rectangle[1] - rectangle[3] : rectangle[1];
    out[2] = rectangle[2];
    out[3] = rectangle[3];
}

GLuint compile(GLenum kind, const std::initializer_list<const char*> sources)
{
    // A failed compile is logged with the driver's message, but the shader is still returned. The
    // link in make_program then fails and returns no program.
    const GLuint shader = glCreateShader(kind);
    // A null lengths array means each piece is nul-terminated. The pieces are joined in list
    // order.
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.begin(), nullptr);
    glCompileShader(shader);
    GLint good = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &good);
    if (!good) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error("gfx: the painter's shader does not compile: %s", log);
    }
    return shader;
}

// The program of one kind, its fragment shader told what the kind leaves out; no program when it
// does not build (reported).
program_t make_program(const program_kind_t kind)
{
    const char* const version = "#version 330 core\n";
    const char* const blended = (kind & program_blended) != 0 ? "#define BLENDED\n" : "";
    const char* const textured = (kind & program_textured) != 0 ? "#define TEXTURED\n" : "";
    const GLuint vertex = compile(GL_VERTEX_SHADER, {version, vertex_source});
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, {version, blended, textured, fragment_source});
    program_t out;
    out.program = glCreateProgram();
    glAttachShader(out.program, vertex);
    glAttachShader(out.program, fragment);
    glLinkProgram(out.program);
    // Shaders attached to a program are only flagged here. GL frees them with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint good = 0;
    glGetProgramiv(out.program, GL_LINK_STATUS, &good);
    if (!good) {
        error("gfx: the painter's program does not link");
        glDeleteProgram(out.program);
        // A program of 0 marks the kind as unusable; gl_draw then returns false.
        return program_t{};
    }
    out.transform = glGetUniformLocation(out.program, "transform");
    out.lit = glGetUniformLocation(out.program, "lit");
    out.ambient = glGetUniformLocation(out.program, "ambient");
    out.diffuse = glGetUniformLocation(out.program, "diffuse");
    out.light_direction = glGetUniformLocation(out.program, "light_direction");
    return out;
}

// Every kind of program and the buffers; without one kind no program is kept, so nothing draws.
void make_programs()
{
    made.tried = true;
    // Kinds are built from 0 to 3. A failure deletes every kind made so far, and glDeleteProgram
    // ignores the zeros still left.
    for (int kind = 0; kind < program_kinds; ++kind) {
        made.kinds[kind] = make_program(static_cast<program_kind_t>(kind));
        if (!made.kinds[kind].program) {
            for (program_t& program : made.kinds) {
                glDeleteProgram(program.program);
                program = program_t{};
            }
            return;
        }
    }
    // The vertex array records each attribute's buffer and offset once. Locations 0 to 3 match the
    // layout qualifiers in vertex_source.
    glGenVertexArrays(1, &made.array);
    glGenBuffers(1, &made.buffer);
    glBindVertexArray(made.array);
    glBindBuffer(GL_ARRAY_BUFFER, made.buffer);
    const GLsizei stride = sizeof(gl_vertex_t);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl_vertex_t, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl_vertex_t, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl_vertex_t, colour)));
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl_vertex_t, normal)));
    for (GLuint i = 0; i < 4; ++i)
        glEnableVertexAttribArray(i);
}

}  // namespace

// Resetting tried to false makes the next gl_draw build the programs again.
void gl_draw_forget_context() { made = programs_t{}; }

void gl_draw_rows_from_top(const int height) { rows_from_top_height = height; }

// Arrays are compared bit by bit, so 0.0 and -0.0 tell two states apart. texture_size, magnified
// and depth_planes are not compared.
bool gl_same_state(const gl_batch_state_t& a, const gl_batch_state_t& b)
{
    // The picture and the flags first: they tell most states apart without comparing the matrices.
    return a.texture == b.texture && a.lines == b.lines && a.depth_test == b.depth_test &&
           a.depth_write == b.depth_write && a.lit == b.lit && a.blended == b.blended && a.additive == b.additive &&
           a.at_far_end == b.at_far_end && std::memcmp(a.transform, b.transform, sizeof a.transform) == 0 &&
           std::memcmp(a.ambient, b.ambient, sizeof a.ambient) == 0 &&
           std::memcmp(a.diffuse, b.diffuse, sizeof a.diffuse) == 0 &&
           std::memcmp(a.light_direction, b.light_direction, sizeof a.light_direction) == 0 &&
           std::memcmp(a.viewport, b.viewport, sizeof a.viewport) == 0 &&
           std::memcmp(a.scissor, b.scissor, sizeof a.scissor) == 0;
}

bool gl_draw(const gl_batch_state_t& state, const std::vector<gl_vertex_t>& vertices)
{
    if (!made.tried)
        make_programs();
    const program_t& program =
        made.kinds[(state.blended ? program_blended : 0) | (state.texture ? program_textured : 0)];
    if (!program.program)
        return false;
    // The program check comes first, so even an empty batch reports a missing program.
    if (vertices.empty())
        return true;
    glUseProgram(program.program);
    glBindVertexArray(made.array);
    glBindBuffer(GL_ARRAY_BUFFER, made.buffer);
    // The buffer is specified again on each draw, sized to this batch.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(gl_vertex_t)), vertices.data(),
                 GL_STREAM_DRAW);
    // GL_TRUE transposes the matrix, because the engine stores its matrices row by row.
    glUniformMatrix4fv(program.transform, 1, GL_TRUE, state.transform);
    // The light uniforms are set even when lit is 0; the shader then ignores them.
    glUniform1i(program.lit, state.lit);
    glUniform3fv(program.ambient, 1, state.ambient);
    glUniform3fv(program.diffuse, 1, state.diffuse);
    glUniform3fv(program.light_direction, 1, state.light_direction);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.texture);
    // Where every pixel shows a texel or less the blend of levels would take the full-size one alone:
    // left out, the renderer no longer works out each pixel's level.
    if (state.texture)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, state.magnified ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    int viewport[4];
    int scissor[4];
    to_target_rows(state.viewport, viewport);
    to_target_rows(state.scissor, scissor);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Scissoring is always on. A batch whose scissor is left at its zero default therefore draws
    // nothing.
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (state.blended) {
        glEnable(GL_BLEND);
        if (state.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (state.depth_test) {
        glEnable(GL_DEPTH_TEST);
        // LEQUAL lets a surface drawn again at the same depth pass.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(state.depth_write ? GL_TRUE : GL_FALSE);
        // A range of 1 to 1 puts every fragment at depth 1.0. Against a clear value of 1.0, LEQUAL
        // then passes only where nothing nearer was written.
        glDepthRange(state.at_far_end ? 1.0 : 0.0, 1.0);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The vertex count is passed as given. With GL_TRIANGLES, leftover vertices beyond a multiple
    // of three draw nothing.
    glDrawArrays(state.lines ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    return true;
}

void gl_clear_depth(const int* rectangle)
{
    int scissor[4];
    to_target_rows(rectangle, scissor);
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    // glClear writes depth only while the depth mask is on, and a batch may have turned it off.
    // Scissoring stays enabled afterwards.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void gl_clear(bool colour, bool depth, const float* rgba)
{
    // With scissoring off, the whole target is cleared, whatever the last batch's scissor was.
    glDisable(GL_SCISSOR_TEST);
    // Alpha is always cleared to 1, whatever rgba[3] holds.
    glClearColor(rgba[0], rgba[1], rgba[2], 1.0f);
    // The depth mask is turned on for the same reason as in gl_clear_depth.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear((colour ? GL_COLOR_BUFFER_BIT : 0u) | (depth ? GL_DEPTH_BUFFER_BIT : 0u));
}
