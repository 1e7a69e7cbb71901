#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/win32_record.h"
#include "engine_testing/engine_test.h"
#include "common/engine_api.h"
#include "road/segments/server/prefab.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera_top.h"
#include "../road/seg_server_access.h"
#include "edit_settings_access.h"

// What control `id` of a running dialog shows (a failed expectation when it has none).
inline win32_control_t dialog_control(HWND dialog, int id)
{
    win32_control_t out{};
    EXPECT_TRUE(win32_dialog_control(dialog, id, out)) << "no control " << id;
    return out;
}

// A reset engine with the module's engine pointers bound, and an editor controller whose arrays,
// render slots and (empty) segment server exist, outside any world.
class editor_test_t : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
        ASSERT_EQ(ctrl.init(-10), 0);
        ctrl.set_sub_mode(edit_sub_road);
    }
    void TearDown() override
    {
        ctrl.destroy(0);
        ctrl.destroy(10);
        engine_test_t::TearDown();
    }

    // A node at (x, 0, z).
    int32_t node(float x, float z) { return ctrl.add_node(vec3_t(x, 0.0f, z)); }
    // A Road (or, with `kind`, another road kind) from node `a` to node `b`.
    int32_t road(int32_t a, int32_t b, int32_t kind = map_edge_road)
    {
        ctrl.set_sub_mode(kind);
        return ctrl.road_edges().create_edge(a, b);
    }

    // Makes a top camera, 2500 above the origin, the current camera.
    void use_top_camera()
    {
        // Made after the engine's reset, so that its handle lives.
        camera = std::make_unique<editor_camera_top_e>();
        camera->init(0);
        ctrl.register_camera(*camera);
        ctrl.set_view_mode(edit_view_top);
        ASSERT_EQ(ctrl.current_camera(), camera.get());
    }
    // Gives the segment server one Cross prefab, four arms `arm` from its centre (west, east, south,
    // north in prefab order), one curve per arm, and one empty Fork.
    void add_cross_prefab(const float arm)
    {
        prefab_t cross;
        for (const vec3_t& p :
             {vec3_t(-arm, 0.0f, 0.0f), vec3_t(arm, 0.0f, 0.0f), vec3_t(0.0f, 0.0f, arm), vec3_t(0.0f, 0.0f, -arm)}) {
            prefab_node_t node;
            node.position = p;
            cross.nodes.push_back(node);
        }
        cross.curves.resize(4);
        seg_server_access::defs(*ctrl.seg_server).prefab_table[seg_crosses].push_back(cross);
        seg_server_access::defs(*ctrl.seg_server).prefab_table[seg_forks].emplace_back();
    }

    std::unique_ptr<editor_camera_top_e> camera;
    edit_ctrl_e ctrl;
};
