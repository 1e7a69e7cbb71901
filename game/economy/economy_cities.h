#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "game/economy/economy_record_list.h"
#include "game/economy/economy_records.h"

// The cities of a game, each with its companies' haul scores, its record and its master. They are read
// here and change only through the operations below; an index that names no city is ignored (false
// where an answer is given).
class economy_cities_t {
public:
    size_t size() const { return cities_.size(); }
    bool empty() const { return cities_.empty(); }
    // Whether `index` names one of the cities.
    bool has(int32_t index) const { return cities_.has(index); }
    const city_t& operator[](size_t index) const { return cities_[index]; }
    auto begin() const { return cities_.begin(); }
    auto end() const { return cities_.end(); }
    operator std::span<const city_t>() const { return cities_; }

    // Takes the cities whole (the definitions', a save's); none at all.
    void replace(std::vector<city_t> cities) { cities_.replace(std::move(cities)); }
    void clear() { cities_.clear(); }

    // Company `company` hauled `score` more to city `city`; true when that made it the city's master
    // (its score beat the city's record and another company was master).
    bool count_haul(int32_t city, int32_t company, int32_t score);
    // The week's haul scores start again in every city.
    void clear_hauls();
    // Company `company` is master of city `city`.
    void make_master(int32_t city, int32_t company);

private:
    // The tests' one way to stand cities up with fields the operations above do not reach.
    friend struct economy_book_access;

    economy_record_list_t<city_t> cities_;
};
