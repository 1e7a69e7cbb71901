#pragma once

#include "editor/edit_ctrl.h"

// The tests' seam into the editor's remembered settings: writable, so that a test can stand up the
// default records (an edge's flags, a stamp group, a free item's look) its case starts from, which
// the editor itself only changes through a dialog.
struct edit_settings_access {
    static edit_settings_t& settings(edit_ctrl_e& ctrl) { return ctrl.settings_; }
};
