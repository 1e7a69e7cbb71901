#pragma once
#include "physics/cd_item.h"

// `geometry_t` with every item collision-only, as the road's invisible walls: the world draws none of it.
template <class geometry_t> class undrawn_t : public geometry_t {
public:
    using geometry_t::geometry_t;
    void get_item(cd_item_t& item, int redirect) override
    {
        geometry_t::get_item(item, redirect);
        item.drawn = false;
    }
};
