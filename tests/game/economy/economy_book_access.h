#pragma once
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "game/economy/economy_book.h"
#include "game/economy/economy_ctrl.h"

// The tests' seam into the book's parts: writable views of the records no operation of theirs changes,
// for the tests that set a stored field to each value a save may hold, and the career's standing, for
// the tests that start from a goal, a week, a level or an ended game the game itself reaches only
// through a scenario, the weeks' settlements or a game over.
struct economy_book_access {
    // The controller's book, writable, for the tests that stand its records up.
    static economy_book_t& book(economy_ctrl_e& economy) { return economy.book_; }
    static economy_career_t& career(economy_ctrl_e& economy) { return economy.standing_.career_; }
    // The trade map, for the tests that give it a route table through its operations.
    static economy_trade_map_t& trade_map(economy_ctrl_e& economy) { return economy.trade_map_; }
    static std::span<cargo_t> cargos(economy_book_t& book) { return book.cargos_.cargos_; }
    static std::span<cargo_t> special_cargos(economy_book_t& book) { return book.cargos_.specials_; }
    // The cargos (ending with their spare) and the special cargos replaced whole, as a save restores them.
    static void replace_cargos(economy_book_t& book, std::vector<cargo_t> cargos, std::vector<cargo_t> specials)
    {
        book.cargos_.replace(std::move(cargos), std::move(specials));
    }
    // The jobs (ending with their spare) replaced whole, as a save restores them, and their stored fields.
    static void replace_jobs(economy_book_t& book, std::vector<job_t> jobs)
    {
        book.job_board_.replace(std::move(jobs));
    }
    static std::span<job_t> jobs(economy_book_t& book) { return book.job_board_.jobs_; }
    static std::span<dealer_t> dealers(economy_book_t& book) { return book.fleet_.dealers_; }
    // The drivers' trucks, whole, for the tests that stand trucks up or set their stored fields.
    static economy_record_list_t<company_truck_t>& trucks(economy_book_t& book) { return book.fleet_.trucks_; }
    // The companies and the drivers, whole, for the tests that stand them up or set their stored fields.
    static std::array<company_t, economy_company_count>& companies(economy_book_t& book)
    {
        return book.companies_.companies_;
    }
    static std::vector<driver_t>& drivers(economy_book_t& book) { return book.drivers_.drivers_; }
    // The cities, the traders and the docks, whole, for the tests that stand up a map of their own.
    static economy_record_list_t<city_t>& cities(economy_book_t& book) { return book.cities_.cities_; }
    static economy_record_list_t<trader_t>& traders(economy_book_t& book) { return book.trade_map_.traders_; }
    static economy_record_list_t<dock_t>& docks(economy_book_t& book) { return book.trade_map_.docks_; }
    // The special offer and the player's job, for the tests that set their fields.
    static special_cargo_offer_t& offer(economy_jobs_t& jobs) { return jobs.offer_; }
    static player_job_t& player_job(economy_jobs_t& jobs) { return jobs.player_job_; }
};
