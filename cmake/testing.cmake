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

# ascentra_add_test(NAME SOURCES file... [LIBS lib...] [ARGS arg...] [ENVIRONMENT VAR=value...] [WHOLE])
#
# In native builds every GoogleTest case is a CTest test of its own, "NAME.Suite.Case", so that
# `ctest -R` picks one case and `ctest -j` spreads the cases; the cases are listed when ctest
# runs, from the built program. WHOLE keeps one CTest test, NAME, for the whole program: for
# programs whose cases share an expensive set-up, or whose entry other settings name. Cross
# builds keep one test per program, as each case would start Wine. Every test runs with
# ASCENTRA_BUILD_DIR set to the build tree, and with the ENVIRONMENT given.
function(ascentra_add_test name)
  cmake_parse_arguments(T "WHOLE" "" "SOURCES;LIBS;ARGS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main ascentra_warnings)
  set(environment "ASCENTRA_BUILD_DIR=${CMAKE_BINARY_DIR}" ${T_ENVIRONMENT})
  if(T_WHOLE OR CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." EXTRA_ARGS ${T_ARGS} DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
    # The environment is set by a script of its own that CTest reads after the discovered tests:
    # gtest_discover_tests splits a property's list on the way.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${script}"
         "foreach(test IN LISTS ${name}_TESTS)\n"
         "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()
