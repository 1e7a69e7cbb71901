#pragma once
#include <cstdint>

#include "game/economy/economy_career.h"

// The career's standing of a game: the week, the scenario's terms and how the game ended. It is read
// here and changes only through the operations below.
class economy_standing_t {
public:
    const economy_career_t& career() const { return career_; }

    void advance_week() { ++career_.week; }
    // Counts the time limit down by `seconds`; when it runs out the career has no limit any more
    // (-1) and the answer is false.
    bool count_down_time(float seconds);
    // The scenario's terms: the time limit (-1 without one), the goal and the instructions paged at
    // the start.
    void set_terms(float time_left, int32_t goal_kind, int32_t goal_target, const char* instructions);
    // The difficulty level; a time limit stretches with it (an easier level gives more time).
    void start_at_level(int32_t level);
    // Ends the game won (`outcome` 1) or lost (-1) for `reason` (kept when it is game_over_none);
    // false, changing nothing, when the game has ended already.
    bool end_career(int32_t outcome, int32_t reason);
    void mark_cheated() { career_.cheated = 1; }
    // The standing a save kept.
    void restore(const economy_career_t& career) { career_ = career; }

private:
    // The tests' one way to start from a goal, a week, a level or an ended game the game itself
    // reaches only through a scenario, the weeks' settlements or a game over.
    friend struct economy_book_access;

    economy_career_t career_;
};
