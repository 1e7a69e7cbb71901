#pragma once
#include <span>

#include "game/economy/economy_book.h"

// The tests' seam into the book's parts: writable views of the records no operation of theirs changes,
// for the tests that set a stored field to each value a save may hold.
struct economy_book_access {
    static std::span<cargo_t> cargos(economy_book_t& book) { return book.cargos().cargos_; }
    static std::span<cargo_t> special_cargos(economy_book_t& book) { return book.cargos().specials_; }
    static std::span<dealer_t> dealers(economy_book_t& book) { return book.fleet().dealers_; }
};
