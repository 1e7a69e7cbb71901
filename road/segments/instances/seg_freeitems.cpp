// The free items shown near the camera, and their ambient sounds, which go on while the item is out of
// view but still within earshot.
#include <algorithm>

#include "engine/gfx_view.h"
#include "engine/psm.h"
#include "engine/snd.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

namespace {

// Beyond this squared distance from the camera an item out of view stops sounding (35000 units).
constexpr float sound_reach_squared = 1.225e9f;
// Mask for the low byte of item.shown, which marks the item as drawn this pass; show sets that
// byte to 1 and hide and update_sounds clear it, leaving the upper bits as they were.
constexpr uint32_t shown_byte = 0xFFu;

// Accepts only indices inside the map array, so negative indices and indices at or past count are
// rejected.
bool valid_item(const map_array_t<map_freeitem_t>& items, const int32_t index)
{
    return index >= 0 && index < items.count;
}

}  // namespace

// Gives null for a model index out of range; an in-range model may still have no sound.
snd_sound_t* seg_server_t::freeitem_sound(const map_freeitem_t& item) const
{
    return item.model >= 0 && static_cast<size_t>(item.model) < defs_.freeitem_models.size()
               ? defs_.freeitem_models[static_cast<size_t>(item.model)].sound
               : nullptr;
}

// Returns false without any message for a bad model index or a model with no mesh. Otherwise it
// counts only the parts scenery_part_drawn accepts and requires the look's model_count to equal
// that count, reporting an error when they differ or the look is unknown.
bool seg_server_t::check_freeitem_look(const int32_t model, const int32_t look) const
{
    if (model < 0 || static_cast<size_t>(model) >= defs_.freeitem_models.size() ||
        !defs_.freeitem_models[static_cast<size_t>(model)].model)
        return false;
    const freeitem_model_t& item_model = defs_.freeitem_models[static_cast<size_t>(model)];
    const psm_info_t* const info = api::psm_get_info(item_model.model);
    int32_t parts = 0;
    for (int32_t part = 0; info && part < info->part_count; ++part)
        parts += scenery_part_drawn(*info, part) ? 1 : 0;
    const bool known = look >= 0 && static_cast<size_t>(look) < defs_.freeitem_looks.size();
    if (known && defs_.freeitem_looks[static_cast<size_t>(look)].model_count == parts)
        return true;
    api::error("look shaders count and free item part count doesn't match!\n(model : %s, look : %s", item_model.name,
               known ? defs_.freeitem_looks[static_cast<size_t>(look)].name : "none");
    return false;
}

void seg_server_t::show_free_item(map_array_t<map_freeitem_t>& items, const int32_t index)
{
    if (!valid_item(items, index))
        return;
    map_freeitem_t& item = items[index];
    // shown_node marks membership in the shown list, so showing an item again never adds its index
    // twice; the look is checked only on that first entry.
    if (item.shown_node == 0) {
        live_.shown_freeitems.push_back(index);
        item.shown_node = 1;
        check_freeitem_look(item.model, item.look);
    }
    // Only the low byte changes, for example 0x0300 becomes 0x0301.
    item.shown = (item.shown & ~shown_byte) | 1u;
    // The sound is moved to the item on every call but started only when it is not already
    // playing, so repeated shows do not restart it.
    if (snd_sound_t* const sound = freeitem_sound(item)) {
        const float at[3] = {item.position.x, item.position.y, item.position.z};
        api::snd_position(sound, at);
        if (!api::snd_playing(sound))
            api::snd_play(sound);
    }
}

void seg_server_t::hide_free_item(map_array_t<map_freeitem_t>& items, const int32_t index)
{
    if (!valid_item(items, index))
        return;
    map_freeitem_t& item = items[index];
    if (snd_sound_t* const sound = freeitem_sound(item))
        api::snd_stop(sound);
    item.shown &= ~shown_byte;
    item.shown_node = 0;
    // Erase-remove drops every occurrence of the index from the list.
    live_.shown_freeitems.erase(std::remove(live_.shown_freeitems.begin(), live_.shown_freeitems.end(), index),
                                live_.shown_freeitems.end());
}

// After hiding, every stored index above the forgotten one moves down by one; for example, list
// {2,5,7} and forgetting 5 gives {2,6}.
void seg_server_t::forget_free_item(map_array_t<map_freeitem_t>& items, const int32_t index)
{
    hide_free_item(items, index);
    for (int32_t& shown : live_.shown_freeitems)
        if (shown > index)
            --shown;
}

void seg_server_t::update_sounds(map_array_t<map_freeitem_t>& items, const cd_bounds_t& query)
{
    gfx_camera_t camera{};
    api::gfx_get_camera(&camera);
    // i advances only when an entry is kept; an erase leaves i on the next entry.
    for (size_t i = 0; i < live_.shown_freeitems.size();) {
        const int32_t index = live_.shown_freeitems[i];
        if (!valid_item(items, index)) {
            live_.shown_freeitems.erase(live_.shown_freeitems.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        map_freeitem_t& item = items[index];
        if (item.bounds.overlaps(query)) {
            ++i;
            continue;
        }
        // Outside the query the item is no longer drawn, but it may stay listed so its sound goes
        // on.
        item.shown &= ~shown_byte;
        snd_sound_t* const sound = freeitem_sound(item);
        const float dx = item.position.x - camera.position[0];
        const float dy = item.position.y - camera.position[1];
        const float dz = item.position.z - camera.position[2];
        // An item with a sound stays listed while within reach: at 30000 units, 9e8 is at most
        // 1.225e9 and it is kept; at 40000 units, 1.6e9 is above the limit and it is dropped.
        if (sound && dx * dx + dy * dy + dz * dz <= sound_reach_squared) {
            ++i;
            continue;
        }
        if (sound && api::snd_playing(sound))
            api::snd_stop(sound);
        // Clearing shown_node lets a later show add the item to the list again.
        item.shown_node = 0;
        live_.shown_freeitems.erase(live_.shown_freeitems.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
