// Assembly of a truck from its make: the accessories' description files under "/makes/truck/".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/game_settings.h"
#include "engine/def_obj.h"
#include "engine/psm.h"
#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "vehicles/body/car_truck.h"
#include "vehicles/body/make_files.h"

namespace {

// Parts of the interior model shown after a build; every other part is hidden.
constexpr const char* interior_parts[] = {"brake", "cc",    "fabric", "fuel", "glass",    "h_brake", "h_fuel",
                                          "h_mph", "h_rpm", "hcp",    "main", "mirrors1", "mph",     "nose",
                                          "plast", "rj",    "rpm",    "sw",   "wip0",     "wip1"};

}  // namespace

// Loads a model of an accessory from its own folder with its shader list; null with a message.
static psm_t* truck_model_load(const make_folders_t& folders, const char* model, const char* shaders)
{
    char path[512];
    if (!make_path(path, sizeof path, "%s/%s", folders.accessory, model))
        return nullptr;
    psm_t* const loaded = make_model_alloc(path);
    if (!loaded) {
        api::error("Unable to load model %s", path);
        return nullptr;
    }
    make_set_shaders(loaded, shaders, folders.list, folders.count, false);
    return loaded;
}

// Rebuilds the whole truck. Models and figures from an earlier build are released or reset first,
// then each named accessory is read in the order given. The steps that depend on several
// accessories (paint, cabin bones, interior parts, lighting) run only after all have been read.
// Returns false only when the make name cannot be stored.
bool car_truck_e::build(const char* make, const char* const* accessories, int count)
{
    free_models();
    free_wheel_models();
    // A null make is read as an empty name. If make_copy_name refuses a name that does not fit,
    // the build stops before any accessory is read.
    if (!make_copy_name(truck_make_.make_name, sizeof truck_make_.make_name, make ? make : "", "truck make name"))
        return false;
    // Extra names are dropped rather than rejected: were the limit 8 and count 10, accessories 0
    // to 7 would be read and the last two ignored.
    if (count > accessory_limit) {
        api::error("a truck build names %d accessories; only the first %d are read", count, accessory_limit);
        count = accessory_limit;
    }
    truck_make_.power = 0.0f;
    // Slots 0 and 1 stay reserved, and the base model goes in slot 1. Models taken by accessories
    // therefore start at slot 2, which is also where follow_cabin_bones starts.
    body_make_.model_count = 2;
    // -1 marks that no cabin, interior or pipes accessory has taken a slot yet; the steps after
    // the loop test for it.
    body_make_.cabin_slot = truck_make_.interior_slot = truck_make_.pipes_slot = -1;
    truck_make_.interior_name[0] = truck_make_.interior_shaders[0][0] = truck_make_.interior_shaders[1][0] = '\0';
    body_state_.deform_count = 0;
    truck_make_.painted = 0;
    for (auto& sound : truck_make_.make_sounds)
        sound[0] = '\0';
    for (auto& name : truck_make_.accessory_names)
        name[0] = '\0';
    // Accessory i keeps its name in accessory_names[i], so a skipped entry leaves an empty name at
    // its own index rather than shifting later ones.
    for (int i = 0; i < count; ++i) {
        const char* const name = accessories[i];
        if (!name || !name[0])
            continue;
        if (!make_copy_name(truck_make_.accessory_names[i], name_capacity, name, "truck accessory name"))
            continue;
        // Figures such as tank or ratios are overwritten by a later accessory of the same type.
        // Power instead adds up, and each model accessory takes a new slot.
        read_accessory(truck_make_.accessory_names[i]);
    }
    // Paint is applied here, after the loop, so it reaches the cabin and interior in whatever
    // order the paint, cabin and interior accessories were named. A model without a part named
    // "cabin" or "nose" keeps its own shader.
    if (truck_make_.painted) {
        if (body_make_.cabin_slot >= 0)
            if (const int part = api::psm_part_find(body_make_.models[body_make_.cabin_slot].model, "cabin"); part >= 0)
                api::psm_set_shader(body_make_.models[body_make_.cabin_slot].model, part, truck_make_.paint_shader);
        if (truck_make_.interior_slot >= 0)
            if (const int part = api::psm_part_find(body_make_.models[truck_make_.interior_slot].model, "nose");
                part >= 0)
                api::psm_set_shader(body_make_.models[truck_make_.interior_slot].model, part,
                                    truck_make_.paint_shader_interior);
    }
    // Needs the cabin slot and its deform bones, which exist only once every accessory is read; a
    // model read before its cabin would otherwise find no bone.
    follow_cabin_bones();
    // Dents stored before the build (a loaded game's) bend the new cabin inwards, as the impact did.
    for (int i = 0; i < body_state_.deform_count; ++i)
        bend_cabin_bone(body_state_.deform_bones[i], dent_depth);
    fill_torque_table();
    if (truck_make_.interior_slot >= 0) {
        psm_t* const interior = body_make_.models[truck_make_.interior_slot].model;
        // Every part is hidden first so that only the names in interior_parts end up shown; any
        // part the list does not name stays hidden.
        for (int part = 0; part < api::psm_get_num_parts_item(interior); ++part)
            api::psm_part_set_visible(interior, part, false);
        for (const char* part : interior_parts)
            make_show_part(interior, part, true);
        // Each slot's up to two part names become part indices in the interior model, once per
        // build, so light_interior_parts can toggle them without looking names up. An empty name
        // gives -1, which that method skips.
        for (car_model_slot_t& slot : body_make_.models)
            for (int i = 0; i < 2; ++i)
                slot.interior_parts[i] =
                    slot.interior_part_names[i][0] ? api::psm_part_find(interior, slot.interior_part_names[i]) : -1;
    }
    light_models();
    // Wheel models live outside the model slots, so they are lit separately here.
    for (psm_t* const wheel : truck_make_.wheel_models)
        light_model(wheel, links_.controller_link);
    return true;
}

