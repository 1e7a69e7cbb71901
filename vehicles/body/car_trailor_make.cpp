// Assembly of a trailer from its make: "/makes/trailer/<make>/description.def" and its accessories.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/game_settings.h"
#include "engine/def_obj.h"
#include "engine/psm.h"
#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/body/make_files.h"

namespace {

// Loads a model found in the accessory's folder or else the make's shared one (taken unchecked), with
// its shader list; null with `failure` reported.
psm_t* trailer_model_load(const make_folders_t& folders, const char* model, const char* shaders, const char* failure)
{
    // A model that no listed folder holds gives null with no message here; only a failed
    // allocation reports `failure` with the path it tried.
    char path[256];
    if (!make_find_file(path, sizeof path, folders.list, folders.count, model, true))
        return nullptr;
    psm_t* const loaded = make_model_alloc(path);
    if (!loaded) {
        api::error(failure, path);
        return nullptr;
    }
    // Shaders are looked up in the same folder list as the model, so an accessory's own folder
    // takes precedence over the make's shared one in the same way.
    make_set_shaders(loaded, shaders, folders.list, folders.count, true);
    return loaded;
}

}  // namespace

void car_trailor_e::read_description(const char* make, int variant)
{
    // When make_copy_name refuses the name, nothing of the make is read and the slot counter keeps
    // its old value.
    if (!make_copy_name(trailer_make_.make_name, sizeof trailer_make_.make_name, make ? make : "", "trailer make name"))
        return;
    // Reset so that a second read places its extra parts from slot 3 again instead of after the
    // previous make's parts.
    trailer_make_.next_slot = first_extra_slot;
    char path[128];
    if (!make_path(path, sizeof path, "/makes/trailer/%s/description.def", trailer_make_.make_name))
        return;
    const make_def_t description(path, "trailer");
    if (!description.object)
        return;
    // The list ends at its first missing or empty key.
    for (int n = 0;; ++n) {
        char key[24];
        // Keys are tried as access0, access1, and so on: with access0 and access1 present and
        // access2 missing, two accessories are read and an access3 is never looked at.
        std::snprintf(key, sizeof key, "access%d", n);
        const char* const accessory = description.object->get_value(key);
        if (!accessory || !accessory[0])
            break;
        read_accessory(trailer_make_.make_name, accessory, variant);
    }
}

void car_trailor_e::set_high_detail(bool on)
{
    // Exactly one level is shown: "low" when high detail is off, "high0" and "high1" when it is
    // on.
    make_show_part(trailer_make_.rear_wheel_model, "low", !on);
    make_show_part(trailer_make_.rear_wheel_model, "high0", on);
    make_show_part(trailer_make_.rear_wheel_model, "high1", on);
}

void car_trailor_e::read_accessory(const char* make, const char* accessory, int variant)
{
    char name[name_capacity];
    if (!make_copy_name(name, sizeof name, accessory, "trailer accessory name"))
        return;
    const accessory_desc_t desc("trailer", make, name);
    if (!desc.keys())
        return;
    const def_obj_t& keys = *desc.keys();
    const def_numbers_t numbers(keys, desc.path());
    const char* const type = make_text_of(keys, "type");
    const make_folders_t folders("trailer", make, name, false);

    // The rear wheel is kept in trailer_make_, not in a body model slot; its name goes to entry 1,
    // and a previously loaded wheel model is freed so that a second rear_wheel accessory replaces
    // the first.
    if (std::strcmp(type, "rear_wheel") == 0) {
        psm_t* const wheel = trailer_model_load(folders, make_text_of(keys, "model"), make_text_of(keys, "shader"),
                                                "Unable to load rear wheel model %s");
        if (!wheel)
            return;
        if (trailer_make_.rear_wheel_model)
            api::psm_free(trailer_make_.rear_wheel_model);
        trailer_make_.rear_wheel_model = wheel;
        // Only detail level 2 selects the high parts.
        set_high_detail(game_detail_level() == 2);
        std::memcpy(trailer_make_.accessory_names[1], name, sizeof name);
        return;
    }
    if (std::strcmp(type, "base") == 0) {
        read_base(keys, make, name, variant);
        return;
    }
    // Extra parts fill slots 3 up to model_slot_count - 1; the error gives that count as the
    // limit.
    if (trailer_make_.next_slot >= model_slot_count) {
        api::error("trailer %s has more than %d parts; accessory %s is left out", make,
                   model_slot_count - first_extra_slot, name);
        return;
    }
    const char* const model = make_text_of(keys, "model");
    // An accessory with an empty model key still takes a slot, keeps its name and advances
    // next_slot, so a lights accessory can carry only flares.
    if (model[0]) {
        psm_t* const loaded =
            trailer_model_load(folders, model, make_text_of(keys, "shader"), "Unable to load accessory model %s");
        if (loaded) {
            body_make_.models[trailer_make_.next_slot].model = loaded;
            body_make_.models[trailer_make_.next_slot].offset = numbers.place("offset", {});
        }
    }
    // The six-character prefix test matches any type that begins with "lights"; flares are read
    // only when flare_offset is non-empty.
    if (std::strncmp(type, "lights", 6) == 0 && make_text_of(keys, "flare_offset")[0]) {
        body_make_.models[trailer_make_.next_slot].light_bits = vehicle_light_bit(make_text_of(keys, "subtype"));
        read_vehicle_flares(numbers,
                            load_vehicle_flare_shader(folders.list, folders.count, make_text_of(keys, "flare_shader")),
                            body_make_.models[trailer_make_.next_slot].flares);
    }
    std::memcpy(trailer_make_.accessory_names[trailer_make_.next_slot], name, sizeof name);
    ++trailer_make_.next_slot;
    // model_count grows to cover the highest slot used and is never lowered here.
    if (trailer_make_.next_slot > body_make_.model_count)
        body_make_.model_count = static_cast<uint8_t>(trailer_make_.next_slot);
}

