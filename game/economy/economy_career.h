#pragma once
#include <cstdint>

// Game-over reasons.
enum game_over_reason_t : int32_t {
    game_over_none = -1,
    game_over_time = 1,
    game_over_opponent_1 = 2,  // 3 and 4: opponents 2 and 3 reached the money goal
    game_over_wrong_city = 5,
    game_over_delivered = 6,
};
// Scenario goal kinds.
enum goal_kind_t : int32_t {
    goal_none = 1,
    goal_money = 2,
    goal_delivered = 3,
};

// The career's standing that a save keeps: the week, the scenario's terms and how the game ended.
struct economy_career_t {
    int32_t week = 0;
    int32_t level = 0;
    int32_t goal_kind = goal_none;
    int32_t goal_target = 0;
    // Seconds of the time limit left; -1 without one.
    float time_left = -1.0f;
    int32_t game_over_reason = game_over_none;
    // 0 while the game runs, 1 won, -1 lost.
    int32_t outcome = 0;
    char instructions[256] = {};
    uint8_t cheated = 0;
};
