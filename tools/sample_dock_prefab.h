#pragma once
// The prefab every loading dock of the sample game stands on, as the AI data and route table writers
// read it: its origin at the dock's entry node, the dock point a little ahead and three trailer slots
// side by side beyond it.
#include "editor/ai_data_writer.h"

inline const dock_prefab_t& sample_dock_prefab()
{
    static const dock_prefab_t prefab{{{0.0f, 0.0f, 0.0f}},
                                      {{{0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
                                       {{-1500.0f, 0.0f, 2000.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                                       {{0.0f, 0.0f, 2000.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                                       {{1500.0f, 0.0f, 2000.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}}};
    return prefab;
}