// Reads one accessory's description file and routes it by its "type" key; a file that yields no
// keys leaves the truck unchanged.
void car_truck_e::read_accessory(const char* accessory)
{
    const accessory_desc_t desc("truck", truck_make_.make_name, accessory);
    if (!desc.keys())
        return;
    const def_obj_t& keys = *desc.keys();
    const def_numbers_t numbers(keys, desc.path());
    const make_folders_t folders("truck", truck_make_.make_name, accessory, true);
    const char* const type = make_text_of(keys, "type");
    // An interior accessory is handled twice. Its names are kept here, and its model is loaded by
    // read_model_accessory in the final else branch, since the second chain has no interior case.
    if (std::strcmp(type, "interior") == 0) {
        // The dials' shaders live in this accessory's own folder, whatever it is named.
        std::snprintf(truck_make_.interior_name, sizeof truck_make_.interior_name, "%s", accessory);
        std::snprintf(truck_make_.interior_shaders[0], sizeof truck_make_.interior_shaders[0], "%s",
                      make_text_of(keys, "light_shader"));
        std::snprintf(truck_make_.interior_shaders[1], sizeof truck_make_.interior_shaders[1], "%s",
                      make_text_of(keys, "no_light_shader"));
    }
    // Every accessory may add power, not only the engine. Each contributes 0 to 100 and the sum is
    // capped at 100, so 60 and 55 give 100.
    truck_make_.power = std::min(truck_make_.power + numbers.real("power", 0.0, 100.0, 0.0f), 100.0f);

    if (std::strcmp(type, "wheels") == 0) {
        // The wheel models only matter for drawing; their detail parts follow "g_details".
        for (const char* which : {"front", "rear"}) {
            char model_key[24], shader_key[24];
            std::snprintf(model_key, sizeof model_key, "%s_model", which);
            std::snprintf(shader_key, sizeof shader_key, "%s_shader", which);
            const char* const model = make_text_of(keys, model_key);
            // An empty model name skips that end, as does a full set of model slots.
            if (!model[0] || body_make_.model_count >= model_slot_count)
                continue;
            psm_t* const wheel = truck_model_load(folders, model, make_text_of(keys, shader_key));
            if (!wheel)
                continue;
            // Detail level 0 shows only the low part; any higher level shows the two high parts
            // instead.
            const bool high = game_detail_level() >= 1;
            make_show_part(wheel, "low", !high);
            make_show_part(wheel, "high0", high);
            make_show_part(wheel, "high1", high);
            // Index 0 holds the front model and 1 the rear, chosen by the first letter of which.
            truck_make_.wheel_models[which[0] == 'f' ? 0 : 1] = wheel;
        }
    } else if (std::strcmp(type, "engine") == 0) {
        truck_make_.consumption = numbers.real("cons", 0.0, 100.0, 0.0f);
        truck_make_.tank = numbers.real("tank", 0.0, 100000.0, 0.0f);
    } else if (std::strcmp(type, "transmission") == 0) {
        // The count is limited to gear_limit - 1, while ratios are read for every index from
        // ratio0 up; absent ones become 0.
        truck_make_.gear_count = static_cast<uint8_t>(numbers.whole("gear_count", 0, gear_limit - 1, 0));
        for (int i = 0; i < gear_limit; ++i) {
            char key[24];
            std::snprintf(key, sizeof key, "ratio%d", i);
            truck_make_.ratios[i] = numbers.real(key, 0.0, 100.0, 0.0f);
        }
        // Each transmission read leaves the truck in gear 1 at ratio1, with no clutch time
        // running.
        body_state_.gear = 1;
        truck_state_.shift_from_gear = 1;
        truck_state_.current_ratio = truck_make_.ratios[1];
        truck_make_.clutch_time = 0.0f;
        // A path too long is reported and left empty: the truck shifts silently.
        if (const char* const sound = make_text_of(keys, "trans_snd"); sound[0])
            make_path(truck_make_.make_sounds[make_gear_change], sizeof truck_make_.make_sounds[make_gear_change],
                      "%s/%s", folders.accessory, sound);
    } else if (std::strcmp(type, "brakes") == 0) {
        body_make_.brake_strength = static_cast<float>(numbers.whole("brakes", 0, 100000, 0));
        truck_state_.brake_air_use = numbers.real("pressure", 0.0, 1000.0, 0.0f);
    } else if (std::strcmp(type, "paint") == 0) {
        make_path(truck_make_.paint_shader, sizeof truck_make_.paint_shader, "%s/%s", folders.accessory,
                  make_text_of(keys, "shader"));
        make_path(truck_make_.paint_shader_interior, sizeof truck_make_.paint_shader_interior, "%s/%s",
                  folders.accessory, make_text_of(keys, "shader_int"));
        // Only raises a flag; build applies the shaders after every accessory is read.
        truck_make_.painted = 1;
    } else if (std::strcmp(type, "base") == 0) {
        read_base(numbers, folders);
    } else {
        // Any other type, such as cabin, interior, pipes or lights, goes through the model path. A
        // type none of them matches still gets its model placed if it names one.
        read_model_accessory(numbers, folders, type);
    }
}

