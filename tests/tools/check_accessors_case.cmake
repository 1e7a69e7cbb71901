# Runs tools/check_accessors.py on a small repository of its own (OUT) whose one header holds a class
# with a public writable settings(), live state, links and make, a class whose writable book() is
# private, a struct whose settings() is const, a struct whose writable career pointer is public and a
# book whose docks list, drivers, companies, fleet and job board parts and trailer job are public and
# writable beside a const docks(), a const drivers(), a const job_board(), a writable jobs part and a
# private writable cities(): the check must fail naming the eleven public writable records by file and
# line, and nothing else.
# cmake -DPYTHON=... -DSCRIPT=... -DOUT=... -P check_accessors_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/check_fails_naming.cmake")
file(REMOVE_RECURSE "${OUT}")
file(WRITE "${OUT}/CMakeLists.txt" "set(KAVRENTA_MODULE_DIRS game)\n")
file(WRITE "${OUT}/game/owners.h"
     "#pragma once\n"
     "class open_owner_e : public base_e {\n"
     "public:\n"
     "    settings_t& settings() { return settings_; }\n"
     "    const live_state_t& live_state() const { return live_state_; }\n"
     "    live_state_t& live_state() { return live_state_; }\n"
     "    links_t& links() { return links_; }\n"
     "    truck_make_t& truck_make() { return truck_make_; }\n"
     "private:\n"
     "    settings_t settings_;\n"
     "    live_state_t live_state_;\n"
     "};\n"
     "class closed_owner_e {\n"
     "    book_t& book() { return book_; }\n"
     "public:\n"
     "    const book_t& book() const { return book_; }\n"
     "    void reset() { if (true) { book_ = {}; } }\n"
     "private:\n"
     "    book_t book_;\n"
     "};\n"
     "struct reader_t {\n"
     "    const settings_t& settings() const;\n"
     "    career_t* career();\n"
     "};\n"
     "class book_owner_t {\n"
     "public:\n"
     "    const economy_record_list_t<dock_t>& docks() const { return docks_; }\n"
     "    economy_record_list_t<dock_t>& docks() { return docks_; }\n"
     "    trailer_job_t& job() { return job_; }\n"
     "    economy_jobs_t& jobs() { return jobs_; }\n"
     "    const economy_drivers_t& drivers() const { return drivers_; }\n"
     "    economy_drivers_t& drivers() { return drivers_; }\n"
     "    economy_companies_t& companies() { return companies_; }\n"
     "    economy_fleet_t& fleet() { return fleet_; }\n"
     "    const economy_job_board_t& job_board() const { return job_board_; }\n"
     "    economy_job_board_t& job_board() { return job_board_; }\n"
     "private:\n"
     "    economy_record_list_t<city_t>& cities() { return cities_; }\n"
     "    economy_record_list_t<dock_t> docks_;\n"
     "};\n")
check_fails_naming("game/owners.h:4: public accessor settings()" "game/owners.h:6: public accessor live_state()"
                   "game/owners.h:7: public accessor links()" "game/owners.h:8: public accessor truck_make()"
                   "game/owners.h:23: public accessor career()" "game/owners.h:28: public accessor docks()"
                   "game/owners.h:29: public accessor job()" "game/owners.h:32: public accessor drivers()"
                   "game/owners.h:33: public accessor companies()"
                   "game/owners.h:34: public accessor fleet()" "game/owners.h:36: public accessor job_board()"
                   "11 writable state accessor")
if(out MATCHES "book\\(\\)|jobs\\(\\)|cities\\(\\)|:5:|:22:|:27:|:31:|:35:")
  message(FATAL_ERROR "the check names an accessor that is private or const:\n${out}")
endif()
