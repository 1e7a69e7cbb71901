#pragma once
#include <cstdint>

#include "engine/dstring.h"
#include "engine/evalue.h"
#include "ui/components/ui_template.h"

// What a common component dressed from a template file shares with its kin: the "look" that picks
// the template, the "value" that goes into it as arguments, the class-wide template file taken at
// init and given back at destroy, and dressing again when either property changes.
// `view_t` is the component it dresses; `dressed_t` the derived class, which gives `shared` (its
// template file), `evd_look`, `evd_value` and `apply_template(args)`.
template <class view_t, class dressed_t> class ui_comp_common_t : public view_t {
public:
    // Phase 0: the first component loads the template file, then the component is dressed.
    int init(const int phase) override
    {
        if (const int failed = view_t::init(phase))
            return failed;
        if (phase == 0) {
            dressed_t::shared.acquire();
            dressed().apply_template(value.c_str());
        }
        return 0;
    }

    // Phase 0: the last component gives the template file back.
    int destroy(const int phase) override
    {
        if (phase == 0)
            dressed_t::shared.release();
        return view_t::destroy(phase);
    }

    // Per frame: a new "value" or "look" dresses the component again before its own handling.
    void handler() override
    {
        const bool look_changed = evalue_take_changed(this, &dressed_t::evd_look);
        if (evalue_take_changed(this, &dressed_t::evd_value) || look_changed)
            dressed().apply_template(value.c_str());
        view_t::handler();
    }

    int32_t look = 0;
    dstring_t value;
    uint8_t look_status = 0;
    uint8_t value_status = 0;

protected:
    // The "value" property, leading to `next`.
    static constexpr evalue_def_t value_def(const evalue_def_t* next)
    {
        return evalue_member("value", evalue_dstring, sizeof(dstring_t), evalue_bind<&ui_comp_common_t::value>, next,
                             nullptr, evalue_bind_status<&ui_comp_common_t::value_status>);
    }
    // The "look" property offering the templates of the file, leading to `value`.
    static constexpr evalue_def_t look_def(const evalue_def_t* value)
    {
        return evalue_text_choice_member("look", looks, evalue_bind<&ui_comp_common_t::look>, value, "0",
                                         evalue_bind_status<&ui_comp_common_t::look_status>);
    }

private:
    static const evalue_text_choice_t* looks() { return dressed_t::shared.choices(); }
    dressed_t& dressed() { return static_cast<dressed_t&>(*this); }
};