// Takes ownership of model: it is either stored in the next free slot or freed, so the caller must
// not free it afterwards in either case. Returns the slot, or -1 when all model_slot_count slots
// are used.
int car_truck_e::take_model_slot(psm_t* model, const vec3_t& offset)
{
    if (body_make_.model_count >= model_slot_count) {
        api::error("truck %s has more than %d models; the model is left out", truck_make_.make_name, model_slot_count);
        api::psm_free(model);
        return -1;
    }
    // Slots are handed out in the order accessories are read.
    const int slot = body_make_.model_count++;
    body_make_.models[slot].model = model;
    body_make_.models[slot].offset = offset;
    return slot;
}

// Ties each model that names a deform bone to the cabin by recording the bone's index and adding
// the cabin's offset to the model's own. It must run once per build, after take_model_slot has set
// the offsets, since a second call would add the cabin offset again.
void car_truck_e::follow_cabin_bones()
{
    for (int i = 2; i < body_make_.model_count && i < model_slot_count; ++i) {
        car_model_slot_t& slot = body_make_.models[i];
        if (slot.follow_deform < 0 || i == body_make_.cabin_slot)
            continue;
        // The number comes from the file: one the cabin has no bone for leaves the model where it is.
        if (body_make_.cabin_slot < 0 || slot.follow_deform >= body_state_.deform_count) {
            api::error("truck %s: a model follows deform bone %d, which the cabin does not have", truck_make_.make_name,
                       slot.follow_deform);
            continue;
        }
        // follow_deform indexes the cabin's list of deform bones; bone is that bone's index in the
        // cabin model.
        slot.follow_bone = body_state_.deform_bones[slot.follow_deform].bone;
        slot.offset += body_make_.models[body_make_.cabin_slot].offset;
    }
}

