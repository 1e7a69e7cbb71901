/*
 * Shared behaviour of the collision geometry: defaults for the optional virtuals, a triangle
 * segment test and a bottom-up tree refit fed by get_item, pose setters writing the own pose or
 * the body's states, and name-prefixed logging. derive_bounds turns a refitted root into the
 * bounds record and sphere.
 */
#include "physics/cd_geo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "physics/phys_body.h"
#include "physics/tri_tests.h"

// The default pose's matrices are built at once, so they are valid before any setter runs.
cd_geo_t::cd_geo_t() { pose.update_matrices(); }

cd_geo_t::~cd_geo_t()
{
    // The attached body is told to clear its geometry before this one goes away.
    if (body)
        body->clear_geom();
    body = nullptr;
}

// The corners are ignored: the whole tree and get_tree's handle go back.
cd_bvnode_t* cd_geo_t::get_tree_in_box(uint32_t* handle, const vec3_t&, const vec3_t&) { return get_tree(handle); }

const cd_bvpack_t* cd_geo_t::get_pack(const cd_bvnode_t*) { return nullptr; }

const cd_bvcompact_t* cd_geo_t::get_compact(const cd_bvnode_t*) { return nullptr; }

cd_polyhedron_t* cd_geo_t::get_polyhedron() { return nullptr; }

int cd_geo_t::segment_test(const vec3_t& start, const vec3_t& vector, uint32_t id, float* fraction, uint32_t)
{
    cd_item_t item;
    item.id = id;
    item.request = cd_item_t::request_vertices;
    get_item(item, 1);
    // Anything but three non-null vertices counts as a miss: 0, with fraction untouched.
    if (item.vertex_count != 3 || !item.vertex[0] || !item.vertex[1] || !item.vertex[2])
        return 0;
    return cd_triangle_segment_test(*item.vertex[0], *item.vertex[1], *item.vertex[2], start, vector, fraction) ? 1 : 0;
}

bool cd_geo_t::pri_collide(const cd_query_context_t&, const cd_item_t&, cd_geo_t**, uint32_t*)
{
    report("pri_collide NOT IMPLEMENTED!");
    return false;
}

void cd_geo_t::refit_node(cd_bvnode_t* node)
{
    // A given node is refitted with no handle; otherwise the handle is released even without a
    // root.
    if (node) {
        refit_tree(node);
        return;
    }
    uint32_t handle = 0;
    cd_bvnode_t* const root = get_tree(&handle);
    if (root)
        refit_tree(root);
    release_tree(handle);
}

void cd_geo_t::refit_tree(cd_bvnode_t* root)
{
    // Parents come before their children in `order`, so walking it backwards refits children first.
    std::vector<cd_bvnode_t*> order;
    std::vector<cd_bvnode_t*> pending{root};
    while (!pending.empty()) {
        cd_bvnode_t* const node = pending.back();
        pending.pop_back();
        order.push_back(node);
        if (!node->leaf()) {
            pending.push_back(node->first);
            pending.push_back(node->second);
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        cd_bvnode_t* const node = *it;
        if (node->leaf()) {
            // Leaves start from empty, so a leaf with no ids stays empty and adds nothing to its
            // parent's union.
            node->bounds.set_empty();
            const uint16_t count = node->count();
            for (uint16_t i = 0; i < count; ++i) {
                cd_item_t item;
                item.id = node->ids()[i];
                // Only the bound is asked for; with redirect set, a part of a compound has its
                // parent answer.
                item.request = cd_item_t::request_bounds;
                get_item(item, 1);
                node->bounds.add_bounds(item.bounds);
            }
        } else {
            node->bounds = node->first->bounds;
            node->bounds.add_bounds(node->second->bounds);
        }
    }
}

void cd_geo_t::set_position(const vec3_t& position)
{
    if (!body) {
        pose.position = position;
        frame_dirty = 1;
        return;
    }
    // Attached, the current state (when present) and the next state both take it; the flag goes on
    // the body's geometry.
    if (body->current)
        body->current->position = position;
    body->next.position = position;
    if (body->geometry)
        body->geometry->frame_dirty = 1;
}

void cd_geo_t::set_orientation(const quat_t& orientation)
{
    if (!body) {
        pose.orientation = orientation;
        pose.update_matrices();
        frame_dirty = 1;
        return;
    }
    if (body->current) {
        body->current->orientation = orientation;
        body->current->update_matrices();
    }
    body->next.orientation = orientation;
    body->next.update_matrices();
    // The shape turns with the body at once: a commit turns it only when the body's turn changes, and a
    // body placed turned (a trailer waiting in a yard) may never change it.
    if (body->geometry) {
        body->geometry->set_rotation(orientation);
        body->geometry->frame_dirty = 1;
    }
}

void cd_geo_t::update_axial()
{
    frame.identity();
    frame.translate(pose.position);
}

// Cut to 63 characters plus the terminator; a null name becomes empty.
void cd_geo_t::set_name(const char* name) { snprintf(name_, sizeof name_, "%s", name ? name : ""); }

void cd_geo_t::report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_text(0, "", format, args);
    va_end(args);
}

void cd_geo_t::report_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_text(1, "\\r*** ERROR *** ", format, args);
    va_end(args);
}

void cd_geo_t::report_text(int level, const char* marker, const char* format, va_list args)
{
    char text[cd_report_capacity];
    int used =
        level ? snprintf(text, sizeof text, "<%s> %s ", name_, marker) : snprintf(text, sizeof text, "<%s> ", name_);
    if (used < 0)
        used = 0;
    // The message fills what the prefix leaves: with the name cd_geo_t the 11-byte prefix leaves
    // 10229 bytes, terminator included, and vsnprintf cuts there.
    if (static_cast<size_t>(used) < sizeof text - 1)
        vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format, args);
    if (level)
        error("%s", text);
    else
        message("%s", text);
}

void cd_geo_t::derive_bounds(const cd_bvnode_t& root, cd_bvnode_t& bounds, cd_sphere_t& sphere)
{
    bounds.first = root.first;
    bounds.second = root.second;
    bounds.bounds = root.bounds;
    vec3_t half;
    for (int axis = 0; axis < 3; ++axis) {
        // Only x, y, z count: x from -2 to 4 gives centre 1, half 3; half (3, 4, 0) gives radius 5
        // + 1 = 6.
        sphere.centre[axis] = (root.bounds.minimum[axis] + root.bounds.maximum[axis]) * 0.5f;
        half[axis] = root.bounds.maximum[axis] - sphere.centre[axis];
    }
    sphere.radius = half.length() + 1.0f;
}
