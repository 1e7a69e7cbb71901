#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/economy/economy_records.h"

// The cargos of a game: the ordinary ones with the spare record behind them, which a special cargo is
// put on while it is offered, and the special cargos. They are read here and change only through the
// operations below.
class economy_cargos_t {
public:
    economy_cargos_t();

    // The ordinary cargos and the spare: their number, the spare's index, a record, all of them.
    int32_t count() const { return static_cast<int32_t>(cargos_.size()) - 1; }
    int32_t spare() const { return count(); }
    size_t size() const { return cargos_.size(); }
    const cargo_t& operator[](size_t index) const { return cargos_[index]; }
    auto begin() const { return cargos_.begin(); }
    auto end() const { return cargos_.end(); }
    operator std::span<const cargo_t>() const { return cargos_; }
    std::span<const cargo_t> specials() const { return specials_; }

    // Takes the cargos (which must end with their spare) and the special cargos whole.
    void replace(std::vector<cargo_t> cargos, std::vector<cargo_t> specials);
    // Only the spare cargo is left, empty, and no special cargo.
    void clear();
    // A cargo's changes in a game; an index that names no cargo is ignored. A trader offers cargo
    // `cargo`; company `company` delivers a load of it (its count and the record); the week's counts
    // start again; the level cuts the incomes by a tenth each; special cargo `special` goes on the spare.
    void mark_offered(int32_t cargo);
    void count_delivery(int32_t cargo, int32_t company);
    void clear_deliveries();
    void cut_incomes(int32_t level);
    void put_special_on_spare(int32_t special);

private:
    // The tests' one way to set a stored field the operations above do not reach.
    friend struct economy_book_access;

    std::vector<cargo_t> cargos_;
    std::vector<cargo_t> specials_;
};
