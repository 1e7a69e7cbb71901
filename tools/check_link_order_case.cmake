# Runs tools/check_link_order.py on a small repository of its own (OUT) whose common/ header declares a
# class's member and a free function that frame/ defines, beside a function common/ declares and
# defines and a frame/ function that frame/ declares: nothing calls the two misplaced ones from below,
# so only the declarations show them. The check must fail naming both with the header that declares
# them and the source that defines them, and nothing else.
# cmake -DPYTHON=... -DSCRIPT=... -DCXX=... -DNM=... -DOUT=... -P check_link_order_case.cmake
file(REMOVE_RECURSE "${OUT}")
file(WRITE "${OUT}/CMakeLists.txt" "set(KAVRENTA_MODULE_DIRS common frame)\n")
file(WRITE "${OUT}/common/bridge.h"
     "#pragma once\n"
     "struct bridge_t {\n"
     "    int finish_load();\n"
     "    int sections() const;\n"
     "};\n"
     "const char* section_name(int section);\n"
     "int section_count();\n")
file(WRITE "${OUT}/common/bridge.cpp"
     "#include \"common/bridge.h\"\n"
     "int bridge_t::sections() const { return section_count(); }\n"
     "int section_count() { return 4; }\n")
file(WRITE "${OUT}/frame/container.h"
     "#pragma once\n"
     "int container_version();\n")
file(WRITE "${OUT}/frame/container.cpp"
     "#include \"common/bridge.h\"\n"
     "#include \"frame/container.h\"\n"
     "int bridge_t::finish_load() { return sections(); }\n"
     "const char* section_name(int section) { return section == 0 ? \"environment\" : \"unknown\"; }\n"
     "int container_version() { return 14; }\n")
set(objects "")
foreach(source IN ITEMS common/bridge.cpp frame/container.cpp)
  set(object "${OUT}/objects/game_objects.dir/${source}.o")
  get_filename_component(folder "${object}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${CXX}" -std=c++20 -c "-I${OUT}" "${OUT}/${source}" -o "${object}"
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source} did not compile:\n${errors}")
  endif()
  string(APPEND objects "${object}\n")
endforeach()
file(WRITE "${OUT}/objects.txt" "${objects}")

execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${NM}" "${OUT}/objects.txt" "${OUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the check did not fail (${status}):\n${output}")
endif()
foreach(expected IN ITEMS
        "frame/container.cpp: defines bridge_t::finish_load(), which only common/bridge.h declares"
        "frame/container.cpp: defines section_name(int), which only common/bridge.h declares"
        "0 reference(s) and 2 definition(s) against the folder order")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check does not name \"${expected}\":\n${output}")
  endif()
endforeach()
foreach(unexpected IN ITEMS sections section_count container_version)
  string(FIND "${output}" "${unexpected}(" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check names \"${unexpected}\", which is where it belongs:\n${output}")
  endif()
endforeach()
