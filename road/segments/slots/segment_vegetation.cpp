/*
 * Scatters one side's plants along a terrain strip as the build walks its rows. set_up picks the
 * side's look and the usable columns. scatter_row is then called row by row and places a plant
 * about every spacing along the row, at a random column and a random point across that cell. The
 * distance left over is carried into the next row. Every draw comes from the slot's randomizer in
 * a fixed order, so the same seed gives the same plants.
 */
#include "road/segments/slots/segment_vegetation.h"

#include <algorithm>
#include <cmath>

#include "road/network/map_edge.h"
#include "road/segments/server/seg_server.h"
#include "road/segments/slots/segment.h"

void segment_vegetation_t::set_up(const seg_server_t& server, const map_edge_t& edge, const int side,
                                  const int32_t width)
{
    // Cleared first, so an early return leaves the side scattering nothing and starting again at
    // distance 0.
    look_ = nullptr;
    distance_ = 0.0f;
    const int32_t index = edge.sides[side].vegetation;
    if (index < 0 || static_cast<size_t>(index) >= server.defs().veg_looks.size())
        return;
    const veg_look_t& look = server.defs().veg_looks[static_cast<size_t>(index)];
    // Columns of the look that fall on the strip: width 6, first column 2 and 5 columns give
    // min(5, 4) = 4.
    columns_ = std::min(look.column_count, std::max(0, width - look.first_column));
    if (columns_ <= 0 || look.first_column < 0 || !(look.spacing > 0.0f))
        return;
    look_ = &look;
    jitter_ = look.spacing * 0.25f;
}

void segment_vegetation_t::scatter_row(segment_t& slot, seg_server_t& server, const vec3_t* grid, const vec3_t* normals,
                                       const int32_t stride, const int32_t row, const float row_length,
                                       uint32_t& rotation)
{
    if (!look_ || !grid || !normals || !(row_length > 0.0f))
        return;
    randomizer_t& random = slot.randomizer;
    while (distance_ < row_length) {
        // Stops at the slot's instance limit and leaves distance_ as it stands.
        if (slot.instance_count() >= segment_max_instances)
            return;
        // The model, column and point are drawn on every pass, even for a negative model, so the
        // random sequence does not depend on which models are set.
        const int32_t model = look_->models[std::lround(random.rand() * 3.0f)];
        const int32_t column = look_->first_column + static_cast<int32_t>(std::lround(random.rand() * (columns_ - 1)));
        const float q = distance_ / row_length;
        const auto at = [&](const int32_t r, const int32_t c) {
            return static_cast<size_t>(r) * static_cast<size_t>(stride) + static_cast<size_t>(c);
        };
        // The cell's near and far column lines are each interpolated between rows `row` and `row +
        // 1` by q, and a random point is taken between them.
        const vec3_t near = grid[at(row, column)] + (grid[at(row + 1, column)] - grid[at(row, column)]) * q;
        const vec3_t far = grid[at(row, column + 1)] + (grid[at(row + 1, column + 1)] - grid[at(row, column + 1)]) * q;
        const vec3_t point = near + (far - near) * random.rand();
        // The rotation advances for every drawn plant, placed or not.
        rotation = (rotation + 1) % seg_rotation_count;
        if (model >= 0) {
            model_instance_node_t* const plant = server.instances().add_model_instance(
                model, point, normals[at(row, column)], static_cast<int32_t>(rotation));
            // An instance the slot does not keep is removed from the server again.
            if (plant && !slot.keep_instance(plant))
                server.instances().remove_model_instance(plant);
        }
        // The next plant is spacing ± jitter_ ahead: with spacing 800 and rand() giving 0 to 1,
        // the step lies between 600 and 1000.
        distance_ += look_->spacing + (1.0f - 2.0f * random.rand()) * jitter_;
    }
    // Carries the overshoot into the next row: a plant due at 1200 in a 1000-long row stands 200
    // into the next one.
    distance_ -= row_length;
}
