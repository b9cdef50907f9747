# Optional sanitizer builds of everything we compile: our code, the SDK library, the tools and
# the tests. ASCENTRA_SANITIZE takes GCC's -fsanitize list, e.g. "address,undefined" or "thread".
# Every finding stops the program (no recovery), so a sanitizer report fails its test.
set(ASCENTRA_SANITIZE "" CACHE STRING
    "Sanitizers for all our targets, the SDK and the tests (-fsanitize list, e.g. address,undefined)")

if(ASCENTRA_SANITIZE)
  if(CMAKE_CROSSCOMPILING OR WIN32)
    message(FATAL_ERROR "ASCENTRA_SANITIZE is for native Linux builds only")
  endif()
  if(ASCENTRA_SANITIZE MATCHES "thread" AND ASCENTRA_SANITIZE MATCHES "address")
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined")
  endif()
  message(STATUS "Sanitizers: ${ASCENTRA_SANITIZE}")
  # Frame pointers keep the reports' stacks whole at the optimisation levels used for these builds.
  add_compile_options(-fsanitize=${ASCENTRA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ASCENTRA_SANITIZE})
endif()

# The libFuzzer tree (fuzz/, run by scripts/fuzz.sh): clang only. Everything we compile, the SDK
# included, gets the fuzzer's coverage instrumentation with ASan and UBSan; only the fuzz
# targets link libFuzzer itself (fuzz/CMakeLists.txt), so other programs keep their own main.
option(ASCENTRA_FUZZ "Build the libFuzzer targets in fuzz/ (clang)" OFF)
if(ASCENTRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ASCENTRA_FUZZ needs clang (e.g. CC=clang-14 CXX=clang++-14)")
  endif()
  if(ASCENTRA_SANITIZE OR CMAKE_CROSSCOMPILING OR WIN32)
    message(FATAL_ERROR "ASCENTRA_FUZZ is a native build of its own, without ASCENTRA_SANITIZE")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                      "-fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage-ignorelist.txt")
  add_link_options(-fsanitize=address,undefined)
endif()
