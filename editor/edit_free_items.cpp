/*
 * Makes, places, raises, turns, removes and edits the editor's free items. Placing with a rebuild
 * measures the item's bounds from its model's vertices, turned by the item's rotation and moved to
 * its place, then rebuilds the item tree. Creating, raising, turning and the property dialog all
 * go through that placing. Removal shifts the later records down one.
 */
#include <algorithm>
#include <cmath>

#include "engine/matrix.h"
#include "engine/psm.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"

void edit_items_t::create_free_item(vec3_t& point)
{
    map_freeitem_t choice{};
    copy_item_choice(choice, ctrl_.settings().free_item_defaults);
    const int32_t result = ctrl_.dialogs().open_prop_dialog(&choice, edit_dialog_free_item, 0);
    // An answer below 1 makes nothing; an answer of 2 also keeps the choice for the next item.
    if (result < 1)
        return;
    if (result == 2)
        ctrl_.remember_free_item(choice);
    const int32_t index = ctrl_.add_freeitem();
    if (index < 0)
        return;
    copy_item_choice(ctrl_.freeitems[index], choice);
    // The new item takes the remembered item height, and since `point` is a reference the caller's
    // point takes it too.
    point.y = static_cast<float>(ctrl_.settings().item_height);
    place_free_item(index, point, true);
}

void edit_items_t::place_free_item(const int32_t index, const vec3_t& point, const bool rebuild)
{
    if (!ctrl_.freeitems.valid(index))
        return;
    map_freeitem_t& item = ctrl_.freeitems[index];
    item.position = point;
    // Without a rebuild, the bounds and the item tree still describe the old place.
    if (!rebuild)
        return;
    mat4_t turn;
    matrix_set_rotate(turn, item.rotation);
    item.bounds.set_empty();
    // With no segment server, or a model number outside the defined free item models, there is no
    // model, and the bounds fall back to the item's place alone.
    psm_t* const model = ctrl_.seg_server && item.model >= 0 &&
                                 item.model < static_cast<int32_t>(ctrl_.seg_server->defs().freeitem_models.size())
                             ? ctrl_.seg_server->defs().freeitem_models[static_cast<size_t>(item.model)].model
                             : nullptr;
    const psm_info_t* const info = model ? api::psm_get_info(model) : nullptr;
    for (int part = 0; info && part < info->part_count; ++part) {
        int count = 0;
        const vec3_t* const positions = api::psm_update_gdata(model, part, &count);
        for (int v = 0; positions && v < count; ++v) {
            const vec3_t at = mult_point_matrix(turn, positions[v]) + point;
            item.bounds.add_point(at.x, at.y, at.z);
        }
    }
    // A model that gives no vertices still leaves a volume at the item's place, so that it can be found.
    if (item.bounds.minimum[0] > item.bounds.maximum[0])
        item.bounds.add_point(point.x, point.y, point.z);
    ctrl_.build_item_tree();
}

float edit_items_t::raise_free_item(const int32_t index, const float delta)
{
    if (!ctrl_.freeitems.valid(index))
        return 0.0f;
    const vec3_t at = ctrl_.freeitems[index].position;
    const float height = at.y + delta;
    // The remembered height is truncated: an item at y 100 raised by 2.5 goes to 102.5, but the
    // next new item takes 102.
    ctrl_.remember_item_height(static_cast<int32_t>(height));
    place_free_item(index, vec3_t(at.x, height, at.z), true);
    return height;
}

void edit_items_t::turn_free_item(const int32_t index, const float a, const float b, const float c)
{
    if (!ctrl_.freeitems.valid(index))
        return;
    map_freeitem_t& item = ctrl_.freeitems[index];
    // The angles add to the current rotation, and the rebuild measures the bounds at the new turn.
    item.rotation += vec3_t(a, b, c);
    place_free_item(index, item.position, true);
}

void edit_items_t::remove_free_item(const int32_t index)
{
    edit_height_target_t& height_target = ctrl_.pointer_editing().height_target();
    if (!ctrl_.freeitems.valid(index))
        return;
    // The segment server is told first, while `index` still names this item.
    if (ctrl_.seg_server)
        ctrl_.seg_server->free_items().forget(ctrl_.freeitems, index);
    std::copy(ctrl_.freeitems.begin() + index + 1, ctrl_.freeitems.end(), ctrl_.freeitems.begin() + index);
    --ctrl_.freeitems.count;
    // A height target at or above the removed index is cleared rather than renumbered.
    if (height_target.kind == edit_pick_free_item && height_target.index >= index)
        height_target = edit_height_target_t{};
}

void edit_items_t::free_item_properties(const int32_t index)
{
    if (!ctrl_.freeitems.valid(index))
        return;
    const int32_t result = ctrl_.dialogs().open_prop_dialog(&ctrl_.freeitems[index], edit_dialog_free_item, 0);
    if (result < 1)
        return;
    // The dialog edits the record in place, so the item is placed again at its possibly edited
    // position to measure its bounds anew.
    place_free_item(index, ctrl_.freeitems[index].position, true);
    if (result == 2)
        ctrl_.remember_free_item(ctrl_.freeitems[index]);
    ctrl_.set_modified(true);
}
