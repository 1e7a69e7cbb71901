/*
 * Joins separately built geometries into one collision shape. Calls go build_begin, then
 * build_object for each part, then build_end. Each added part keeps its own tree, and its leaf ids
 * are tagged with its part number plus 1. build_end then builds a small tree over the parts'
 * bounds whose lowest nodes are the part roots themselves. Queries that carry an item id are
 * routed to a part through part_of, which reads the tag back. set_rotation turns the parts and
 * refits only the compound's own nodes, using the children-first list made at build time.
 */
#include "physics/cd_geo_compound.h"

#include <algorithm>
#include <vector>

#include "engine/mem.h"

namespace {

// Pool sizes of the tree builder.
constexpr uint32_t builder_items = 512;
constexpr uint32_t builder_groups = 128;

// The bits of an item id that hold the part number plus 1.
constexpr uint32_t part_bits = 0x3Fu << cd_geo_compound_t::part_shift;

}  // namespace

cd_geo_compound_t::cd_geo_compound_t(uint32_t capacity)
{
    set_name("cd_geo_compound_t");
    kind = kind_compound;
    if (capacity > part_limit) {
        report("error: capacity %u cut to the part limit (%u)", capacity, part_limit);
        capacity = part_limit;
    }
    // A zero capacity still allocates one slot, so the arrays are not null. capacity_ stays 0, so
    // build_object turns every part away.
    parts_ = static_cast<cd_geo_t**>(mem_sys_calloc(capacity ? capacity : 1, sizeof(cd_geo_t*)));
    handles_ = static_cast<uint32_t*>(mem_sys_calloc(capacity ? capacity : 1, sizeof(uint32_t)));
    part_roots_ = static_cast<cd_bvnode_t**>(mem_sys_calloc(capacity ? capacity : 1, sizeof(cd_bvnode_t*)));
    if (!parts_ || !handles_ || !part_roots_) {
        report("error: cannot allocate room for %u parts", capacity);
        // With capacity_ at 0 and count_ at 0, the first check in build_object fails for every
        // later part.
        capacity = 0;
    }
    capacity_ = capacity;
    local_bounds_.bounds.set_empty();
}

cd_geo_compound_t::~cd_geo_compound_t()
{
    // clear reads parts_, handles_ and part_roots_, so it has to run before these arrays are
    // freed.
    clear();
    mem_sys_free(parts_);
    mem_sys_free(handles_);
    mem_sys_free(part_roots_);
}

void cd_geo_compound_t::build_begin() { clear(); }

void cd_geo_compound_t::free_tree()
{
    // Only the compound's own inner nodes live in tree_block_. The part trees under them belong to
    // the parts and are left alone.
    root_ = nullptr;
    own_nodes_.clear();
    mem_sys_free(tree_block_);
    tree_block_ = nullptr;
    local_bounds_ = cd_bvnode_t{};
    local_bounds_.bounds.set_empty();
    sphere_ = cd_sphere_t{};
}

void cd_geo_compound_t::clear()
{
    free_tree();
    for (uint32_t i = 0; i < count_; ++i) {
        cd_geo_t* const part = parts_[i];
        // The handle goes back first, whether the part is then destroyed or returned to its other
        // holder.
        part->release_tree(handles_[i]);
        if (part->use_count <= 1) {
            delete part;
        } else {
            // Someone else still holds the part: give it back able to stand alone.
            --part->use_count;
            // Tag 0 clears bits 26-31 again. For example, part 3's id 0x0C000005 goes back to 0x5.
            tag_ids(part_roots_[i], 0);
            part->parent = nullptr;
        }
        parts_[i] = nullptr;
        part_roots_[i] = nullptr;
        handles_[i] = 0;
    }
    count_ = 0;
}

void cd_geo_compound_t::tag_ids(cd_bvnode_t* root, uint32_t tag)
{
    // This is an explicit stack instead of recursion; first is pushed last so it is popped first.
    // root is never null here, because build_object only records non-null roots.
    std::vector<cd_bvnode_t*> pending{root};
    while (!pending.empty()) {
        cd_bvnode_t* const node = pending.back();
        pending.pop_back();
        if (!node->leaf()) {
            pending.push_back(node->second);
            pending.push_back(node->first);
            continue;
        }
        uint32_t* const ids = node->ids();
        // Keeps bits 0-25 and replaces bits 26-31. With tag 2, an id 0x7 becomes 0x08000007. Bits
        // 24-25 are already zero, as ids_fit checked.
        for (uint16_t i = 0; i < node->count(); ++i)
            ids[i] = (ids[i] & ~part_bits) | (tag << part_shift);
    }
}

