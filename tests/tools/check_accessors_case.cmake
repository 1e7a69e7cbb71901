# Runs tools/check_accessors.py on a small repository of its own (OUT). Its headers hold writable record
# accessors in the layouts a one-line reader misses (a body on the next lines, `>>` in the return type,
# an attribute in front, a const method handing out a writable pointer, a span), the plain one-line
# ones, public data in classes with operations, and beside them what passes: const and private
# accessors, a plain record without functions, constants, a struct with only a constructor and an
# operator, and an owner the open-records list still allows. The list also names an owner that keeps
# no public data any more. The check must fail naming every offence by file and line, and nothing else.
# cmake -DPYTHON=... -DSCRIPT=... -DOUT=... -P check_accessors_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../tools/check_fails_naming.cmake")
file(REMOVE_RECURSE "${OUT}")
file(WRITE "${OUT}/CMakeLists.txt" "set(KAVRENTA_MODULE_DIRS game world)\n")
file(WRITE "${OUT}/tools/open_records.txt"
     "# still open\n"
     "world/weather.h weather_t\n"
     "world/weather.h closed_sky_t\n")
file(WRITE "${OUT}/game/owners.h"
     "#pragma once\n"
     "class open_owner_e : public base_e {\n"
     "public:\n"
     "    settings_t& settings() { return settings_; }\n"
     "    const live_state_t& live_state() const { return live_state_; }\n"
     "    std::vector<std::pair<int, lane_t>>& links()\n"
     "    {\n"
     "        return links_;\n"
     "    }\n"
     "    [[nodiscard]] truck_make_t& truck_make() noexcept { return truck_make_; }\n"
     "    weather_t* weather() const { return weather_; }\n"
     "    std::span<car_t> cars() { return cars_; }\n"
     "    std::span<const car_t> car_views() const { return cars_; }\n"
     "    int lane_count;\n"
     "    static constexpr int max_lanes = 4;\n"
     "private:\n"
     "    settings_t settings_;\n"
     "};\n"
     "class closed_owner_e {\n"
     "    book_t& book() { return book_; }\n"
     "public:\n"
     "    const book_t& book() const { return book_; }\n"
     "    const economy_record_list_t<dock_t>& docks() const { return docks_; }\n"
     "    void reset() { if (true) { book_ = {}; } }\n"
     "private:\n"
     "    book_t book_;\n"
     "};\n"
     "struct reader_t {\n"
     "    const settings_t& settings() const;\n"
     "    career_t* career();\n"
     "    float speed;\n"
     "};\n"
     "struct plain_record_t {\n"
     "    int lane;\n"
     "    float speed;\n"
     "};\n"
     "struct made_record_t {\n"
     "    made_record_t(int start) : lane(start) {}\n"
     "    bool operator==(const made_record_t&) const = default;\n"
     "    int lane;\n"
     "};\n")
file(WRITE "${OUT}/world/weather.h"
     "#pragma once\n"
     "class weather_t {\n"
     "public:\n"
     "    void tick();\n"
     "    float rain;\n"
     "};\n"
     "class closed_sky_t {\n"
     "public:\n"
     "    void tick();\n"
     "};\n")
check_fails_naming("game/owners.h:4: public accessor settings()" "game/owners.h:6: public accessor links()"
                   "game/owners.h:10: public accessor truck_make()" "game/owners.h:11: public accessor weather()"
                   "game/owners.h:12: public accessor cars()"
                   "game/owners.h:14: public data member open_owner_e::lane_count"
                   "game/owners.h:30: public accessor career()" "game/owners.h:31: public data member reader_t::speed"
                   "world/weather.h closed_sky_t keeps no public data any more"
                   "9 writable record(s)")
if(out MATCHES "book\\(\\)|docks\\(\\)|car_views|live_state|max_lanes|plain_record_t|made_record_t|weather_t::rain")
  message(FATAL_ERROR "the check names a member that is private, const, constant, a plain record's or listed:\n${out}")
endif()
