#pragma once
#include <cstdint>

// The links between the economy's saved records: what each index field names, described with the
// field (economy_record_io.h), so that the reader of a save checks every link from that one
// description (economy_link_check.h).

// The records an index names.
enum class economy_link_target_t : uint8_t {
    company,
    driver,
    city,
    // An ordinary cargo; with the spare record behind the last; or an ordinary or a special cargo
    // (special_cargo_base + k).
    cargo,
    cargo_or_spare,
    cargo_or_special,
    trader,
    truck,
    // A job; or a job or the spare behind the last.
    job,
    job_or_spare,
};

// One link: its target, whether -1 stands for none, and for an array of which a count field says how
// many entries are used, the fewest that count may say (the most is the array's length).
struct economy_link_t {
    economy_link_target_t target;
    bool none_allowed = true;
    int32_t fewest_used = 0;
    // The first link of a job: -1 in the spare job behind the last marks that job free, its other
    // links unused.
    bool frees_spare = false;
};

inline constexpr economy_link_t link_company{economy_link_target_t::company};
inline constexpr economy_link_t link_driver{economy_link_target_t::driver};
inline constexpr economy_link_t link_city{economy_link_target_t::city};
inline constexpr economy_link_t link_cargo{economy_link_target_t::cargo};
inline constexpr economy_link_t link_truck{economy_link_target_t::truck};
inline constexpr economy_link_t link_job{economy_link_target_t::job};
inline constexpr economy_link_t link_job_or_spare{economy_link_target_t::job_or_spare};
// The traders of a city's list and the cargos of a trader's lists: every entry in use names one.
inline constexpr economy_link_t link_listed_trader{economy_link_target_t::trader, false, 0};
inline constexpr economy_link_t link_listed_cargo{economy_link_target_t::cargo_or_special, false, -1};
// A job's cargo (the spare cargo among them) and its two traders, named always but in a free spare job.
inline constexpr economy_link_t link_job_cargo{economy_link_target_t::cargo_or_spare, false, 0, true};
inline constexpr economy_link_t link_job_trader{economy_link_target_t::trader, false};
