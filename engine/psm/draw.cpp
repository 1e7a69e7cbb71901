#include <algorithm>

#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "engine/log.h"
#include "engine/matrix.h"
#include "engine/psm.h"
#include "engine/psm_record.h"
#include "draw_records.h"
#include "instance.h"

namespace {

// A part drawn without triangles, which the recorder leaves out of its frame (every other part is read
// back from the recorder's own record of it): kept with the number of parts the recorder held before it
// in that frame, so that the draw records keep the call order.
struct bare_part_t {
    psm_draw_record_t record;
    size_t models_before = 0;
};
std::vector<bare_part_t> bare_parts;
// Where the last clear left off: the recorder's first `models` parts of frame `frame` and every frame
// before are no longer shown (a frame below any recorded one hides nothing).
struct clear_mark_t {
    int frame = -1;
    size_t models = 0;
};
clear_mark_t cleared;
// What psm_draw_records last answered.
std::vector<psm_draw_record_t> answered;

// Records one part; `shader` null means the part's slot shader.
void record_part(psm_t& instance, int part, const void* shader, unsigned flags, unsigned colour, const void* lights)
{
    const size_t index = static_cast<size_t>(part);
    const psm_part_store_t& store = instance.model->part_store[index];
    gfx_model_part_t drawn;
    drawn.call.model = &instance;
    drawn.call.model_path = instance.model->drawn_path;
    drawn.call.part = part;
    drawn.call.part_name = store.drawn_name;
    drawn.call.shader = shader;
    drawn.call.flags = flags;
    drawn.call.colour = colour;
    drawn.call.lights = lights;
    drawn.shader_name = instance.shaders[index];
    if (!store.positions.empty()) {
        // A part on a bone lies where the bone is posed now; its normals turn with the bone. A part
        // without one is drawn from the model's own arrays, and a posed part from arrays kept for the next
        // part.
        static std::vector<vec3_t> posed;
        static std::vector<vec3_t> turned;
        const bool on_bone = store.bone >= 0 && instance.check_bone(store.bone, "psm_draw");
        const mat4_t bone_frame = on_bone ? instance.posed_bone(store.bone) : mat4_t::identity();
        drawn.positions = &store.positions[0].x;
        if (on_bone) {
            posed.resize(store.positions.size());
            for (size_t i = 0; i < posed.size(); ++i)
                posed[i] = mult_point_matrix(bone_frame, store.positions[i]);
            drawn.positions = &posed[0].x;
        }
        if (store.normals.size() == store.positions.size()) {
            drawn.normals = &store.normals[0].x;
            if (on_bone) {
                turned.resize(store.normals.size());
                for (size_t i = 0; i < turned.size(); ++i)
                    turned[i] = mult_normal_matrix_fast(bone_frame, store.normals[i]);
                drawn.normals = &turned[0].x;
            }
        }
        drawn.uvs = store.uvs.size() == store.positions.size() * 2 ? store.uvs.data() : nullptr;
        drawn.vertex_count = static_cast<int>(store.positions.size());
        drawn.indices = store.indices.data();
        drawn.index_count = static_cast<int>(store.indices.size());
        // A part off any bone is drawn from the model's own arrays, which do not change while it is loaded.
        if (!on_bone)
            drawn.arrays_owner = instance.shared_model;
        if (gfx_record_model(drawn))
            return;
    }
    const int frame = gfx_record_frames();
    std::erase_if(bare_parts, [frame](const bare_part_t& bare) { return bare.record.frame < frame - 1; });
    bare_part_t& bare = bare_parts.emplace_back();
    bare.models_before = gfx_record_current().models.size();
    psm_draw_record_t& record = bare.record;
    record.model = &instance;
    record.model_path = instance.model->drawn_path;
    record.part = part;
    record.part_name = store.drawn_name;
    record.shader_path = shader ? std::string_view() : instance.shaders[index];
    record.shader = shader;
    record.flags = flags;
    record.colour = colour;
    record.lights = lights;
    record.frame = frame;
    std::copy(gfx_world_matrix(), gfx_world_matrix() + 16, record.world);
}

// The draw record of a part the recorder holds, drawn in `frame`.
psm_draw_record_t draw_record(const gfx_recorded_model_t& model, const int frame)
{
    psm_draw_record_t record{};
    record.model = model.call.model;
    record.model_path = model.call.model_path;
    record.part = model.call.part;
    record.part_name = model.call.part_name;
    record.shader_path = model.call.shader ? std::string_view() : model.shader_path;
    record.shader = model.call.shader;
    record.flags = model.call.flags;
    record.colour = model.call.colour;
    record.lights = model.call.lights;
    record.frame = frame;
    std::copy(model.world, model.world + 16, record.world);
    return record;
}

// Appends the parts of one recorded frame after the clear's mark, with the bare parts among them.
void answer_frame(const gfx_frame_record_t& recorded, const int frame)
{
    if (frame < cleared.frame)
        return;
    const std::vector<gfx_recorded_model_t>& models = recorded.models;
    size_t bare = 0;
    for (size_t m = frame == cleared.frame ? cleared.models : 0; m <= models.size(); ++m) {
        for (; bare < bare_parts.size(); ++bare) {
            const bare_part_t& part = bare_parts[bare];
            if (part.record.frame > frame || (part.record.frame == frame && part.models_before > m))
                break;
            if (part.record.frame == frame)
                answered.push_back(part.record);
        }
        if (m < models.size() && models[m].call.model)
            answered.push_back(draw_record(models[m], frame));
    }
}

const void* lights_of(psm_t& instance)
{
    return instance.light_callback ? instance.light_callback(&instance, instance.light_object) : nullptr;
}

}  // namespace

const std::vector<psm_draw_record_t>& psm_draw_records()
{
    answered.clear();
    const int frame = gfx_record_frames();
    answer_frame(gfx_record_last(), frame - 1);
    answer_frame(gfx_record_current(), frame);
    return answered;
}

void psm_clear_draw_records()
{
    bare_parts.clear();
    cleared = {gfx_record_frames(), gfx_record_current().models.size()};
}

void psm_forget_draw_records()
{
    bare_parts.clear();
    cleared = {};
    answered.clear();
}

ENGINE_API void psm_set_light_callback(psm_t* model, psm_light_callback_t callback, void* object)
{
    psm_t* const instance = psm_instance_lookup(model, "psm_set_light_callback");
    if (!instance)
        return;
    instance->light_callback = callback;
    instance->light_object = object;
}

ENGINE_API void psm_draw(psm_t* model, unsigned flags, unsigned colour)
{
    psm_t* const instance = psm_instance_lookup(model, "psm_draw");
    if (!instance)
        return;
    const void* const lights = lights_of(*instance);
    for (int part = 0; part < instance->model->part_count; ++part)
        if (instance->visible[static_cast<size_t>(part)])
            record_part(*instance, part, nullptr, flags, colour, lights);
}

ENGINE_API void psm_draw_part(psm_t* model, int part, const void* shader, unsigned flags, unsigned colour)
{
    psm_t* const instance = psm_instance_lookup(model, "psm_draw_part");
    if (instance && instance->check_part(part, "psm_draw_part"))
        record_part(*instance, part, shader, flags, colour, lights_of(*instance));
}