// Loads the base model into slot 1 and derives the wheel places, size, box and wheel ray points
// from its bones. If the model cannot be loaded, the previous base and all figures are kept.
void car_truck_e::read_base(const def_numbers_t& numbers, const make_folders_t& folders)
{
    const def_obj_t& keys = numbers.object();
    psm_t* const base = truck_model_load(folders, make_text_of(keys, "model"), make_text_of(keys, "shader"));
    if (!base)
        return;
    free_slot(body_make_.models[1]);
    body_make_.models[1].model = base;

    vec3_t front[2], rear[8];
    for (int i = 0; i < 2; ++i) {
        char bone[24];
        std::snprintf(bone, sizeof bone, "wheel%d", i);
        make_bone_position(base, bone, front[i]);
    }
    // rears ends as the highest wheel bone number found minus one: with wheel2 to wheel5 present
    // it is 4, so wheel5 is the last rear.
    int rears = 0;
    for (int i = 2; i < 10; ++i) {
        char bone[24];
        std::snprintf(bone, sizeof bone, "wheel%d", i);
        if (make_bone_position(base, bone, rear[i - 2]))
            rears = i - 1;
    }
    body_make_.rear_wheel_count = static_cast<uint8_t>(rears);
    truck_make_.wheel_places[0] = front[0];
    truck_make_.wheel_places[1] = front[1];
    for (int i = 0; i < rears; ++i)
        truck_make_.wheel_places[2 + i] = rear[i];
    // Without rear bones the first front wheel is used, so the wheelbase below is 0.
    const vec3_t last_rear = rears > 0 ? rear[rears - 1] : front[0];
    // With wheel_size 40 and front[0].y of -30, the height is 40 - 30 + 62 = 72.
    body_make_.wheel_height = numbers.real("wheel_size", 0.0, 1000.0, 0.0f) + front[0].y + 62.0f;
    body_make_.track_figure = std::sqrt((front[0] - front[1]).length_sq()) + 110.0f;
    body_make_.length_figure = std::sqrt((front[0] - last_rear).length_sq()) + 170.0f;
    const float wheelbase = std::fabs(last_rear.z - front[0].z);
    // The width is 1.5 times the front track, made positive below: front wheels at x -90 and 90
    // give 270. The height is a fixed 100.
    body_make_.size = {(front[1].x - front[0].x) * 1.5f, 100.0f, wheelbase};
    body_make_.size.x = std::fabs(body_make_.size.x);
    // The force points sit on the axles, midway between them.
    body_make_.wheel_offset = 1.3f * wheelbase;

    vec3_t bb0, bb1;
    const bool has0 = make_bone_position(base, "bb0", bb0);
    const bool has1 = make_bone_position(base, "bb1", bb1);
    const bool police = std::strcmp(truck_make_.make_name, "police") == 0;
    // A make named "police" is spared these messages, and falls back to the figures below like any
    // make without both bones.
    if (!has0 && !police)
        api::error("base bb0 bone not found");
    if (!has1 && !police)
        api::error("base bb1 bone not found");
    // The box centre keeps only the bones' mid z, so it lies on the truck's centre line at height
    // 0.
    if (has0 && has1) {
        body_make_.box_length = std::fabs(bb1.z - bb0.z);
        body_make_.box_centre = (bb0 + bb1) * 0.5f;
        body_make_.box_centre.y = 0.0f;
        body_make_.box_centre.x = 0.0f;
    } else {
        body_make_.box_length = 1.2f * wheelbase;
        body_make_.box_centre = {};
    }
    // Each ray point sits half the height, 50, below the origin. Wheels 2 and 3 take their x from
    // the rear bones, with the index clamped to the last rear found, so a single rear bone gives
    // both rear[0].x. With no rear bones they mirror the front wheels' x at front[0].z.
    for (int i = 0; i < 2; ++i) {
        body_state_.wheels[i].ray_point = {front[i].x, -body_make_.size.y * 0.5f, front[i].z};
        body_state_.wheels[i + 2].ray_point = {rears > 0 ? rear[std::min(i, rears - 1)].x : -front[i].x,
                                               -body_make_.size.y * 0.5f, last_rear.z};
        // The extra rear rays are a mirrored pair at rear[0]'s z. sense_ground reuses a wheel's
        // own result when one of them equals that wheel's ray point.
        body_make_.rear_ray_points[i] = {rears > 0 ? rear[0].x * (i == 0 ? 1.0f : -1.0f) : 0.0f,
                                         -body_make_.size.y * 0.5f, rears > 0 ? rear[0].z : last_rear.z};
    }
}

