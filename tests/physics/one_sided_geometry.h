#pragma once
#include <utility>

#include "physics/cd_item.h"

// `geometry_t` whose every triangle holds only what stands in front of it, as the road's walls do.
template <class geometry_t> class one_sided_t : public geometry_t {
public:
    template <typename... args_t> explicit one_sided_t(args_t&&... args) : geometry_t(std::forward<args_t>(args)...)
    {
        this->has_one_sided_items = true;
    }
    void get_item(cd_item_t& item, int redirect) override
    {
        geometry_t::get_item(item, redirect);
        item.one_sided = true;
    }
};
