#pragma once
#include <vector>

// Drawing batches of triangles or lines: a vertex's colour times its picture's texel, optionally lit
// by one directional light, blended over what is there by its alpha (a batch known to be opaque is
// written as it is, and its depth tested before its colour is worked out).

// One vertex as the painter hands it over.
struct gl_vertex_t {
    float position[3];
    float uv[2];
    float colour[4];  // red, green, blue, alpha, 0 to 1
    float normal[3];  // world space; read only by lit batches
};

// What a batch shares. Matrices use the engine's convention (column vectors, stored row by row).
struct gl_batch_state_t {
    float transform[16];           // vertex position to clip space
    unsigned texture = 0;          // 0 draws the vertices' colours alone
    int texture_size[2] = {1, 1};  // the picture's texels across and down
    int magnified = 0;             // 1 when no pixel shows more than one texel: sampled from the full-size level alone
    int lines = 0;                 // 1 lines, 0 triangles
    int depth_test = 0;            // 1 tests depth
    int depth_write = 1;           // with depth_test: 1 also writes it
    int lit = 0;                   // 1 applies the light below
    int blended = 1;               // 1 blends by alpha; 0 for a batch whose every texel and vertex is opaque
    int additive = 0;              // with blended: 1 adds the colour times its alpha to what is there (a glow)
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    float light_direction[3] = {0, 1, 0};  // towards the light, unit
    int viewport[4] = {0, 0, 0, 0};        // left, bottom, width, height in target pixels
    int scissor[4] = {0, 0, 0, 0};
    float depth_planes[2] = {0, 0};  // with depth_test: the near and far planes its depth spans
    int at_far_end = 0;              // 1 puts every fragment at the far end of the depth range: with
                                     // depth_test it is drawn only where no depth was written
};

// True when the two states draw alike (a batch can go on).
bool gl_same_state(const gl_batch_state_t& a, const gl_batch_state_t& b);

// Draws the vertices (three a triangle or two a line) with the state; false when the program cannot
// be built (reported once).
bool gl_draw(const gl_batch_state_t& state, const std::vector<gl_vertex_t>& vertices);

// Fills the bound target with a colour and clears its depth (each by flag).
void gl_clear(bool colour, bool depth, const float* rgba);

// Clears the depth inside the scissor rectangle (left, bottom, width, height in target pixels).
void gl_clear_depth(const int* scissor);

// Tells the rectangles' reckoning that the bound target of `height` rows keeps its top row first (0:
// OpenGL's own order, bottom row first). Viewports and scissors are still given from the bottom.
void gl_draw_rows_from_top(int height);

// Drops the programs and buffers without deleting them: they belonged to a context that is gone (a
// window closed before another was opened). The next draw makes them in the current context.
void gl_draw_forget_context();
