/*
 * Assembles one vehicle from its make's accessory definitions, then draws it turning inside the
 * view. build_truck reads each accessory's "!desc.def" and, by its type, fills a part slot with a
 * placed model, applies a paint shader to part 0's "cabin", or loads wheel models. It then reads
 * wheel positions from part 0's "wheel%d" bones. draw sets up the view and transforms and hands
 * off to draw_models, which the menu scene also calls at its own matrix. Every model lights itself
 * through the file-wide shared light, held from init until destroy. Pointer presses and releases
 * drive a drag that turns the model.
 */
#include "ui/components/ui_comp_make.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "engine/cache.h"
#include "engine/def_obj.h"
#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "engine/psm.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "ui/components/ui_area_view.h"
#include "ui/components/ui_make_models.h"
#include "ui/components/ui_shared_light.h"
#include "vehicles/body/make_files.h"

namespace {

// The light every make view shares, made by the first and dropped by the last.
// Half ambient and half diffuse from above, before and to the left: a face turned to it is lit fully.
ui_shared_light_t shared_light(r_light_t{
    0, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {-0.5f, 1.0f, 1.0f, 0.0f}});

// A model of an accessory with its shaders found in the accessory's folder or the make's shared one.
psm_t* accessory_model(const char* kind, const char* make, const char* accessory, const char* model,
                       const char* shaders)
{
    // An accessory without a "model" value adds no model, so callers skip it or keep what the slot
    // held.
    if (!model || !model[0])
        return nullptr;
    psm_t* loaded = make_model_alloc(ui_comp_make_t::acc_file_path(kind, make, accessory, model).c_str());
    if (!loaded)
        return nullptr;
    // The callback reaches the shared light only while some view holds a use of it.
    api::psm_set_light_callback(loaded, ui_comp_make_t::shared_light_list, nullptr);
    set_accessory_shaders(loaded, kind, make, accessory, shaders);
    return loaded;
}

}  // namespace

ui_comp_make_t::ui_comp_make_t() = default;

void ui_comp_make_t::hold_shared_light() { shared_light.hold(); }

void ui_comp_make_t::release_shared_light() { shared_light.release(); }

const void* ui_comp_make_t::shared_light_list(psm_t* model, void*)
{
    return ui_shared_light_t::list(model, &shared_light);
}

ui_comp_make_t::~ui_comp_make_t() { free_models(); }

std::string ui_comp_make_t::acc_file_path(const char* kind, const char* make, const char* accessory, const char* file)
{
    char path[256];
    // The accessory's own folder is tried first, e.g. kind "truck", make "m", accessory "wheels",
    // file "w.psm" gives "/makes/truck/m/acc/wheels/w.psm"; failing that the shared-folder path is
    // answered without checking that it exists.
    std::snprintf(path, sizeof path, "/makes/%s/%s/acc/%s/%s", kind, make, accessory, file);
    if (make_file_exists(path))
        return path;
    std::snprintf(path, sizeof path, "/makes/%s/%s/acc/shared/%s", kind, make, file);
    return path;
}

void ui_comp_make_t::free_models()
{
    free_make_models(parts, front_wheel, rear_wheel);
    // The counts are reset so draw_models draws no wheel positions left from the previous
    // assembly.
    front_count = rear_count = 0;
}

int ui_comp_make_t::init(const int phase)
{
    if (const int failed = ui_view_t::init(phase))
        return failed;
    // The light is held only after the base init succeeds; destroy frees the models before giving
    // it back.
    if (phase == 0)
        hold_shared_light();
    return 0;
}

int ui_comp_make_t::destroy(const int phase)
{
    if (phase == 0) {
        free_models();
        release_shared_light();
    }
    return ui_view_t::destroy(phase);
}

int ui_comp_make_t::description_accessories(const char* kind, const char* make, char (*names)[name_size],
                                            const int capacity)
{
    const std::string path = std::string("/makes/") + kind + "/" + make + "/description.def";
    // Any kind other than "truck" (case ignored) is opened as a "trailer" definition.
    const make_def_t def(path.c_str(), strcasecmp(kind, "truck") == 0 ? "truck" : "trailer");
    if (!def.object)
        return -1;
    int used = 0;
    // Reading stops at the first missing or empty "access%d" or once `capacity` names are written.
    // An interior entry takes no slot: access0 "cab", access1 "interior", access2 "wheels",
    // access3 missing gives {"cab", "wheels"} and 2.
    for (int i = 0; used < capacity; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "access%d", i);
        const char* name = def.object->get_value(key);
        if (!name || !name[0])
            break;
        if (strcasecmp(name, "interior") != 0)
            std::snprintf(names[used++], name_size, "%s", name);
    }
    return used;
}

