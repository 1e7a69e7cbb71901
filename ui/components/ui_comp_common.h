#pragma once
#include <cstdint>

#include "engine/dstring.h"
#include "engine/evalue.h"
#include "ui/components/ui_comp_looked.h"
#include "ui/components/ui_template_size.h"

// What a common component dressed from a template file shares with its kin: the "look" that picks
// the template and its file (ui_comp_looked_t), the "value" that goes into it as arguments, and
// dressing at init and again when either property changes.
// `view_t` is the component it dresses; `dressed_t` the derived class, which gives `template_path`
// (its template file), `evd_look`, `evd_value` and `apply_template(args)`.
template <class view_t, class dressed_t> class ui_comp_common_t : public ui_comp_looked_t<view_t, dressed_t> {
public:
    // Phase 0: the first component loads the template file, then the component is dressed.
    int init(const int phase) override
    {
        if (const int failed = ui_comp_looked_t<view_t, dressed_t>::init(phase))
            return failed;
        if (phase == 0)
            dressed().apply_template(value.c_str());
        return 0;
    }

    // Per frame: a new "value" or "look" dresses the component again before its own handling.
    void handler() override
    {
        const bool look_changed = evalue_take_changed(this, &dressed_t::evd_look);
        if (evalue_take_changed(this, &dressed_t::evd_value) || look_changed)
            dressed().apply_template(value.c_str());
        view_t::handler();
    }

    dstring_t value;
    uint8_t value_status = 0;

protected:
    // The "value" property, leading to `next`.
    static constexpr evalue_def_t value_def(const evalue_def_t* next)
    {
        return evalue_member("value", evalue_dstring, sizeof(dstring_t), evalue_bind<&ui_comp_common_t::value>, next,
                             nullptr, evalue_bind_status<&ui_comp_common_t::value_status>);
    }

private:
    dressed_t& dressed() { return static_cast<dressed_t&>(*this); }
};

// A common component whose template also gives its size: the edges the template fixes are kept on
// every change of its rectangle, before the component's own handling.
template <class view_t, class dressed_t> class ui_comp_sized_common_t : public ui_comp_common_t<view_t, dressed_t> {
public:
    void changed(const unsigned mask) override
    {
        size.fit(*this, mask);
        view_t::changed(mask);
    }

    ui_template_size_t size;
};
