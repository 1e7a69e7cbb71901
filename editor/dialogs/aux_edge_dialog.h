#pragma once
#include "road/network/map_edge.h"
#include "editor/dialogs/dialog_templates.h"
#include "editor/dialogs/record_dialog.h"

// "Auxiliary Edge Properties": the aux model laid along an aux edge and its shader.
class aux_edge_dialog_t : public record_dialog_t<map_aux_edge_t, template_aux_edge> {
public:
    using record_dialog_t::record_dialog_t;
    void on_init() override;
    bool on_apply() override;
};

// "Find Edge": the index of the edge to go to, typed by the user.
class find_edge_dialog_t : public record_dialog_t<int32_t, template_find_edge> {
public:
    using record_dialog_t::record_dialog_t;
    bool on_apply() override;
};
