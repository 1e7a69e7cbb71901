#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/evalue.h"
#include "physics/tri_query.h"
#include "world/decal_clip.h"
#include "world/decal_generic.h"

struct c_item_t;
struct gfx_shader_t;

// One placed wrap decal: the geometry it lies on (one decal use of it held), its points relative to
// the geometry's position as triangle fans joined into one indexed list, and its bounding sphere.
struct wrap_instance_t {
    cd_geo_t* geometry = nullptr;
    vec3_t origin;
    float radius = 0.0f;
    bool keep = false;
    std::vector<vec3_t> positions;
    std::vector<float> texcoords;
    std::vector<uint32_t> colours;
    std::vector<uint16_t> indices;
};

// A batch's points and triangles. The frame records that draw them read them in place and hold them,
// so they never change while a record holds them: a batch about to change takes points of its own.
struct wrap_batch_points_t {
    std::vector<vec3_t> positions;
    std::vector<float> texcoords;
    std::vector<uint32_t> colours;
    std::vector<uint16_t> indices;
};

// Consecutive instances on one geometry drawn as one packet: their points joined in order (each
// instance's indices moved past the points before it) and the box around them. A batch an instance left
// is made again from the instances it still holds before it is drawn.
struct wrap_batch_t {
    cd_geo_t* geometry = nullptr;
    int32_t instance_count = 0;
    bool stale = false;
    vec3_t low;
    vec3_t high;
    // Given when the batch is first filled (decals_wrap_e::clear_points).
    std::shared_ptr<wrap_batch_points_t> points;
};

// Decals cut out of the triangles of the geometry they are shot at, so they follow its shape;
// registered as "decals.wrap".
class decals_wrap_e : public decal_generic_e {
public:
    // Most points one instance can hold: its indices are 16-bit.
    static constexpr int32_t max_point_count = 65536;

    decals_wrap_e() = default;
    ~decals_wrap_e() override;

    const evalue_def_t* get_evalue_root() const override;
    const char* get_default_name() const override { return "decals.wrap"; }
    // Phase 0 sizes the instance blocks and precaches the shader.
    int init(int phase) override;
    // The last phase gives back the shader and every instance's geometry.
    int destroy(int phase) override;
    void draw() override;

    bool place(const decal_hit_t& hit, const decal_params_t* params, bool keep) override;
    bool remove_oldest(int count) override;
    void clear() override;

    // Recomputes the bytes one instance block takes from "max_points".
    void update_block_size();
    // A new empty instance at the end of the list.
    wrap_instance_t& new_instance();

    const std::deque<wrap_instance_t>& instances() const { return instances_; }
    const std::deque<wrap_batch_t>& batches() const { return batches_; }
    int points_in_use() const { return points_in_use_; }
    int block_size() const { return block_size_; }

    // Properties.
    char shader[64] = "";
    evalue_array_t color{};
    float x_scale = 1.0f;
    float y_scale = 1.0f;
    float alpha = 1.0f;
    float angle = 0.0f;
    int32_t max_points = 72;
    int32_t wrap_type = 1;

protected:
    // Half width, half height and half depth of a placement.
    struct half_sizes_t {
        float width;
        float height;
        float depth;
    };
    // The half sizes for `params`; with `depth_from_size` the depth is always the larger half size.
    half_sizes_t half_sizes(const decal_params_t* params, bool depth_from_size) const;
    // Appends a clipped polygon (fan) to `instance` with texture coordinates; false when it does not fit.
    bool append_polygon(wrap_instance_t& instance, const std::vector<decal_corner_t>& polygon, const half_sizes_t& half,
                        const decal_params_t* params);
    // Finishes an instance: empty ones are dropped (false); others take the geometry and the keep flag.
    bool finish_instance(cd_geo_t* geometry, bool keep);
    // Draws every visible instance, the view's depth offset raised by `depth_raise`; `world_position`
    // puts the packet at the sphere's centre instead of translating to the geometry.
    void draw_instances(float depth_raise, bool world_position);
    // The packed colour (red in byte 0) of every point.
    uint32_t packed_colour() const;

    // The query over the hit geometry's triangles and the polygons cut from them, kept from one placement
    // to the next: a shadow is placed every frame, and their room is then found again, not allocated.
    cd_tri_query_t query_;
    std::vector<decal_corner_t> polygon_;
    std::vector<decal_corner_t> clip_work_;

private:
    // Drops an instance's points and its geometry use.
    void release_instance(wrap_instance_t& instance);
    // The batches follow the instances: a finished instance joins the last batch (or starts one), the
    // first instance leaving takes its place in the first batch with it.
    void batch_instance(const wrap_instance_t& instance);
    void unbatch_first_instance();
    // Makes the batches instances left again from the instances they still hold.
    void rebuild_stale_batches();
    // The batch's points, to change: its own when no frame record holds them, else other room.
    wrap_batch_points_t& changeable_points(wrap_batch_t& batch);
    // Empties a batch's points and triangles.
    void clear_points(wrap_batch_t& batch);
    // Adds `instance`'s points and triangles at the end of `batch`.
    void append_to_batch(wrap_batch_t& batch, const wrap_instance_t& instance);

    std::deque<wrap_instance_t> instances_;
    std::deque<wrap_batch_t> batches_;
    // The room of the instances and batches emptied last, for the next ones: every shadow of a frame
    // goes once the frame is drawn, and the next frame's take their room instead of allocating it.
    std::vector<wrap_instance_t> spare_instances_;
    std::vector<wrap_batch_t> spare_batches_;
    // Batch points the frame records held when their batch changed, for other batches once let go.
    std::vector<std::shared_ptr<wrap_batch_points_t>> spare_points_;
    int points_in_use_ = 0;
    int block_size_ = 0;
    c_item_t* shader_item_ = nullptr;
    const gfx_shader_t* shader_handle_ = nullptr;
};
