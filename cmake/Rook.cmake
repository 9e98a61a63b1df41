# Helpers shared by every folder's CMakeLists.txt.

set(ROOK_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# rook_add_library(<target> [DEPS libs...] [PRIVATE_DEPS libs...])
# Builds every .cpp/.c below the calling folder into one static library.
# Headers are included by their path from the repository root: "rook/foundation/Ref.h".
function(rook_add_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ROOK_WARNINGS}>)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  # The libraries depend on each other in cycles; repeat a cycle often enough on the link line
  # that a member pulled in late still finds what it needs in the others.
  set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
endfunction()

# rook_add_test(<name> LIBS libs... [LABEL label])
# Called from tests/<folder>/CMakeLists.txt: one GoogleTest executable made of
# every .cpp below that folder.
# Each test case runs as its own ctest entry (own process: singletons start fresh).
function(rook_add_test folder)
  cmake_parse_arguments(A "" "LABEL" "LIBS" ${ARGN})
  string(REPLACE "/" "_" tname "test_${folder}")
  string(REPLACE "-" "_" tname "${tname}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(NOT A_LABEL)
    set(A_LABEL ${folder})
  endif()
  add_executable(${tname} ${srcs})
  target_compile_options(${tname} PRIVATE ${ROOK_WARNINGS})
  target_link_libraries(${tname} PRIVATE ${A_LIBS} rook_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${tname}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${A_LABEL} TIMEOUT 120
      ENVIRONMENT "ROOK_SOURCE_DIR=${PROJECT_SOURCE_DIR};ROOK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
