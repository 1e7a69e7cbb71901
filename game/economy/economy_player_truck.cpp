// The economy's answers to the player's truck: who speaks on the CB radio and the driver card it shows.
#include <cstdio>

#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"

bool economy_ctrl_e::cb_speaker(const int32_t driver, char* out_name, const int size, int32_t& out_voice) const
{
    if (size <= 0)
        return false;
    if (driver == -1) {
        // The player speaks under his company's name, the one the career took from the new game window
        // and a save keeps (a game started on a map alone keeps the company's default name), with the
        // voice of the driver record that is the player himself.
        std::snprintf(out_name, static_cast<size_t>(size), "%s", book_.companies()[0].name);
        out_voice = 0;
        for (const driver_t& record : book_.drivers())
            if (record.flags & driver_is_player) {
                out_voice = record.voice;
                break;
            }
        return true;
    }
    if (!book_.drivers().has(driver))
        return false;
    const driver_t& record = book_.drivers()[static_cast<size_t>(driver)];
    if (!::driver_def_string(record.name, "name", out_name, static_cast<size_t>(size)))
        std::snprintf(out_name, static_cast<size_t>(size), "%s", record.name);
    out_voice = record.voice;
    return true;
}

bool economy_ctrl_e::driver_card(const int32_t driver, char* out_image, char* out_name, char* out_employer,
                                 const int size) const
{
    if (size <= 0 || !book_.drivers().has(driver))
        return false;
    const driver_t& record = book_.drivers()[static_cast<size_t>(driver)];
    const size_t bytes = static_cast<size_t>(size);
    ::driver_portrait(record.name, out_image, bytes);
    if (!::driver_def_string(record.name, "name", out_name, bytes))
        std::snprintf(out_name, bytes, "%s", record.name);
    if (record.company < 0 || record.company >= economy_company_count) {
        std::snprintf(out_employer, bytes, "@@ui_independent@@");
        return true;
    }
    // A company's own driver, the one in its first truck, drives under its name; the others are hired.
    const company_t& company = book_.companies()[record.company];
    const int32_t own_truck = company.trucks[0];
    const bool own_driver =
        book_.fleet().trucks().has(own_truck) && book_.fleet().trucks()[static_cast<size_t>(own_truck)].owner == driver;
    std::snprintf(out_employer, bytes, own_driver ? "%s" : "@@ui_hired_by@@<br>%s", company.name);
    return true;
}