// Loads the model an accessory names into a new slot, then reads what its type adds. Without a
// model, or when it cannot be loaded or placed, none of the type's extra keys are read.
void car_truck_e::read_model_accessory(const def_numbers_t& numbers, const make_folders_t& folders, const char* type)
{
    const def_obj_t& keys = numbers.object();
    const char* const model = make_text_of(keys, "model");
    int slot = -1;
    if (model[0]) {
        const vec3_t offset = numbers.place("offset", {});
        if (psm_t* const loaded = truck_model_load(folders, model, make_text_of(keys, "shader")))
            slot = take_model_slot(loaded, offset);
        if (slot >= 0)
            body_make_.models[slot].follow_deform = numbers.whole("bone_offset", -1, deform_bone_limit - 1, -1);
    }
    if (slot < 0)
        return;
    psm_t* const loaded = body_make_.models[slot].model;
    if (std::strcmp(type, "pipes") == 0) {
        truck_make_.exhaust_pipes = 1;
        truck_make_.pipes_slot = slot;
        for (int i = 0; i < 2; ++i) {
            char bone[24];
            std::snprintf(bone, sizeof bone, "smoke%d", i);
            // A missing smoke bone puts that exhaust point at the model's origin and raises a flag
            // rather than an error.
            if (!make_bone_position(loaded, bone, truck_make_.exhaust_points[i])) {
                truck_make_.exhaust_points[i] = {};
                truck_make_.smoke_bone_missing = 1;
            }
        }
    } else if (std::strcmp(type, "cabin") == 0) {
        read_cabin(loaded, slot);
        static constexpr const char* sound_keys[] = {"engine_snd", "engine_start_snd", "engine_stop_snd", "horn_snd"};
        // The loop below indexes sound_keys by the sound numbers make_engine to make_horn. The
        // assert ties the array's length to make_horn, so a new sound number without a key fails
        // at compile time.
        static_assert(std::size(sound_keys) == make_horn + 1, "one key for each of the cabin's sounds");
        for (int i = make_engine; i <= make_horn; ++i) {
            // A sound with no key keeps the path build cleared, so that sound stays empty.
            if (const char* const file = make_text_of(keys, sound_keys[i]); file[0])
                make_path(truck_make_.make_sounds[i], sizeof truck_make_.make_sounds[i], "%s/%s", folders.accessory,
                          file);
        }
    } else if (std::strcmp(type, "interior") == 0) {
        truck_make_.interior_slot = slot;
        if (!make_text_of(keys, "light_shader")[0] || !make_text_of(keys, "no_light_shader")[0])
            api::error("No light and nolight shaders defined for interior!!");
        // With no "offset" key, the interior offset from an earlier read is kept.
        truck_make_.interior_offset = numbers.place("offset", truck_make_.interior_offset);
        static constexpr struct {
            const char* bones[2];
            const char* missing;
        } checks[] = {{{"wiper0", "wiper1"}, "Interior Wiper bones not found!!!"},
                      {{"sw", nullptr}, "Steering wheel bone not found!!!"},
                      {{"h_rpm", nullptr}, "RPM bone not found!!!"},
                      {{"h_mph", nullptr}, "MPH bone not found!!!"},
                      {{"cc", nullptr}, "Cruise Control bone not found!!!"},
                      {{"h_brake", nullptr}, "Brake bone not found!!!"},
                      {{"h_fuel", nullptr}, "Fuel bone not found!!!"}};
        // Each check reports at most once: the break leaves after the first missing bone, so a
        // missing wiper0 also skips checking wiper1.
        for (const auto& check : checks)
            for (const char* bone : check.bones)
                if (bone && api::psm_bone_find_global(loaded, bone) < 0) {
                    api::error("%s", check.missing);
                    break;
                }
    } else if (std::strncmp(type, "lights", 6) == 0 && make_text_of(keys, "flare_offset")[0]) {
        body_make_.models[slot].light_bits = vehicle_light_bit(make_text_of(keys, "subtype"));
        // Up to two interior part names; a longer name names no part and is left out.
        char first[32] = "", second[32] = "";
        // Reads up to two names separated by spaces or commas: "dash, panel" gives "dash" and
        // "panel", and a single name leaves the second empty. If no name is read, the slot's names
        // stay as they were.
        if (std::sscanf(make_text_of(keys, "interior_p"), " %31[^ ,]%*[ ,]%31[^ ,]", first, second) >= 1) {
            std::memcpy(body_make_.models[slot].interior_part_names[0], first, sizeof first);
            std::memcpy(body_make_.models[slot].interior_part_names[1], second, sizeof second);
        }
        read_vehicle_flares(numbers,
                            load_vehicle_flare_shader(folders.list, folders.count, make_text_of(keys, "flare_shader")),
                            body_make_.models[slot].flares);
    }
}