bool cd_geo_compound_t::ids_fit(const cd_bvnode_t* root)
{
    std::vector<const cd_bvnode_t*> pending{root};
    while (!pending.empty()) {
        const cd_bvnode_t* const node = pending.back();
        pending.pop_back();
        if (!node->leaf()) {
            pending.push_back(node->second);
            pending.push_back(node->first);
            continue;
        }
        for (uint16_t i = 0; i < node->count(); ++i)
            if (node->ids()[i] & ~part_id_mask)
                return false;
    }
    return true;
}

bool cd_geo_compound_t::build_object(cd_geo_t* geometry)
{
    if (!geometry) {
        report("<cd_mesh_t> build_object: no geometry");
        return false;
    }
    // Compounds do not nest; a compound is refused without a message.
    if (geometry->kind == kind_compound)
        return false;
    if (count_ == capacity_) {
        report("<cd_mesh_t> build_object %p: limit (%d) overflow", static_cast<void*>(geometry),
               static_cast<int>(capacity_));
        return false;
    }
    // This check comes before the general parent check so that re-adding a part gets its own
    // message.
    if (geometry->parent == this) {
        report("<cd_mesh_t> build_object %p: is already there", static_cast<void*>(geometry));
        return false;
    }
    if (geometry->parent) {
        report("<cd_mesh_t> build_object %p: is a part of another compound", static_cast<void*>(geometry));
        return false;
    }
    uint32_t handle = 0;
    // get_tree may hand out a handle even without a tree, so every refusal below gives it back.
    cd_bvnode_t* const root = geometry->get_tree(&handle);
    if (!root) {
        geometry->release_tree(handle);
        report("<cd_mesh_t> build_object %p: has no tree", static_cast<void*>(geometry));
        return false;
    }
    if (!ids_fit(root)) {
        geometry->release_tree(handle);
        report("<cd_mesh_t> build_object %p: item ids do not fit in 24 bits", static_cast<void*>(geometry));
        return false;
    }
    parts_[count_] = geometry;
    handles_[count_] = handle;
    part_roots_[count_] = root;
    geometry->parent = this;
    // count_ is raised before tagging, so the part at index 0 gets tag 1. An untagged id (top bits
    // 0) then names no part in part_of.
    ++count_;
    tag_ids(root, count_);
    return true;
}

size_t cd_geo_compound_t::node_size(const cd_bvgroup_t& group, void*)
{
    // A group of one reuses a part's root and needs no bytes. Only a pair needs a new inner node.
    return group.count == 2 ? cd_bvnode_inner_size : 0;
}

cd_bvnode_t* cd_geo_compound_t::make_node(const cd_bvgroup_t& group, void* owner, cd_bvtree_t& tree)
{
    const auto* const self = static_cast<const cd_geo_compound_t*>(owner);
    const std::span<const cd_bvitem_t> items = tree.items_of(group);
    // Item ids are the part indices written in build_end, so they index part_roots_ directly.
    if (items.size() == 1)
        return self->part_roots_[items[0].id];
    // The leaf size of 2 set in build_end limits groups to one or two items.
    if (items.size() != 2)
        return nullptr;
    auto* const node = static_cast<cd_bvnode_t*>(tree.take(cd_bvnode_inner_size));
    if (!node)
        return nullptr;
    node->first = self->part_roots_[items[0].id];
    node->second = self->part_roots_[items[1].id];
    // The new node bounds the union of its two children, each a part root.
    node->bounds = node->first->bounds;
    node->bounds.add_bounds(node->second->bounds);
    return node;
}

void cd_geo_compound_t::build_end()
{
    // Any earlier tree is dropped first, so a repeated build_end starts from the parts alone.
    free_tree();
    cd_bvtree_t builder(builder_items, builder_groups);
    // Threshold 0 and leaf size 2: each leaf group becomes a part root or a node over two of them
    // (see make_node).
    builder.set_callbacks(this, 0.0f, 2, make_node, node_size, nullptr);
    bool all_boxes = true;
    for (uint32_t i = 0; i < count_; ++i) {
        const cd_bounds_t& bounds = parts_[i]->get_bounds()->bounds;
        cd_bvitem_t* const item = builder.add_item();
        item->id = i;
        for (int axis = 0; axis < 3; ++axis) {
            item->minimum[axis] = bounds.minimum[axis];
            item->maximum[axis] = bounds.maximum[axis];
            item->centre[axis] = (bounds.minimum[axis] + bounds.maximum[axis]) * 0.5f;
        }
        all_boxes = all_boxes && (parts_[i]->flags & 1);
    }
    // The low flag bit is set only when every part has it. With no parts the loop never clears
    // all_boxes, so the bit is set.
    if (all_boxes)
        flags |= 1;
    else
        flags &= static_cast<uint8_t>(~1u);
    size_t size = 0;
    root_ = builder.build(&size, &tree_block_);
    // The refit list has to be made from the tree just built. The nodes in it live in tree_block_.
    order_own_nodes();
    if (root_)
        derive_bounds(*root_, local_bounds_, sphere_);
}

