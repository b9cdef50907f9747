# Warning flags for our own code; the SDK is a SYSTEM include and compiled with warnings off.
add_library(ascentra_warnings INTERFACE)
target_compile_options(ascentra_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                       $<$<BOOL:${ASCENTRA_WERROR}>:-Werror>)