// Makes slot the cabin and reads its deform bones, bounding-box measures, smoke, blinker and
// camera points; a later cabin accessory replaces the slot and the deform bones.
void car_truck_e::read_cabin(psm_t* cabin, int slot)
{
    body_make_.cabin_slot = slot;
    vec3_t root;
    const bool has_root = make_bone_position(cabin, "root_deform", root);
    // Bones are numbered from deform0 without gaps: the first absent number ends the list, and
    // without a root_deform bone the cabin has none.
    body_state_.deform_count = 0;
    for (int i = 0; has_root && i < deform_bone_limit; ++i) {
        char bone[24];
        std::snprintf(bone, sizeof bone, "deform%d", i);
        vec3_t at;
        const int index = api::psm_bone_find_global(cabin, bone);
        if (index < 0 || !make_bone_position(cabin, bone, at))
            break;
        car_deform_bone_t& record = body_state_.deform_bones[body_state_.deform_count++];
        record.bone = index;
        const vec3_t away = at - root;
        // Each direction is the unit vector from root_deform out to the bone; a bone at the root
        // itself gets (0, 0, -1).
        record.direction = away.length_sq() > 0.0f ? away.normalized() : vec3_t{0.0f, 0.0f, -1.0f};
    }
    vec3_t bb0, bb1;
    const bool police = std::strcmp(truck_make_.make_name, "police") == 0;
    if (make_bone_position(cabin, "bb0", bb0) && make_bone_position(cabin, "bb1", bb1)) {
        // [0] is the cabin's length along z between the bb bones, and [1] how far bb0 lies from
        // the origin along z; bones at z 40 and -60 give 100 and 40.
        body_make_.cabin_measures[0] = std::fabs(bb1.z - bb0.z);
        body_make_.cabin_measures[1] = std::fabs(bb0.z);
    } else {
        body_make_.cabin_measures[0] = 10.0f;
        body_make_.cabin_measures[1] = 0.0f;
        if (!police)
            api::error("base bb0 bone not found");
    }
    if (!make_bone_position(cabin, "smoke", truck_make_.damage_smoke_point) && !police)
        api::error("Smoke damage bone not found...");
    // Blinker bones are optional and raise no message.
    make_bone_position(cabin, "blinker_l", truck_make_.blinker_points[0]);
    make_bone_position(cabin, "blinker_r", truck_make_.blinker_points[1]);
    if (!make_bone_position(cabin, "sidecam", truck_make_.side_camera) && !police)
        api::error("sidecam bone not found");
    if (!make_bone_position(cabin, "roofcam", truck_make_.roof_camera) && !police)
        api::error("roofcam bone not found");
}

// Writes the front wheels first, then the rear ones, never more than capacity entries, and returns
// how many were written. With capacity 4 and four rear wheels, only two rears are drawn. Front
// entries carry the front model and true, rear entries the rear model and false.
int car_truck_e::drawn_wheels(car_drawn_wheel_t* out, const int capacity) const
{
    int count = 0;
    for (int i = 0; i < 2 && count < capacity; ++i)
        out[count++] = {truck_make_.wheel_places[i], truck_make_.wheel_models[0], true, body_state_.front_visual[i]};
    // The rear count is also bounded by rear_visual_limit, the number of rear_visual lengths
    // sense_ground fills.
    for (int i = 0; i < body_make_.rear_wheel_count && i < rear_visual_limit && count < capacity; ++i)
        out[count++] = {truck_make_.wheel_places[2 + i], truck_make_.wheel_models[1], false,
                        body_state_.rear_visual[i]};
    return count;
}

// Shows each interior part that build resolved for a light model while that model's light bits
// share a bit with the lights switched on, and hides it otherwise. Does nothing when there is no
// interior.
void car_truck_e::light_interior_parts()
{
    psm_t* const interior =
        truck_make_.interior_slot >= 0 ? body_make_.models[truck_make_.interior_slot].model : nullptr;
    if (!interior)
        return;
    for (const car_model_slot_t& slot : body_make_.models)
        for (const int32_t part : slot.interior_parts)
            if (part >= 0)
                api::psm_part_set_visible(interior, part, (slot.light_bits & body_state_.controls.lights) != 0);
}
