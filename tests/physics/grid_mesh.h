#pragma once
#include <algorithm>
#include <array>
#include <vector>

#include "engine/geometry.h"
#include "engine/mem.h"
#include "physics/bv_compact.h"
#include "physics/bv_tree.h"
#include "physics/cd_geo.h"
#include "physics/tri_tests.h"
#include "grid_triangles.h"

// A grid of triangles over the ground plane (cells of `cell` centimetres, two triangles each), flat or
// raised at each point by `height` (x, z), built into a tree with the given threshold and leaf size: a
// fixture geometry for the queries.
class grid_mesh_t : public cd_geo_t {
public:
    grid_mesh_t(int cells_x, int cells_z, float cell, float threshold, uint16_t leaf_size,
                float (*height)(float x, float z) = nullptr)
        : grid_(cells_x, cells_z, cell, height)
    {
        set_name("grid_mesh_t");
        cd_bvtree_t builder(512, 128);
        builder.set_callbacks(this, threshold, leaf_size, nullptr, nullptr, nullptr);
        grid_.add_items(builder);
        size_t size = 0;
        root_ = builder.build(&size, &block_);
        if (root_) {
            cd_bvnode_t bounds;
            derive_bounds(*root_, bounds, sphere_);
            compact_.build(root_);
        }
    }
    ~grid_mesh_t() override { mem_sys_free(block_); }

    cd_bvnode_t* get_tree(uint32_t* handle) override
    {
        *handle = 0;
        ++trees_out;
        return root_;
    }
    void release_tree(uint32_t) override { --trees_out; }
    const cd_bvcompact_t* get_compact(const cd_bvnode_t* root) override
    {
        return offers_compact && root == compact_.root() ? &compact_ : nullptr;
    }
    void get_item(cd_item_t& item, int) override
    {
        item.kind = cd_item_t::kind_triangle;
        const std::vector<vec3_t>& points = grid_.points;
        const auto& t = grid_.triangles.at(item.id);
        if (item.request & cd_item_t::request_vertices) {
            for (int k = 0; k < 3; ++k)
                item.vertex[k] = &points[t[k]];
            item.vertex_count = 3;
        }
        if (item.request & cd_item_t::request_plane)
            points_compute_equation(points[t[0]], points[t[faces_down ? 2 : 1]], points[t[faces_down ? 1 : 2]], 0.0f,
                                    item.plane);
        if (item.request & cd_item_t::request_bounds) {
            item.bounds.set_empty();
            for (int k = 0; k < 3; ++k)
                item.bounds.add_point(points[t[k]].x, points[t[k]].y, points[t[k]].z);
        }
        if (ground_kind >= 0)
            item.material = static_cast<uint32_t>(ground_kind);
        else
            item.request &= ~static_cast<uint32_t>(cd_item_t::request_material);
        item.request &= ~static_cast<uint32_t>(cd_item_t::request_user);
    }
    void set_rotation(quat_t) override {}
    const cd_bvnode_t* get_bounds() override { return root_; }
    const cd_sphere_t* get_sphere() override { return &sphere_; }

    // Trees handed out and not yet given back.
    int trees_out = 0;
    // The material word of every triangle (a vehicle's ground kind: 4 a road), -1 for none.
    int32_t ground_kind = -1;
    // Whether the triangles' planes look down, as a road's faces do, rather than up.
    bool faces_down = false;
    // Whether queries are offered the compact copy of the tree to walk.
    bool offers_compact = false;

private:
    const grid_triangles_t grid_;
    cd_bvnode_t* root_ = nullptr;
    void* block_ = nullptr;
    cd_bvcompact_t compact_;
    cd_sphere_t sphere_;
};
