# GoogleTest for native and cross builds, and one helper to declare a test program.
if(CMAKE_CROSSCOMPILING)
  # Debian's googletest package ships the sources; build them with the cross compiler.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

include(GoogleTest)

# ascentra_add_test(NAME SOURCES file... [LIBS lib...] [ARGS arg...] [WHOLE])
#
# In native builds every GoogleTest case is a CTest test of its own, "NAME.Suite.Case", so that
# `ctest -R` picks one case and `ctest -j` spreads the cases; the cases are listed when ctest
# runs, from the built program. WHOLE keeps one CTest test, NAME, for the whole program: for
# programs whose cases share an expensive set-up, or whose entry other settings name. Cross
# builds keep one test per program, as each case would start Wine.
function(ascentra_add_test name)
  cmake_parse_arguments(T "WHOLE" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main ascentra_warnings)
  if(T_WHOLE OR CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ASCENTRA_BUILD_DIR=${CMAKE_BINARY_DIR}")
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." EXTRA_ARGS ${T_ARGS} DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASCENTRA_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endif()
endfunction()