cd_bvnode_t* cd_geo_compound_t::get_tree(uint32_t* handle)
{
    if (handle)
        *handle = 0;
    return root_;
}

void cd_geo_compound_t::release_tree(uint32_t) {}

cd_geo_t* cd_geo_compound_t::part_of(uint32_t id) const
{
    const uint32_t number = id >> part_shift;
    // For example, id 0x08000007 gives number 2 and so parts_[1]. Number 0 or a number above
    // count_ gives null.
    return number >= 1 && number <= count_ ? parts_[number - 1] : nullptr;
}

void cd_geo_compound_t::get_item(cd_item_t& item, int redirect)
{
    if (redirect && parent) {
        parent->get_item(item, redirect);
        return;
    }
    cd_geo_t* const part = part_of(item.id);
    if (!part) {
        report("get_item: no part for item %#x", item.id);
        item.request = 0;
        item.vertex_count = 0;
        return;
    }
    const uint32_t id = item.id;
    // The part sees its id without the tag. Passing redirect 0 keeps the part from sending the
    // request straight back here through its parent. The id is restored afterwards for the caller.
    item.id = id & part_id_mask;
    part->get_item(item, 0);
    item.id = id;
}

int cd_geo_compound_t::segment_test(const vec3_t& start, const vec3_t& vector, uint32_t id, float* fraction,
                                    uint32_t spare)
{
    cd_geo_t* const part = part_of(id);
    if (!part) {
        report("segment_test: no part for item %#x", id);
        return 0;
    }
    // The part looks its triangles up through this compound, so it is handed the id its tree holds.
    return part->segment_test(start, vector, id, fraction, spare);
}

bool cd_geo_compound_t::pri_collide(const cd_query_context_t& context, const cd_item_t& primitive,
                                    cd_geo_t** geometry_out, uint32_t* item_out)
{
    *geometry_out = this;
    *item_out = cd_item_none;
    for (uint32_t i = 0; i < count_; ++i) {
        cd_geo_t* hit = nullptr;
        uint32_t hit_item = cd_item_none;
        // Parts are asked in the order they were added, and the first hit ends the search. A part
        // that leaves its geometry out null is named itself.
        if (parts_[i]->pri_collide(context, primitive, &hit, &hit_item)) {
            *geometry_out = hit ? hit : parts_[i];
            *item_out = hit_item;
            return true;
        }
    }
    return false;
}

bool cd_geo_compound_t::is_part_root(const cd_bvnode_t* node) const
{
    // This is a linear scan, so order_own_nodes costs parts times nodes.
    for (uint32_t i = 0; i < count_; ++i)
        if (part_roots_[i] == node)
            return true;
    return false;
}

void cd_geo_compound_t::order_own_nodes()
{
    // The compound's own nodes lie above the part roots; visiting parents first and keeping the
    // reverse bounds every child before its parent.
    own_nodes_.clear();
    if (!root_)
        return;
    std::vector<cd_bvnode_t*> pending{root_};
    while (!pending.empty()) {
        cd_bvnode_t* const node = pending.back();
        pending.pop_back();
        // When the compound holds one part, root_ is that part's root, and the list stays empty.
        if (node->leaf() || is_part_root(node))
            continue;
        own_nodes_.push_back(node);
        pending.push_back(node->first);
        pending.push_back(node->second);
    }
    std::reverse(own_nodes_.begin(), own_nodes_.end());
}

void cd_geo_compound_t::refit_own()
{
    for (cd_bvnode_t* const node : own_nodes_) {
        // Relies on the children-first order, so each child's bounds are current before its parent
        // reads them.
        node->bounds = node->first->bounds;
        node->bounds.add_bounds(node->second->bounds);
    }
}

void cd_geo_compound_t::set_rotation(quat_t rotation)
{
    for (uint32_t i = 0; i < count_; ++i)
        parts_[i]->set_rotation(rotation);
    // Before build_end the parts alone carry the rotation; the build then bounds them as turned.
    if (!root_)
        return;
    // refit_own reads the part roots' bounds, so the parts have to turn before it runs.
    refit_own();
    derive_bounds(*root_, local_bounds_, sphere_);
}
