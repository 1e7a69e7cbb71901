/*
 * A use-counted store shared by all worlds: acquire and release bracket its life, place casts a
 * ray and places one decal at the hit or spreads it over every geometry within `size` of it, and
 * lookup maps a world serial and script to a decal entity made from the script's block on first
 * use. Each instance placed is appended to the class list named by its decal's type_class, and
 * refresh, remove and the clear calls reach decals through the key table.
 */
#include "world/decal_cache.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/cache.h"
#include "engine/eblock.h"
#include "engine/reset.h"
#include "common/cache_lists.h"
#include "physics/scene_proc.h"
#include "common/cached_cast.h"
#include "common/engine_api.h"
#include "physics/physproc.h"
#include "world/decal_generic.h"

namespace {

decal_cache_t the_cache;

// Registered at the order just after reset_order_processes; the engine reset empties the count and
// the keys without dropping references.
const engine_reset_registrar_t reset_cache(reset_order_processes + 1, [] { the_cache.reset(); });

decal_generic_e* decal_of(const c_item_t* item)
{
    // Null for a missing item, a non-entity item, an empty object or an entity that is not a
    // decal_generic_e.
    return item && item->kind == ci_kind_entity && item->object
               ? cached_cast<decal_generic_e>(static_cast<entity_t*>(item->object))
               : nullptr;
}

}  // namespace

decal_cache_t& decal_cache() { return the_cache; }

void decal_cache_install() { decal_store_install(&the_cache); }

void decal_cache_t::acquire(int limit)
{
    // Only the first of nested acquires sets the limits; later ones just count.
    if (uses_++ > 0)
        return;
    keys_.clear();
    for (int c = 0; c < class_count; ++c)
        cache_list_set_capacity(static_cast<uint8_t>(c), limit < 1 ? 0 : limit);
}

void decal_cache_t::release()
{
    // A release with no use outstanding does nothing; only the one bringing the count to zero
    // tears down.
    if (uses_ <= 0 || --uses_ > 0)
        return;
    clear_all();
    // The items are gathered and the table emptied first, so the loop below does not walk keys_
    // while references are dropped.
    std::vector<c_item_t*> items;
    for (const auto& [key, item] : keys_)
        items.push_back(item);
    keys_.clear();
    for (c_item_t* item : items) {
        for (int c = 0; c < class_count; ++c)
            cache_list_remove(static_cast<uint8_t>(c), item);
        // Drops the reference lookup took when it stored the item.
        api::ci_dec_refs(item);
    }
}

void decal_cache_t::reset()
{
    uses_ = 0;
    keys_.clear();
}

c_item_t* decal_cache_t::find(const std::string& key) const
{
    const auto found = keys_.find(key);
    return found == keys_.end() ? nullptr : found->second;
}

c_item_t* decal_cache_t::place(vprocess_t* process, const vec3_t& start, const vec3_t& end, const phys_pair_t& filter,
                               const char* script, const decal_params_t& params, int flags, float size)
{
    auto* world = cached_cast<scene_proc_t>(process);
    if (!world || !script)
        return nullptr;
    const phys_contact_t* contact = world->physics().ray_cast(start, end, &filter, nullptr, 0, 0);
    if (!contact || !contact->second)
        return nullptr;
    decal_hit_t hit;
    hit.geometry = contact->second;
    hit.point = contact->position;
    hit.direction = (end - start).normalized();
    hit.item = contact->second_item;
    hit.other_item = contact->first_item;
    // A size of zero or less places one instance at the hit; any nonzero flags means keep.
    if (size <= 0.0f)
        return lookup(world, hit, script, params, flags != 0);

    const vec3_t reach{size, size, size};
    // The kept list's nodes serve the next spread (a shadow is spread every frame), unless a placement
    // made while spreading is asking.
    std::optional<vptrlist_t<cd_geo_t*>> own;
    vptrlist_t<cd_geo_t*>& touched = touched_.is_empty() ? touched_ : own.emplace();
    c_item_t* last = nullptr;
    const bool found = world->physics().query_box(hit.point - reach, hit.point + reach, touched, &filter);
    // Each touched geometry gets a copy of the hit with its own geometry and no items; `last`
    // keeps the last instance placed, so a spread where every lookup fails answers null.
    for (auto* node = found ? touched.first() : nullptr; node; node = node->next()) {
        decal_hit_t each = hit;
        each.geometry = node->value();
        each.item = cd_item_none;
        each.other_item = cd_item_none;
        if (c_item_t* placed = lookup(world, each, script, params, flags != 0))
            last = placed;
    }
    touched.remove_all();
    return found ? last : nullptr;
}

