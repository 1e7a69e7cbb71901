#pragma once
#include "editor/dialogs/prop_dialog.h"

// A property dialog of template `template_number` that edits one `record_t` (of the controller, or a
// value of its caller), read and written through edited().
template <class record_t, int template_number> class record_dialog_t : public prop_dialog_t {
public:
    record_dialog_t(record_t& record, edit_ctrl_e& ctrl) : prop_dialog_t(&record, ctrl) {}
    int template_id() const override { return template_number; }

protected:
    record_t& edited() { return *static_cast<record_t*>(record_); }
};
