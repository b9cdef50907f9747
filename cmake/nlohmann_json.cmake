# nlohmann/json (Debian nlohmann-json3-dev), header only, as the INTERFACE target ascentra_json.
# Its include folder is one in the build tree that holds nothing but a link to the package's
# nlohmann/ folder: cross builds must not search /usr/include, which holds the native C library's
# headers. A SYSTEM include, so that the library's own warnings stay out of -Werror.
set(NLOHMANN_JSON_HEADERS "/usr/include/nlohmann" CACHE PATH "The nlohmann/ folder of nlohmann/json's headers")
if(NOT EXISTS "${NLOHMANN_JSON_HEADERS}/json.hpp")
  message(FATAL_ERROR "No nlohmann/json at '${NLOHMANN_JSON_HEADERS}'. Install the Debian package "
                      "nlohmann-json3-dev (scripts/install-deps.sh) or set NLOHMANN_JSON_HEADERS.")
endif()

set(_json_include "${CMAKE_BINARY_DIR}/include/nlohmann-json")
file(MAKE_DIRECTORY "${_json_include}")
file(CREATE_LINK "${NLOHMANN_JSON_HEADERS}" "${_json_include}/nlohmann" SYMBOLIC)

add_library(ascentra_json INTERFACE)
target_include_directories(ascentra_json SYSTEM INTERFACE "${_json_include}")
