# Configures the project (cmake only, nothing is built) the way a user or a
# packager would, in a folder of its own under WORK_DIR, and fails when a
# build that did not ask for strict messages gets them: a plain
# `cmake -S . -B build` and a packager's `None` build must give a program
# that answers an unknown selector with nil rather than stopping. A build
# that asks for them must get them, which also shows the check looks in the
# right place. Run by ctest (tests/CMakeLists.txt) with
#   -D SOURCE_DIR=... -D WORK_DIR=... -D GENERATOR=... -P StrictMessagesDefault.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "StrictMessagesDefault.cmake needs -D ${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")

# name | expected | extra configure arguments
set(cases
  "plain|off|"
  "None|off|-DCMAKE_BUILD_TYPE=None"
  "asked|on|-DVELLORIN_STRICT_MESSAGES=ON")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(LENGTH fields count)
  set(args "")
  if(count GREATER 2)
    list(GET fields 2 args)
  endif()
  set(dir "${WORK_DIR}/${name}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}" ${args}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Configuring the ${name} build failed:\n${output}")
  endif()
  set(commands "${dir}/compile_commands.json")
  if(NOT EXISTS "${commands}")
    message(FATAL_ERROR "The ${name} build wrote no ${commands}")
  endif()
  file(READ "${commands}" text)
  # The program's own sources must be there, or the search below proves nothing.
  string(FIND "${text}" "ObjcRuntime.cpp" runtime)
  if(runtime EQUAL -1)
    message(FATAL_ERROR "${commands} does not compile platform/ObjcRuntime.cpp")
  endif()
  string(FIND "${text}" "-DVELLORIN_STRICT_MESSAGES" strict)
  if(strict EQUAL -1)
    set(got off)
  else()
    set(got on)
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failures "  ${name} build (${args}): strict messages ${got}, expected ${expected}\n")
  else()
    message(STATUS "${name} build: strict messages ${got}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  message(FATAL_ERROR "Strict messages where they were not asked for, or missing where they were:\n${failures}")
endif()
