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
