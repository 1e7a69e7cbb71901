#pragma once
#include <cstdint>

#include "engine/evalue.h"
#include "ui/components/ui_template.h"

// A component whose "look" picks one template of a class-wide template file, taken at init and given
// back at destroy. `view_t` is the component; `owner_t` the derived class, which gives
// `template_path` (its template file) and `evd_look` (the head of its properties).
template <class view_t, class owner_t> class ui_comp_looked_t : public view_t {
public:
    // Phase 0: the first component loads the template file.
    int init(const int phase) override
    {
        if (const int failed = view_t::init(phase))
            return failed;
        if (phase == 0)
            shared.acquire();
        return 0;
    }

    // Phase 0: the last component gives the template file back.
    int destroy(const int phase) override
    {
        if (phase == 0)
            shared.release();
        return view_t::destroy(phase);
    }

    const evalue_def_t* get_evalue_root() const override { return &owner_t::evd_look; }

    // The class-wide template file.
    static inline ui_template_share_t shared{owner_t::template_path};

    int32_t look = 0;
    uint8_t look_status = 0;

protected:
    // The "look" property offering the templates of the file, leading to `next`.
    static constexpr evalue_def_t look_def(const evalue_def_t* next)
    {
        return evalue_text_choice_member("look", looks, evalue_bind<&ui_comp_looked_t::look>, next, "0",
                                         evalue_bind_status<&ui_comp_looked_t::look_status>);
    }

private:
    static const evalue_text_choice_t* looks() { return shared.choices(); }
};