void ui_comp_make_t::build_truck(const char* make, const char (*accessories)[name_size], const char* kind,
                                 const int variant)
{
    // The old assembly is freed first, so an empty make or null kind leaves the view with no
    // models.
    free_models();
    if (!make || !make[0] || !kind)
        return;
    const bool truck = strcasecmp(kind, "truck") == 0;
    // The accessory index is also the part slot, so each model keeps the slot of its name; a null
    // list builds nothing but the wheel positions.
    for (int i = 0; accessories && i < part_count; ++i) {
        char name[name_size + 1] = {};
        // An entry may fill all 32 bytes without a terminator, so it is copied with an explicit
        // bound into a buffer one byte longer.
        std::snprintf(name, sizeof name, "%.*s", name_size, accessories[i]);
        if (!name[0] || strcasecmp(name, "interior") == 0 || strcasecmp(name, "flares") == 0)
            continue;
        char path[256];
        std::snprintf(path, sizeof path, "/makes/%s/%s/acc/%s/!desc.def", kind, make, name);
        const make_def_t def(path, "accessory");
        if (!def.object)
            continue;
        const char* type = def.object->get_value("type");
        type = type ? type : "";
        // Paint works only once part 0 is loaded, so a paint accessory must come after the
        // accessory that fills slot 0; the shader path is always the accessory's own folder.
        if (strcasecmp(type, "paint") == 0) {
            const char* shader = def.object->get_value("shader");
            const int cabin = parts[0] && shader ? api::psm_part_find(parts[0], "cabin") : -1;
            if (cabin >= 0) {
                std::snprintf(path, sizeof path, "/makes/%s/%s/acc/%s/%s", kind, make, name, shader);
                api::psm_set_shader(parts[0], cabin, path);
            }
        } else if (strcasecmp(type, "wheels") == 0) {
            // The wheel loader resolves models and shaders the same way as any other accessory.
            load_wheel_models(*def.object, front_wheel, rear_wheel, [&](const char* model, const char* shader) {
                return accessory_model(kind, make, name, model, shader);
            });
        } else if (strcasecmp(type, "rear_wheel") == 0) {
            // A "rear_wheel" accessory replaces whatever rear wheel an earlier "wheels" accessory
            // loaded, and hides its "low" part.
            if (rear_wheel)
                api::psm_free(rear_wheel);
            rear_wheel =
                accessory_model(kind, make, name, def.object->get_value("model"), def.object->get_value("shader"));
            if (rear_wheel)
                make_show_part(rear_wheel, "low", false);
        } else {
            // Trucks read "shader"; other kinds read the variant's key, e.g. variant 2 reads
            // "shader2".
            char shader_key[16] = "shader";
            if (!truck)
                std::snprintf(shader_key, sizeof shader_key, "shader%d", variant);
            psm_t* model =
                accessory_model(kind, make, name, def.object->get_value("model"), def.object->get_value(shader_key));
            // A model that fails to load leaves the slot and its offset as they were.
            if (!model)
                continue;
            if (parts[i])
                api::psm_free(parts[i]);
            parts[i] = model;
            // The "offset" value (zero when absent) is placed first. A truck accessory with
            // "bone_offset" then adds that bone's position in part 0: offset (0,10,0) plus bone
            // (5,0,0) gives (5,10,0).
            vec3_t offset = def_numbers_t(*def.object, path).place("offset", {});
            const char* bone = def.object->get_value("bone_offset");
            vec3_t bone_position{};
            if (truck && bone && parts[0] && make_bone_position(parts[0], bone, bone_position))
                offset = offset + bone_position;
            offsets[i] = offset;
        }
    }
    if (!parts[0])
        return;
    // Bones wheel0 and wheel1 are front, wheel2 to wheel5 rear. A missing bone is skipped and not
    // counted, so a model without wheel1 draws one front wheel.
    for (int w = 0; w < front_wheels + rear_wheels; ++w) {
        char bone[32];
        std::snprintf(bone, sizeof bone, "wheel%d", w);
        vec3_t position{};
        if (!make_bone_position(parts[0], bone, position))
            continue;
        if (w < front_wheels)
            front_positions[front_count++] = position;
        else if (rear_count < rear_wheels)
            rear_positions[rear_count++] = position;
    }
}

