# Header-only libraries from Debian's packages, each as an INTERFACE target. Its include folder is
# one in the build tree that holds nothing but a link to the package's folder: cross builds must
# not search /usr/include, which holds the native C library's headers. A SYSTEM include, so that
# the library's own warnings stay out of -Werror.
#
# ascentra_header_library(TARGET <target> FOLDER <cache variable> DEFAULT <folder> HEADER <file>
#                         LINK <name> PACKAGE <Debian package> DESCRIPTION <text>)
# makes <target> include the folder's headers as <name>/<file>.
function(ascentra_header_library)
  cmake_parse_arguments(H "" "TARGET;FOLDER;DEFAULT;HEADER;LINK;PACKAGE;DESCRIPTION" "" ${ARGN})
  set(${H_FOLDER} "${H_DEFAULT}" CACHE PATH "The ${H_LINK}/ folder of ${H_DESCRIPTION}'s headers")
  if(NOT EXISTS "${${H_FOLDER}}/${H_HEADER}")
    message(FATAL_ERROR "No ${H_DESCRIPTION} at '${${H_FOLDER}}'. Install the Debian package ${H_PACKAGE} "
                        "(scripts/install-deps.sh) or set ${H_FOLDER}.")
  endif()
  set(include "${CMAKE_BINARY_DIR}/include/${H_TARGET}")
  file(MAKE_DIRECTORY "${include}")
  file(CREATE_LINK "${${H_FOLDER}}" "${include}/${H_LINK}" SYMBOLIC)
  add_library(${H_TARGET} INTERFACE)
  target_include_directories(${H_TARGET} SYSTEM INTERFACE "${include}")
endfunction()

# nlohmann/json, for the module info.
ascentra_header_library(TARGET ascentra_json FOLDER NLOHMANN_JSON_HEADERS DEFAULT /usr/include/nlohmann
                        HEADER json.hpp LINK nlohmann PACKAGE nlohmann-json3-dev DESCRIPTION nlohmann/json)
# RapidXml, for the tests that read the metadata of .vstpreset files.
ascentra_header_library(TARGET ascentra_rapidxml FOLDER RAPIDXML_HEADERS DEFAULT /usr/include/rapidxml
                        HEADER rapidxml.hpp LINK rapidxml PACKAGE librapidxml-dev DESCRIPTION RapidXml)
