# Installing the bundle and the factory presets (.vstpreset), and packing them.
#
# cmake --install <build>                   Linux: ~/.vst3/ and ~/.vst3/presets/<vendor>/<product>/
#                                           when the project was configured with the default prefix;
#                                           else as with --prefix <prefix>.
# cmake --install <build> --prefix <dir>    Linux: <dir>/lib/vst3/ and <dir>/share/vst3/presets/...
#                                           Windows: <dir>/Common Files/VST3/ and
#                                           <dir>/VST3 Presets/<vendor>/<product>/. The default
#                                           prefix is C:/Program Files, so that is the system's VST 3
#                                           folder, and the presets go to the all-users folder
#                                           C:/ProgramData/VST3 Presets/...; a cross build on Linux
#                                           needs --prefix.
# cpack --config <build>/CPackConfig.cmake  one ZIP archive holding the bundle, the presets in the
#                                           folder that goes into ~/.vst3 (Linux: presets/...) or
#                                           into Documents or C:/ProgramData (Windows: VST3 Presets/...),
#                                           README.md and LICENSE.
get_property(ASCENTRA_BUNDLE_DIR GLOBAL PROPERTY ASCENTRA_BUNDLE)

if(WIN32)
  set(ASCENTRA_VST3_SUBDIR "Common Files/VST3")
  set(ASCENTRA_PRESETS_SUBDIR "VST3 Presets")
  set(ASCENTRA_ARCHIVE_PRESETS_DIR "VST3 Presets")
  set(ASCENTRA_SYSTEM_PREFIX "C:/Program Files")
  set(platform windows)
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "${ASCENTRA_SYSTEM_PREFIX}" CACHE PATH "Install prefix" FORCE)
  endif()
  set(ASCENTRA_USER_FOLDER_BY_DEFAULT OFF)
else()
  set(ASCENTRA_VST3_SUBDIR "lib/vst3")
  set(ASCENTRA_PRESETS_SUBDIR "share/vst3/presets")
  # Beside the bundle, as the user copies both into ~/.vst3.
  set(ASCENTRA_ARCHIVE_PRESETS_DIR "presets")
  set(ASCENTRA_SYSTEM_PREFIX "")
  set(platform linux)
  # Only the first configuration knows whether the prefix was given; later ones see whether it
  # changed since then.
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(ASCENTRA_DEFAULT_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}" CACHE INTERNAL "")
  endif()
  if(DEFINED ASCENTRA_DEFAULT_INSTALL_PREFIX AND CMAKE_INSTALL_PREFIX STREQUAL ASCENTRA_DEFAULT_INSTALL_PREFIX)
    set(ASCENTRA_USER_FOLDER_BY_DEFAULT ON)
  else()
    set(ASCENTRA_USER_FOLDER_BY_DEFAULT OFF)
  endif()
endif()
string(REGEX REPLACE "/+$" "" ASCENTRA_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")

configure_file("${CMAKE_CURRENT_LIST_DIR}/install_bundle.cmake.in" "${CMAKE_BINARY_DIR}/install_bundle.cmake" @ONLY)
install(SCRIPT "${CMAKE_BINARY_DIR}/install_bundle.cmake" COMPONENT bundle)

# The archive's own layout, installed only when CPack asks for this component.
install(DIRECTORY "${ASCENTRA_BUNDLE_DIR}" DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${ASCENTRA_VST3_PRESETS_ROOT}/" DESTINATION "${ASCENTRA_ARCHIVE_PRESETS_DIR}"
        COMPONENT archive EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.vstpreset")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .
        COMPONENT archive EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME "${ASCENTRA_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "${ASCENTRA_COMPANY}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "${ASCENTRA_PACKAGE_NAME}-${PROJECT_VERSION}-${platform}-x86_64")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};archive;/")
include(CPack)