void ui_comp_make_t::handler()
{
    ui_view_t::handler();
    // The angle grows without bound, by 10 for each unit of the engine's last frame delta.
    if (auto_turn)
        angles[1] += 10.0f * api::sys_get_lastdelta();
}

void ui_comp_make_t::draw()
{
    if (!is_visible())
        return;
    // Near plane 16, far plane 20000, field of view 70, over the view's own rectangle.
    gfx_view_t view = ui_area_view(uiref2view(), 16.0f, 20000.0f, 70.0f);
    api::gfx_push_identity();
    api::gfx_translate(&camera_offset[0]);
    // The model is pushed 210 down and `distance` away, -1000 unless changed.
    const float back[3] = {0.0f, -210.0f, distance};
    api::gfx_translate(back);
    api::gfx_camera_identity();
    api::gfx_rotate(angles);
    // `model_offset` is applied after the rotation, so it shifts the model within its turning
    // frame.
    api::gfx_translate(&model_offset[0]);
    api::gfx_view_push(&view);
    draw_models();
    api::gfx_view_pop();
    api::gfx_pop();
}

void ui_comp_make_t::draw_models()
{
    for (int i = 0; i < part_count; ++i)
        if (parts[i]) {
            api::gfx_push();
            api::gfx_translate(&offsets[i][0]);
            // Parts take the paint colour; wheels below are always drawn white.
            api::psm_draw(parts[i], 1, paint);
            api::gfx_pop();
        }
    // Wheels 0, 2, 4 ... are the mirrored ones, turned half a turn about the vertical.
    const float mirrored[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    const auto draw_wheels = [&](psm_t* model, const vec3_t* positions, int count, int first) {
        for (int w = 0; model && w < count; ++w) {
            api::gfx_push();
            api::gfx_translate(&positions[w][0]);
            // Parity runs across front and rear: rear wheels start at front_wheels (2), not
            // front_count. With all six bones, front[0], rear[0] and rear[2] are mirrored.
            if ((first + w) % 2 == 0)
                api::gfx_qrotate(mirrored);
            api::psm_draw(model, 1, 0xFFFFFFFFu);
            api::gfx_pop();
        }
    };
    draw_wheels(front_wheel, front_positions, front_count, 0);
    draw_wheels(rear_wheel, rear_positions, rear_count, front_wheels);
}

void ui_comp_make_t::show_part(const char* part, const bool visible)
{
    for (psm_t* model : parts)
        if (model)
            make_show_part(model, part, visible);
    // The wheel models get the same change, so a part such as "low" is shown or hidden on them
    // too.
    for (psm_t* model : {front_wheel, rear_wheel})
        if (model)
            make_show_part(model, part, visible);
}

bool ui_comp_make_t::action(ui_view_t* sender, const int code, void* param)
{
    // The base result is always returned unchanged; the drag handling only adds to it.
    const bool result = ui_view_t::action(sender, code, param);
    const auto* pointer = static_cast<const ui_pointer_param_t*>(param);
    // The parameter is read as a pointer parameter for every code, and a null one ends here.
    if (!pointer)
        return result;
    if (code == ui_action_pointer_down) {
        // Every press re-anchors the drag at the current x and angle, even when it only adds a
        // button.
        drag_x = pointer->x;
        drag_angle = angles[1];
        // The pointer is captured and hidden only on the first press; handle_event undoes both
        // once every button is up.
        if (held_buttons) {
            held_buttons |= pointer->buttons;
            return result;
        }
        if (ui_window_t* own = window())
            own->capture_events(this, true, false);
        ui_pshow(-1);
        held_buttons = pointer->buttons;
    } else if (code == ui_action_pointer_move && held_buttons == 1 && !locked) {
        // One degree per unit of x: pressed at x 100 with angle 90, a move to x 130 gives 90 -
        // (100 - 130) = 120.
        angles[1] = drag_angle - (drag_x - pointer->x);
    }
    return result;
}

bool ui_comp_make_t::handle_event(ui_event_t* event)
{
    // A release clears only its own buttons; the drag ends when none remain. The base handler sees
    // the event either way.
    if (event && event->type == ui_event_pointer && !event->down && held_buttons) {
        held_buttons &= ~event->buttons;
        if (!held_buttons) {
            if (ui_window_t* own = window())
                own->capture_events(this, false, true);
            ui_pshow(0);
        }
    }
    return ui_view_t::handle_event(event);
}
