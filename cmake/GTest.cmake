# GoogleTest: the system package natively; for the Windows build it is compiled
# from Debian's source package (googletest) with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# lumarin_add_test(NAME SOURCES... LIBS...): one GoogleTest program, registered
# with ctest. Under the Windows preset ctest runs it through wine.
function(lumarin_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gtest lumarin_options)
  target_compile_definitions(${name} PRIVATE
    LUMARIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMARIN_BMPSUITE_DIR="${PROJECT_SOURCE_DIR}/../shared/bmpsuite")
  if(CMAKE_CROSSCOMPILING)
    # One wine process per test program: starting wine per test case costs more
    # than the tests themselves.
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    # Wine takes the display language from LC_ALL: the tests read the
    # Japanese window and messages (the English ones have runs of their own).
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT LC_ALL=ja_JP.UTF-8)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES TIMEOUT 600)
  endif()
endfunction()
