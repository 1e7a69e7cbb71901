/*
 * Acts as the visitor a section description calls back into. Its field, records, index and
 * used_indices calls check that each stored index names a record of the right list. The list sizes
 * are taken from the section image at construction. A spare record at the end of a list may be
 * marked free by a -1 on a link that frees the spare, after which its remaining links are skipped.
 * ok stays false once it has turned false.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/quat.h"
#include "engine/vec.h"
#include "common/saved_fields.h"
#include "game/economy/economy_links.h"
#include "game/economy/economy_records.h"
#include "game/economy/economy_save_section.h"

// Checks every link of a section read whole against the records it holds, running the section's one
// description (describe_section): `ok` turns false at the first index that names no record.
class economy_link_check_t {
public:
    // The cargo and job lists end with a spare record, so their counts leave it out, and
    // cargo_or_spare and job_or_spare links accept it as one index more.
    explicit economy_link_check_t(const economy_section_image_t& s)
        : drivers_(s.drivers.size()), cities_(s.cities.size()), cargos_(s.cargos.size() - 1),
          specials_(s.special_cargos.size()), traders_(s.traders.size()), trucks_(s.trucks.size()),
          jobs_(s.jobs.size() - 1)
    {}

    // Records, and arrays of them, are looked into; other fields link nowhere.
    template <typename value_t> void field(const value_t& value, int = every_save_version, int = every_save_version)
    {
        // Only arrays of class type are walked element by element; vectors, quaternions and plain
        // values link nowhere.
        if constexpr (std::is_array_v<value_t>) {
            if constexpr (std::is_class_v<std::remove_extent_t<value_t>>)
                for (const auto& element : value)
                    field(element);
        } else if constexpr (std::is_class_v<value_t> && !std::is_same_v<value_t, vec3_t> &&
                             !std::is_same_v<value_t, quat_t>) {
            // describe calls back into field, index and used_indices for the record's members.
            describe(*this, value);
        }
    }
    template <typename record_t> void records(const std::vector<record_t>& values, const size_t spare)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            // With spare = 1 and five values, only record 4 is in the spare; free_spare_ starts
            // false for each record.
            in_spare_ = i + spare >= values.size();
            free_spare_ = false;
            field(values[i]);
        }
        in_spare_ = free_spare_ = false;
    }

    template <typename value_t> void index(const value_t& value, const economy_link_t& link)
    {
        if constexpr (std::is_array_v<value_t>) {
            for (const auto& element : value)
                index(element, link);
        } else {
            const int64_t i = value;
            // Once a record's spare is marked free, its later links go unchecked; ok stays false
            // once false, and names_record is then not called.
            if (link.frees_spare && in_spare_ && i == -1)
                free_spare_ = true;
            else if (!free_spare_)
                ok = ok && names_record(i, link);
        }
    }
    template <typename value_t, typename used_t>
    void used_indices(const value_t& values, const used_t& used, const economy_link_t& link)
    {
        const int64_t count = used;
        // A used count below fewest_used or above the array's length fails; only the first count
        // entries are checked.
        if (count < link.fewest_used || count > static_cast<int64_t>(std::extent_v<value_t>)) {
            ok = false;
            return;
        }
        for (int64_t k = 0; k < count; ++k)
            index(values[k], link);
    }

    bool ok = true;

private:
    bool names_record(const int64_t i, const economy_link_t& link) const
    {
        // -1 passes only where the link allows none, whatever its target.
        if (i == -1)
            return link.none_allowed;
        const auto below = [i](const size_t count) { return i >= 0 && i < static_cast<int64_t>(count); };
        switch (link.target) {
        case economy_link_target_t::company:
            // The company count is a constant, not a size read from the section.
            return below(economy_company_count);
        case economy_link_target_t::driver:
            return below(drivers_);
        case economy_link_target_t::city:
            return below(cities_);
        case economy_link_target_t::cargo:
            return below(cargos_);
        case economy_link_target_t::cargo_or_spare:
            return below(cargos_ + 1);
        case economy_link_target_t::cargo_or_special:
            // Special cargos are numbered from special_cargo_base: with two specials,
            // special_cargo_base + 1 passes and + 2 fails.
            return below(cargos_) ||
                   (i >= special_cargo_base && i - special_cargo_base < static_cast<int64_t>(specials_));
        case economy_link_target_t::trader:
            return below(traders_);
        case economy_link_target_t::truck:
            return below(trucks_);
        case economy_link_target_t::job:
            return below(jobs_);
        case economy_link_target_t::job_or_spare:
            return below(jobs_ + 1);
        }
        return false;
    }

    size_t drivers_, cities_, cargos_, specials_, traders_, trucks_, jobs_;
    // Within the spare record behind a list's last, and that spare marked free by its first link.
    bool in_spare_ = false;
    bool free_spare_ = false;
};
