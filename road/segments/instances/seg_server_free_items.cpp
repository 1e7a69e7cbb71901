// The free items shown near the camera, and their ambient sounds, which go on while the item is out of
// view but still within earshot; how a free item's model is drawn with its look, and animated.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "engine/psm.h"
#include "engine/snd.h"
#include "common/engine_api.h"
#include "road/segments/instances/seg_server_view.h"
#include "road/segments/server/seg_server_free_items.h"

namespace {

// Beyond this squared distance from the camera an item out of view stops sounding (35000 units).
constexpr float sound_reach_squared = 1.225e9f;
// Mask for the low byte of item.shown, set to 1 by show and cleared by hide and update_sounds;
// draw skips items whose low byte is zero.
constexpr uint32_t shown_byte = 0xFFu;
// The part of a free-item model that is its collision mesh, never drawn.
constexpr const char* collision_part = "zcoll";
// Colour passed with every free-item part drawn.
constexpr unsigned item_white = 0xFFFFFFFFu;

bool valid_item(const map_array_t<map_freeitem_t>& items, const int32_t index)
{
    return index >= 0 && index < items.count;
}

}  // namespace

snd_sound_t* seg_free_items_t::sound_of(const map_freeitem_t& item) const
{
    return item.model >= 0 && static_cast<size_t>(item.model) < defs_.freeitem_models.size()
               ? defs_.freeitem_models[static_cast<size_t>(item.model)].sound
               : nullptr;
}

// Returns false silently for a bad model index or a model with no mesh. Otherwise it requires the
// look's model_count to equal the number of parts other than the collision part, and reports an
// error on a mismatch or an unknown look.
bool seg_free_items_t::check_look(const int32_t model, const int32_t look) const
{
    if (model < 0 || static_cast<size_t>(model) >= defs_.freeitem_models.size() ||
        !defs_.freeitem_models[static_cast<size_t>(model)].model)
        return false;
    const freeitem_model_t& item_model = defs_.freeitem_models[static_cast<size_t>(model)];
    const psm_info_t* const info = api::psm_get_info(item_model.model);
    int32_t parts = 0;
    for (int32_t part = 0; info && part < info->part_count; ++part)
        parts += seg_scenery_part_drawn(*info, part) ? 1 : 0;
    const bool known = look >= 0 && static_cast<size_t>(look) < defs_.freeitem_looks.size();
    if (known && defs_.freeitem_looks[static_cast<size_t>(look)].model_count == parts)
        return true;
    api::error("look shaders count and free item part count doesn't match!\n(model : %s, look : %s", item_model.name,
               known ? defs_.freeitem_looks[static_cast<size_t>(look)].name : "none");
    return false;
}

void seg_free_items_t::show(map_array_t<map_freeitem_t>& items, const int32_t index)
{
    if (!valid_item(items, index))
        return;
    map_freeitem_t& item = items[index];
    // shown_node guards against adding the same index twice, and the look is checked only when the
    // item joins the list.
    if (item.shown_node == 0) {
        shown_.push_back(index);
        item.shown_node = 1;
        check_look(item.model, item.look);
    }
    item.shown = (item.shown & ~shown_byte) | 1u;
    // The sound follows the item on each call but starts only if it is not already playing.
    if (snd_sound_t* const sound = sound_of(item)) {
        const float at[3] = {item.position.x, item.position.y, item.position.z};
        api::snd_position(sound, at);
        if (!api::snd_playing(sound))
            api::snd_play(sound);
    }
}

void seg_free_items_t::hide(map_array_t<map_freeitem_t>& items, const int32_t index)
{
    if (!valid_item(items, index))
        return;
    map_freeitem_t& item = items[index];
    if (snd_sound_t* const sound = sound_of(item))
        api::snd_stop(sound);
    item.shown &= ~shown_byte;
    item.shown_node = 0;
    // Removes every occurrence of the index from shown_.
    shown_.erase(std::remove(shown_.begin(), shown_.end(), index), shown_.end());
}

// Every listed index above the forgotten one is shifted down; for example, {2,5,7} with 5
// forgotten gives {2,6}.
void seg_free_items_t::forget(map_array_t<map_freeitem_t>& items, const int32_t index)
{
    hide(items, index);
    for (int32_t& shown : shown_)
        if (shown > index)
            --shown;
}