void car_trailor_e::read_base(const def_obj_t& keys, const char* make, const char* accessory, int variant)
{
    const make_folders_t folders("trailer", make, accessory, false);
    char shader_key[24];
    // The variant picks the shader key: variant 2 reads "shader2".
    std::snprintf(shader_key, sizeof shader_key, "shader%d", variant);
    psm_t* const base = trailer_model_load(folders, make_text_of(keys, "model"), make_text_of(keys, shader_key),
                                           "Unable to load base truck model %s");
    if (!base)
        return;
    // The old base model in slot 2 is released before the new one takes it.
    free_slot(body_make_.models[2]);
    body_make_.models[2].model = base;
    std::memcpy(trailer_make_.accessory_names[2], accessory, std::strlen(accessory) + 1);

    trailer_make_.wheel_count = 0;
    int last_found = -1;
    for (int n = 0; n < wheel_bone_limit; ++n) {
        char bone[24];
        std::snprintf(bone, sizeof bone, "wheel%d", n);
        // Each of the eight entries is zeroed first, so a bone that is absent leaves a zero
        // vector, and wheel_count counts bones found, not a run of leading entries.
        trailer_make_.wheel_positions[n] = {};
        if (make_bone_position(base, bone, trailer_make_.wheel_positions[n])) {
            ++trailer_make_.wheel_count;
            last_found = n;
        }
    }
    make_bone_position(base, "hook", trailer_make_.kingpin_local);
    // The track is the wheel0–wheel1 distance plus 110: wheels at x = -100 and x = 100 give 200 +
    // 110 = 310.
    body_make_.wheel_height = trailer_make_.wheel_positions[0].y + 62.0f;
    body_make_.track_figure =
        std::sqrt((trailer_make_.wheel_positions[0] - trailer_make_.wheel_positions[1]).length_sq()) + 110.0f;
    // The length runs from the kingpin to the last wheel found (a gap in the bone numbers leaves an
    // empty entry that must not stand for a wheel).
    const vec3_t last_wheel = last_found >= 0 ? trailer_make_.wheel_positions[last_found] : trailer_make_.kingpin_local;
    // For example, kingpin z = -600 and last wheel z = 400 give 1000 + 200 = 1200.
    body_make_.length_figure = std::sqrt((trailer_make_.kingpin_local - last_wheel).length_sq()) + 200.0f;
    trailer_make_.feet_part = api::psm_part_find(base, "feet");

    vec3_t bb0, bb1;
    const bool has0 = make_bone_position(base, "bb0", bb0);
    const bool has1 = make_bone_position(base, "bb1", bb1);
    if (!has0)
        api::error("base bb0 bone not found");
    if (!has1)
        api::error("base bb1 bone not found");
    if (has0 && has1) {
        // With bb0.z = -700 and bb1.z = 300, box_length is 1000 and the centre sits at z = 300 -
        // 500 = -200; the width is twice |bb0.x|.
        body_make_.box_length = std::fabs(bb0.z) + std::fabs(bb1.z);
        body_make_.size.x = 2.0f * std::fabs(bb0.x);
        body_make_.box_centre = {0.0f, 0.0f, std::fabs(bb1.z) - body_make_.box_length * 0.5f};
    } else {
        body_make_.box_length = 0.0f;
        body_make_.size.x = 0.0f;
        body_make_.box_centre = {0.0f, 0.0f, 130.0f};
    }
    // Only wheel entries 2 and 3 get ray points: x and z come from bones wheel2 and wheel3, and y
    // is set half the body's height below its centre.
    for (int i = 2; i < 4; ++i) {
        body_state_.wheels[i].ray_point = trailer_make_.wheel_positions[i];
        body_state_.wheels[i].ray_point.y = -body_make_.size.y * 0.5f;
    }
}

int car_trailor_e::drawn_wheels(car_drawn_wheel_t* out, const int capacity) const
{
    int count = 0;
    // The count stops at the smallest of wheel_count, the bone limit, rear_visual_limit and the
    // caller's capacity; each wheel is drawn with the shared rear wheel model and its own
    // rear_visual state.
    for (int i = 0; i < trailer_make_.wheel_count && i < wheel_bone_limit && i < rear_visual_limit && count < capacity;
         ++i)
        out[count++] = {trailer_make_.wheel_positions[i], trailer_make_.rear_wheel_model, false,
                        body_state_.rear_visual[i]};
    return count;
}
