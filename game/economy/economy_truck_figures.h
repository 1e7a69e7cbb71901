#pragma once
#include <cstdint>
#include <span>

#include "game/economy/economy_records.h"

class economy_book_t;

// A truck's figures, read from its make's and its accessories' definitions: its value in dollars, its
// maintenance (at most 100), its accessories' prestige and its rating in mph.
int32_t truck_value(const company_truck_t& truck);
int32_t truck_maintenance(const company_truck_t& truck);
int32_t truck_sum_prestige(const company_truck_t& truck);
// The rating of `truck` driven by a driver of `prestige` (the player's own truck: the company's).
float truck_rating_for(const company_truck_t& truck, int32_t prestige);
// The rating of `truck` driven by its owner among `drivers` (prestige 0 without one).
float truck_rating(std::span<const driver_t> drivers, const company_truck_t& truck);
// The value of the book's truck `truck`; 0 when the index names no truck.
int32_t truck_value_at(const economy_book_t& book, int32_t truck);
