/*
 * Keeps the career standing: a time limit counted down, the scenario's terms, a limit stretched by
 * difficulty, and a game end recorded only once.
 */
#include "game/economy/economy_standing.h"

#include <cstdio>

#include "engine/check.h"

bool economy_standing_t::count_down_time(const float seconds)
{
    career_.time_left -= seconds;
    if (career_.time_left > 0.0f)
        return true;
    // Pinned at -1, the no-limit mark, so later calls keep answering false.
    career_.time_left = -1.0f;
    return false;
}

void economy_standing_t::set_terms(const float time_left, const int32_t goal_kind, const int32_t goal_target,
                                   const char* const instructions)
{
    career_.time_left = time_left;
    career_.goal_kind = goal_kind;
    career_.goal_target = goal_target;
    std::snprintf(career_.instructions, sizeof career_.instructions, "%s", instructions ? instructions : "");
}

void economy_standing_t::start_at_level(const int32_t level)
{
    career_.level = level;
    // A running limit only: level 0 stretches it x1.2, level 2 x1.0, level 3 x0.9.
    if (career_.time_left > 0.0f)
        career_.time_left *= static_cast<float>(2 - level) * 0.1f + 1.0f;
}

bool economy_standing_t::end_career(const int32_t outcome, const int32_t reason)
{
    kv_assert(outcome == 1 || outcome == -1);
    // The first end wins.
    if (career_.outcome != 0)
        return false;
    if (reason != game_over_none)
        career_.game_over_reason = reason;
    career_.outcome = outcome;
    return true;
}
