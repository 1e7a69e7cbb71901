#pragma once
#include <cstdint>
#include <vector>

#include "road/network/map_array.h"
#include "road/network/map_freeitem.h"
#include "road/segments/server/seg_server_defs.h"

struct cd_bounds_t;
struct psm_info_t;
struct snd_sound_t;

// Whether part `part` of a free-item or headquarters model is drawn (all but its collision part
// "zcoll").
bool seg_scenery_part_drawn(const psm_info_t& info, int32_t part);

// The free items shown near the camera and their ambient sounds, which go on while an item is out of
// view but still within earshot; and how a free item's model is drawn with its look.
class seg_free_items_t {
public:
    explicit seg_free_items_t(const seg_defs_t& defs) : defs_(defs) {}
    seg_free_items_t(const seg_free_items_t&) = delete;
    seg_free_items_t& operator=(const seg_free_items_t&) = delete;

    // Shows free item `index` of `items`: listed, its shown byte set, its sound moved there and started.
    void show(map_array_t<map_freeitem_t>& items, int32_t index);
    // Hides it: its sound stopped, its shown byte cleared, off the list.
    void hide(map_array_t<map_freeitem_t>& items, int32_t index);
    // Hides it before it is taken out of `items`: the shown items above it move down a number with
    // the items that follow it.
    void forget(map_array_t<map_freeitem_t>& items, int32_t index);
    // Each frame before the tree walk: a shown item whose bounds left `query` is no longer drawn; it
    // stays listed while its sound is within 35000 units of the camera, else it leaves the list and
    // its sound stops.
    void update_sounds(map_array_t<map_freeitem_t>& items, const cd_bounds_t& query);
    // Empties the list (on a map change).
    void clear() { shown_.clear(); }
    // The free items shown or still sounding, by index.
    const std::vector<int32_t>& shown() const { return shown_; }

    // Advances every animated free-item model by `dt` seconds.
    void animate(float dt);
    // Draws the shown free items of `items` with their looks' day or `night` shaders.
    void draw(const map_array_t<map_freeitem_t>& items, bool night) const;
    // Draws the parts of free-item model `model` with the shaders of look `look` (the whole model in
    // white when the look does not fit it), in the current world frame.
    void draw_parts(int32_t model, int32_t look, bool night) const;
    // Whether free-item look `look` names one shader for each drawn part of free-item model `model`;
    // reported when it does not (the parts are then drawn white).
    bool check_look(int32_t model, int32_t look) const;

private:
    // The ambient sound of a free item's model, null none.
    snd_sound_t* sound_of(const map_freeitem_t& item) const;

    const seg_defs_t& defs_;
    std::vector<int32_t> shown_;
};