c_item_t* decal_cache_t::lookup(scene_proc_t* world, const decal_hit_t& hit, const char* script,
                                const decal_params_t& params, bool keep)
{
    // The whole script name: two long names that begin alike are two decals. The key is made in a kept
    // buffer: every shadow looks its decal up every frame.
    char serial[16];
    // Sixteen characters hold any int; e.g. world 3 with script "shadow" gives the key "3|shadow".
    char* const serial_end = std::to_chars(serial, serial + sizeof serial, static_cast<int>(world->world_serial())).ptr;
    key_.assign(serial, serial_end);
    key_ += '|';
    key_ += script;
    c_item_t* item = find(key_);
    if (!item) {
        // Making the decal may look other decals up.
        const std::string key = key_;
        eblock_t* block = world->eblock_from_name(script);
        if (!block || !world->init_eblock(block)) {
            api::warning("decal script %s cannot be loaded", script);
            return nullptr;
        }
        decal_generic_e* decal = cached_cast<decal_generic_e>(block->root());
        if (!decal || !decal->item()) {
            api::warning("decal script %s does not make a decal", script);
            // The block is destroyed only here; a block that made a decal lives on with it.
            world->destroy_eblock(block);
            return nullptr;
        }
        item = decal->item();
        // The cache's own reference, dropped by remove with from_keys or by the last release;
        // reset forgets it without dropping it.
        api::ci_inc_refs(item);
        keys_[key] = item;
        decal->set_script_name(script);
    }
    decal_generic_e* decal = decal_of(item);
    if (!decal)
        return nullptr;
    // A type_class of 255 or more has no list; e.g. 300 is refused with a warning and nothing is
    // placed.
    if (decal->type_class >= static_cast<uint32_t>(class_count)) {
        api::warning("decal script %s names class %u; classes run from 0 to %d", script, decal->type_class,
                     class_count - 1);
        return nullptr;
    }
    const auto list = static_cast<uint8_t>(decal->type_class);
    // Trims the class to below its limit, oldest first, before the new instance joins it.
    cache_list_set_capacity(list, cache_list_capacity(list));
    // A decal that was cleared (its last instance trimmed, even just now) takes the new instance and
    // lives on, rather than take it with it when its block goes.
    decal->revive();
    // A failed placement leaves the decal cached in the key table but adds nothing to its class
    // list.
    if (!decal->place(hit, &params, keep))
        return nullptr;
    cache_list_append(list, item);
    return item;
}

void decal_cache_t::refresh(c_item_t* item)
{
    decal_generic_e* decal = decal_of(item);
    // Only a decal with a negative life is emptied; any other keeps its instances.
    if (!decal || decal->life() >= 0.0f)
        return;
    decal->remove_oldest(INT_MAX);
}

void decal_cache_t::remove(c_item_t* item, bool from_keys)
{
    if (!item)
        return;
    for (int c = 0; c < class_count; ++c)
        cache_list_remove(static_cast<uint8_t>(c), item);
    // With from_keys false the decal stays cached and its reference held.
    if (!from_keys)
        return;
    // Only the first matching key is erased, with one reference dropped.
    for (auto it = keys_.begin(); it != keys_.end(); ++it)
        if (it->second == item) {
            keys_.erase(it);
            api::ci_dec_refs(item);
            return;
        }
}

bool decal_cache_t::clear(c_item_t* item)
{
    // Clears the decal's instances but keeps it cached; true whenever the item is in the table,
    // even if it is not a decal.
    for (const auto& [key, cached] : keys_)
        if (cached == item) {
            if (decal_generic_e* decal = decal_of(item))
                decal->clear();
            return true;
        }
    return false;
}

bool decal_cache_t::clear_entity(const entity_t* entity)
{
    for (const auto& [key, cached] : keys_)
        if (cached && cached->object == entity) {
            if (decal_generic_e* decal = decal_of(cached))
                decal->clear();
            return true;
        }
    return false;
}

void decal_cache_t::clear_all()
{
    std::vector<c_item_t*> items;
    for (const auto& [key, item] : keys_)
        items.push_back(item);
    for (c_item_t* item : items)
        if (decal_generic_e* decal = decal_of(item))
            decal->clear();
}
