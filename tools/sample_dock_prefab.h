#pragma once
// The prefab every loading dock of the sample game stands on, as the AI data and route table writers
// read it: its origin at the dock's entry node on the yard's north edge; the dock point, where a trailer
// unhitched within 20 m is delivered, at the middle of the 30 m by 50 m yard painted with the trader's
// name, so that its reach takes in the yard's length but for 5 m at either end, the far end too, where
// a rig driven down the yard stops; and three trailer slots side by side in its south half, facing
// north, in its west and middle columns, clear of the traffic's lanes down its east column between the
// back gate (the yard's south-east arm) and the entry. A career's truck starts straight ahead of the
// first slot, facing north, and backs under that trailer.
#include "editor/ai_data_writer.h"

inline const dock_prefab_t& sample_dock_prefab()
{
    static const dock_prefab_t prefab{{{0.0f, 0.0f, 0.0f}},
                                      {{{0.0f, 0.0f, 2500.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
                                       {{50.0f, 0.0f, 3400.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                                       {{-650.0f, 0.0f, 3400.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                                       {{-1350.0f, 0.0f, 3400.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}}};
    return prefab;
}