void seg_free_items_t::update_sounds(map_array_t<map_freeitem_t>& items, const cd_bounds_t& query)
{
    gfx_camera_t camera{};
    api::gfx_get_camera(&camera);
    // i moves on only when an entry is kept, since an erase already brings the next entry to
    // position i.
    for (size_t i = 0; i < shown_.size();) {
        const int32_t index = shown_[i];
        if (!valid_item(items, index)) {
            shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        map_freeitem_t& item = items[index];
        if (item.bounds.overlaps(query)) {
            ++i;
            continue;
        }
        // Leaving the query stops the drawing but not yet the sound; the item stays listed while
        // it is within earshot.
        item.shown &= ~shown_byte;
        snd_sound_t* const sound = sound_of(item);
        const float dx = item.position.x - camera.position[0];
        const float dy = item.position.y - camera.position[1];
        const float dz = item.position.z - camera.position[2];
        // Worked case: an item 30000 units away gives 9e8, at most 1.225e9, so it stays; at 40000
        // units, 1.6e9 is over the limit and it is dropped.
        if (sound && dx * dx + dy * dy + dz * dz <= sound_reach_squared) {
            ++i;
            continue;
        }
        if (sound && api::snd_playing(sound))
            api::snd_stop(sound);
        // With shown_node cleared, the next show puts the item back in the list.
        item.shown_node = 0;
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A part counts as drawn unless its name equals collision_part exactly; a part with no name is
// drawn.
bool seg_scenery_part_drawn(const psm_info_t& info, const int32_t part)
{
    const char* const name = info.parts[part].name;
    return !name || std::strcmp(name, collision_part) != 0;
}

void seg_free_items_t::draw_parts(const int32_t model, const int32_t look, const bool night) const
{
    if (model < 0 || static_cast<size_t>(model) >= defs_.freeitem_models.size())
        return;
    psm_t* const psm = defs_.freeitem_models[static_cast<size_t>(model)].model;
    const psm_info_t* const info = psm ? api::psm_get_info(psm) : nullptr;
    if (!info)
        return;
    // The parts drawn: all but the collision part.
    std::vector<int32_t> parts;
    // Part numbers are collected in order, so the i-th entry is the i-th drawn part, not the i-th
    // model part.
    for (int32_t part = 0; part < info->part_count; ++part)
        if (seg_scenery_part_drawn(*info, part))
            parts.push_back(part);
    const freeitem_look_t* const chosen = look >= 0 && static_cast<size_t>(look) < defs_.freeitem_looks.size()
                                              ? &defs_.freeitem_looks[static_cast<size_t>(look)]
                                              : nullptr;
    // A look names one shader pair per drawn part; with a look that does not fit, the parts are white.
    const bool fits = chosen && chosen->model_count == static_cast<int32_t>(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        // Without a fitting look, every part gets pair -1 and so a null shader.
        const int32_t pair = fits ? chosen->models[i] : -1;
        const gfx_shader_t* shader = nullptr;
        if (pair >= 0 && static_cast<size_t>(pair) < defs_.freeitem_shaders.size()) {
            const seg_shader_pair_t& shaders = defs_.freeitem_shaders[static_cast<size_t>(pair)];
            // Night picks the pair's second shader and day its first.
            shader = night ? shaders.second.shader : shaders.first.shader;
        }
        api::psm_draw_part(psm, parts[i], shader, 1, item_white);
    }
}

void seg_free_items_t::draw(const map_array_t<map_freeitem_t>& items, const bool night) const
{
    for (const int32_t index : shown_) {
        if (index < 0 || index >= items.count)
            continue;
        const map_freeitem_t& item = items[index];
        // Items kept only for their sound have this byte cleared by update_sounds, so they are
        // listed but not drawn.
        if ((item.shown & 0xFFu) == 0)
            continue;
        quat_t rotation;
        rotation.set_ypr(item.rotation);
        // placed is declared before draw_parts and stays in scope through it.
        const seg_placed_t placed(item.position, rotation);
        draw_parts(item.model, item.look, night);
    }
}

// Time is added to the shared model rather than to each item, so every item of a model is at the
// same point of its animation.
void seg_free_items_t::animate(const float dt)
{
    for (const freeitem_model_t& item : defs_.freeitem_models)
        if (item.model && item.animation >= 0)
            api::psm_add_time(item.model, dt);
}
