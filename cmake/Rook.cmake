# Helpers shared by every folder's CMakeLists.txt.

set(ROOK_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Compile-time budget: a cold plain build stays near 20 CPU-minutes per 100k lines of C++ (.ci/run
# prints the figure), so that CI on a small machine finishes as the tree grows. What keeps it:
# precompiled standard and GL headers; forward declarations instead of heavy includes in
# headers (a header included everywhere must stay light); test code at -Og; line tables instead
# of full debug information. If the figure creeps up, the next step is unity builds per library.
#
# Engine code is optimised (-O2 from the build type); test code is compiled with -Og, which
# builds about three times faster and still runs the engine's optimised code.
set(ROOK_TEST_COMPILE_OPTIONS -Og)

# Precompiled headers: the standard and GL headers that nearly every file includes. Only system
# and third-party headers, which change with the machine, not with our work: a project header
# in the precompiled header would make every file depend on it, so that editing it rebuilds (and
# misses the compiler cache for) the whole tree. -DROOK_PCH=OFF builds without them.
option(ROOK_PCH "Use precompiled headers" ON)
set(ROOK_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
  <mutex> <string> <unordered_map> <utility> <vector> <GLES2/gl2.h>)

# rook_use_pch(<target> [EXTRA headers...]): precompile ROOK_PCH_HEADERS (and EXTRA) for the
# target's C++ sources.
function(rook_use_pch target)
  if(NOT ROOK_PCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "EXTRA" ${ARGN})
  set(headers)
  foreach(h IN LISTS ROOK_PCH_HEADERS A_EXTRA)
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# rook_add_library(<target> [FOLDERS dirs...] [DEPS libs...] [PRIVATE_DEPS libs...] [EXCLUDE regexes...])
# Builds every .cpp/.c below the calling folder (or below each of FOLDERS, relative to it) into
# one static library. Headers are included by their path from the repository root:
# "rook/foundation/Ref.h". The library joins the layer list that rook_check_layers() checks. In a
# build with ROOK_LIBFUZZER it carries the fuzzer's coverage instrumentation.
function(rook_add_library name)
  cmake_parse_arguments(A "" "" "FOLDERS;DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT A_FOLDERS)
    set(A_FOLDERS .)
  endif()
  set(srcs)
  foreach(folder IN LISTS A_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ROOK_WARNINGS}> ${ROOK_FUZZ_OPTIONS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  list(LENGTH srcs count)
  if(count GREATER 8)
    rook_use_pch(${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY ROOK_LIBRARIES ${name})
  if(ROOK_HEADER_CHECK)
    set(headers)
    foreach(folder IN LISTS A_FOLDERS)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
      list(APPEND headers ${found})
    endforeach()
    foreach(pattern IN LISTS A_EXCLUDE)
      list(FILTER headers EXCLUDE REGEX "${pattern}")
    endforeach()
    set_property(TARGET ${name} PROPERTY ROOK_HEADERS ${headers})
    # At the end of the calling folder, once the library's include paths and the targets it
    # waits for (generated headers) are complete; its imported targets are seen there.
    # (A deferred call reads its arguments when it runs: the name goes in as text.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rook_add_header_check [[${name}]])")
  endif()
endfunction()

# Header check (-DROOK_HEADER_CHECK=ON; scripts/header-check.sh builds it): the target
# rook_header_check compiles every header of every library on its own, as the only include of a
# source file built with the library's include paths and definitions, so that a header that
# builds only because the precompiled header or an earlier include brought in what it uses
# fails there. Off by default: it adds a source file per header.
option(ROOK_HEADER_CHECK "Add the target rook_header_check, which compiles each library header on its own" OFF)

if(ROOK_HEADER_CHECK)
  if(ROOK_PCH)
    message(FATAL_ERROR "rook: the header check needs -DROOK_PCH=OFF (the precompiled header would hide what a header leaves out)")
  endif()
  add_custom_target(rook_header_check)
endif()

# rook_add_header_check(<library>): the library's part of rook_header_check.
function(rook_add_header_check lib)
  get_target_property(headers ${lib} ROOK_HEADERS)
  if(NOT headers)
    return()
  endif()
  set(checks)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    set(check ${PROJECT_BINARY_DIR}/header-check/${relative}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${relative}\"\n")
    list(APPEND checks ${check})
  endforeach()
  set(check_target ${lib}_header_check)
  add_library(${check_target} OBJECT EXCLUDE_FROM_ALL ${checks})
  # What the library's own sources are compiled with: its include paths and definitions, and
  # the usage requirements of everything it links, private links included. Taken from the
  # targets' properties rather than by linking them, so that no library is built first; the
  # targets that the library and the libraries below it wait for (generated headers) are.
  target_include_directories(${check_target} PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check_target} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
  target_compile_options(${check_target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ROOK_WARNINGS}>)
  get_property(rook_libs GLOBAL PROPERTY ROOK_LIBRARIES)
  set(pending ${lib})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(waits ${current} MANUALLY_ADDED_DEPENDENCIES)
    if(waits)
      add_dependencies(${check_target} ${waits})
    endif()
    get_target_property(links ${current} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET ${link})
        continue()
      endif()
      if(current STREQUAL lib)
        target_include_directories(${check_target} PRIVATE $<TARGET_PROPERTY:${link},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${check_target} PRIVATE $<TARGET_PROPERTY:${link},INTERFACE_COMPILE_DEFINITIONS>)
      endif()
      if(link IN_LIST rook_libs)
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  add_dependencies(rook_header_check ${check_target})
endfunction()

# rook_check_layers(): every library made by rook_add_library may link only libraries made
# before it. A link that points up (or to itself) is a cycle in the making: configuring fails.
function(rook_check_layers)
  get_property(libs GLOBAL PROPERTY ROOK_LIBRARIES)
  set(index 0)
  foreach(lib IN LISTS libs)
    get_target_property(deps ${lib} LINK_LIBRARIES)
    if(deps)
      foreach(dep IN LISTS deps)
        # PRIVATE links of static libraries appear as $<LINK_ONLY:name>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        list(FIND libs "${dep}" at)
        if(at GREATER_EQUAL index)
          message(FATAL_ERROR "rook: library ${lib} links ${dep}, which is not below it. "
            "A library may depend only on libraries defined before it (see the top-level CMakeLists.txt).")
        endif()
      endforeach()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# rook_add_test(<name> LIBS libs... [LABEL label] [REALTIME gtest-filter] [XVFB suite])
# REALTIME names the tests that must run alone (ctest RUN_SERIAL, label "<label>_realtime", which
# -L <label> and -L realtime both select).
# XVFB names a test suite that needs an X server: each of its tests (the TEST and TEST_F lines of
# the folder's sources) runs under scripts/with-xvfb.sh, in a virtual X server of its own, so the
# tests run the same with or without a desktop; a test that skips there fails.
# NO_WHOLE_RUN leaves out the whole run below (for executables whose tests share no state).
# SCRIPTS (for executables whose tests run Lua scripts) adds the whole run with the trace
# compiler off below.
# Called from tests/<folder>/CMakeLists.txt: one GoogleTest executable made of
# every .cpp below that folder.
# Each test case runs as its own ctest entry (own process: singletons start fresh), and the
# executable runs once more whole, as a developer runs it (below).
function(rook_add_test folder)
  cmake_parse_arguments(A "NO_WHOLE_RUN;SCRIPTS" "LABEL;REALTIME;XVFB" "LIBS" ${ARGN})
  string(REPLACE "/" "_" tname "test_${folder}")
  string(REPLACE "-" "_" tname "${tname}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(NOT A_LABEL)
    set(A_LABEL ${folder})
  endif()
  if(ROOK_SANITIZE)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/sanitizer/SanitizerOptions.cpp)
  endif()
  add_executable(${tname} ${srcs})
  target_compile_options(${tname} PRIVATE ${ROOK_WARNINGS} ${ROOK_TEST_COMPILE_OPTIONS})
  # Every test executable shares the precompiled standard and GoogleTest headers of the test
  # support library (same options, so the one precompiled header serves all).
  if(ROOK_PCH)
    target_precompile_headers(${tname} REUSE_FROM rook_test_support)
  endif()
  target_link_libraries(${tname} PRIVATE ${A_LIBS} rook_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Discovered tests take each property as one value: no lists (they would split into keys).
  set(environment "ROOK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # Tests discovered without a filter of their own: all but the REALTIME and XVFB ones.
  set(others)
  if(A_XVFB)
    list(APPEND others "${A_XVFB}.*")
    foreach(src IN LISTS srcs)
      file(STRINGS ${src} lines REGEX "^TEST(_F)?\\(${A_XVFB}, *[A-Za-z0-9_]+\\)")
      if(lines)
        # Configuring again picks up tests added to the file.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
      endif()
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^TEST(_F)?\\(${A_XVFB}, *([A-Za-z0-9_]+)\\).*" "${A_XVFB}.\\2" test "${line}")
        add_test(NAME ${test}
          COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:${tname}> --gtest_filter=${test})
        set_tests_properties(${test} PROPERTIES LABELS ${A_LABEL} TIMEOUT 120 ENVIRONMENT "${environment}"
          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
      endforeach()
    endforeach()
  endif()
  if(A_REALTIME)
    # Tests that render in real time (audio streamed through a mixer thread) run alone: on a
    # machine busy with other tests their feeding threads can starve and leave gaps.
    gtest_discover_tests(${tname}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${A_REALTIME}"
      TEST_LIST ${tname}_REALTIME
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      NO_PRETTY_VALUES
      PROPERTIES LABELS "${A_LABEL}_realtime" TIMEOUT 120 RUN_SERIAL TRUE ENVIRONMENT "${environment}")
    list(APPEND others ${A_REALTIME})
  endif()
  set(filter "*")
  if(others)
    list(JOIN others ":" filter)
    set(filter "-${filter}")
  endif()
  # NO_PRETTY_VALUES: a parameterised test is named by its suffix alone (the name generator's),
  # not by the printed parameter, which can hold raw bytes and addresses that change per build.
  gtest_discover_tests(${tname}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "${filter}"
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${A_LABEL} TIMEOUT 120 ENVIRONMENT "${environment}")
  # The whole executable in one process, from its build directory and without the environment
  # above, as a developer starts it: a test that passes only in a process of its own (it
  # depends on state that the test before it leaves, or on CTest's directory) fails here. The
  # real-time tests are left to their serial entries: under the load of the parallel suite
  # their feeding threads starve. Label "whole". The plain build only: under the sanitizers it
  # would run every test a second time at several times the cost.
  set(whole_filter "*")
  if(A_REALTIME)
    set(whole_filter "-${A_REALTIME}")
  endif()
  if(NOT A_NO_WHOLE_RUN AND NOT ROOK_SANITIZE)
    add_test(NAME ${tname}.whole COMMAND ${tname} --gtest_filter=${whole_filter})
    set_tests_properties(${tname}.whole PROPERTIES LABELS "${A_LABEL};whole" TIMEOUT 900
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(A_SCRIPTS AND NOT ROOK_SANITIZE)
    # SCRIPTS: an executable whose tests run Lua scripts through the script runtime runs whole
    # once more with the trace compiler off (ROOK_NO_JIT, in every script state the runtime
    # makes and in the clients the tests start), as the game runs on iOS: a fault or a slowdown
    # that only the interpreter shows fails here. Label "nojit". The plain build only, as above.
    add_test(NAME ${tname}.nojit COMMAND ${tname} --gtest_filter=${whole_filter})
    set_tests_properties(${tname}.nojit PROPERTIES LABELS "${A_LABEL};nojit" TIMEOUT 900
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ENVIRONMENT "ROOK_NO_JIT=1")
  endif()
endfunction()
