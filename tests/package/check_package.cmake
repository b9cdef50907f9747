# Installs the built bundle into temporary folders and packs it with CPack, and checks where
# every file lands. Run by CTest (tests/package/CMakeLists.txt passes the -D values).
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    fail("'${command}' failed (${status}):\n${out}${err}")
  endif()
endfunction()

get_filename_component(bundle_name "${BUNDLE}" NAME)
get_filename_component(product "${BUNDLE}" NAME_WLE)
if(PLATFORM STREQUAL "windows")
  set(vst3_folder "Common Files/VST3")
  set(presets_folder "VST3 Presets")
  set(archive_presets_folder "VST3 Presets")
  set(binary "Contents/x86_64-win/${product}.vst3")
else()
  set(vst3_folder "lib/vst3")
  set(presets_folder "share/vst3/presets")
  set(archive_presets_folder "presets")
  set(binary "Contents/x86_64-linux/${product}.so")
endif()

# What a complete bundle holds, relative to the bundle folder.
set(bundle_files "${binary}" "Contents/Resources/moduleinfo.json")
if(HAS_SNAPSHOTS)
  list(APPEND bundle_files "Contents/Resources/Snapshots/${CID}_snapshot.png"
                           "Contents/Resources/Snapshots/${CID}_snapshot_2.0x.png")
endif()
list(SORT bundle_files)

# Every file below `root`, relative to it, sorted.
function(files_below root out)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The built factory presets: one .vstpreset file per preset of the bank, by name.
files_below("${PRESETS}" preset_files)
list(LENGTH preset_files preset_count)
if(NOT preset_count EQUAL PRESET_COUNT)
  string(REPLACE ";" "\n  " found_text "${preset_files}")
  fail("${PRESETS} holds ${preset_count} files, not the ${PRESET_COUNT} factory presets:\n  ${found_text}")
endif()
foreach(f IN LISTS preset_files)
  if(NOT f MATCHES "^[^/]+\\.vstpreset$")
    fail("${PRESETS} holds '${f}', which is no .vstpreset file")
  endif()
endforeach()

# `files` with the folder `where` (relative to `root`) before each, appended to list `out`.
function(append_below root where files out)
  file(RELATIVE_PATH where "${root}" "${where}")
  set(items "${${out}}")
  foreach(f IN LISTS files)
    if(where STREQUAL "")
      list(APPEND items "${f}")
    else()
      list(APPEND items "${where}/${f}")
    endif()
  endforeach()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# The folder holds exactly one installed copy of the bundle and of the factory presets, byte for
# byte the built ones, and the further files given after them (relative to the folder).
function(expect_install_at root installed_bundle installed_presets)
  files_below("${root}" found)
  set(expected "${ARGN}")
  append_below("${root}" "${installed_bundle}" "${bundle_files}" expected)
  append_below("${root}" "${installed_presets}" "${preset_files}" expected)
  list(SORT expected)
  if(NOT found STREQUAL expected)
    string(REPLACE ";" "\n  " found_text "${found}")
    string(REPLACE ";" "\n  " expected_text "${expected}")
    fail("${root} holds\n  ${found_text}\nnot\n  ${expected_text}")
  endif()
  foreach(f IN LISTS bundle_files)
    file(SHA256 "${BUNDLE}/${f}" built)
    file(SHA256 "${installed_bundle}/${f}" installed)
    if(NOT built STREQUAL installed)
      fail("${installed_bundle}/${f} differs from the built file")
    endif()
  endforeach()
  foreach(f IN LISTS preset_files)
    file(SHA256 "${PRESETS}/${f}" built)
    file(SHA256 "${installed_presets}/${f}" installed)
    if(NOT built STREQUAL installed)
      fail("${installed_presets}/${f} differs from the built file")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# 1. An explicit prefix: <prefix>/<VST 3 folder>/<bundle> and <prefix>/<presets folder>/<vendor>/<product>.
set(prefix "${WORK}/prefix")
set(prefix_presets "${prefix}/${presets_folder}/${PRESET_FOLDER}")
run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}")
expect_install_at("${prefix}" "${prefix}/${vst3_folder}/${bundle_name}" "${prefix_presets}")

# Installing again replaces the bundle whole: a file that the new bundle lacks goes. The presets
# are replaced one by one, and a preset that a host saved beside them stays.
file(WRITE "${prefix}/${vst3_folder}/${bundle_name}/Contents/Resources/left-over.txt" "old")
file(WRITE "${prefix_presets}/Saved By A Host.vstpreset" "a user's")
list(GET preset_files 0 first_preset)
file(WRITE "${prefix_presets}/${first_preset}" "an older one")
run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}")
expect_install_at("${prefix}" "${prefix}/${vst3_folder}/${bundle_name}" "${prefix_presets}"
                  "${presets_folder}/${PRESET_FOLDER}/Saved By A Host.vstpreset")

# 2. No prefix given at install time.
if(PLATFORM STREQUAL "linux")
  set(home "${WORK}/home")
  set(destdir "${WORK}/destdir")
  file(MAKE_DIRECTORY "${home}")
  run("${CMAKE_COMMAND}" -E env "HOME=${home}" "DESTDIR=${destdir}" "${CMAKE_COMMAND}" --install "${BUILD}")
  if(USER_FOLDER_BY_DEFAULT)
    # Configured with the default prefix: the user's own VST 3 folder (DESTDIR still applies).
    expect_install_at("${destdir}" "${destdir}${home}/.vst3/${bundle_name}"
                      "${destdir}${home}/.vst3/presets/${PRESET_FOLDER}")
  else()
    expect_install_at("${destdir}" "${destdir}${CONFIGURED_PREFIX}/${vst3_folder}/${bundle_name}"
                      "${destdir}${CONFIGURED_PREFIX}/${presets_folder}/${PRESET_FOLDER}")
  endif()
  files_below("${home}" in_home)
  if(in_home)
    fail("the install wrote into the home folder itself instead of below DESTDIR: ${in_home}")
  endif()
else()
  # The Windows default prefix means nothing on this system: the install asks for one.
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" RESULT_VARIABLE status ERROR_VARIABLE err
                  OUTPUT_QUIET)
  if(status EQUAL 0 OR NOT err MATCHES "give --prefix")
    fail("an install without a prefix should stop and ask for --prefix (status ${status}):\n${err}")
  endif()
endif()

# 3. The archive: one top folder named for the version and platform, holding the bundle, the
# presets in the folder that the user copies as it is, the README and the licence, and nothing else.
set(package "VelkorAscentra-${VERSION}-${PLATFORM}-x86_64")
run("${CPACK}" --config "${BUILD}/CPackConfig.cmake" -B "${WORK}/packages")
set(zip "${WORK}/packages/${package}.zip")
if(NOT EXISTS "${zip}")
  file(GLOB made "${WORK}/packages/*")
  fail("cpack made no ${package}.zip; it made: ${made}")
endif()
if(NOT UNZIP)
  fail("unzip is missing (scripts/install-deps.sh installs it)")
endif()
execute_process(COMMAND "${UNZIP}" -Z1 "${zip}" RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("unzip cannot list ${zip}: ${err}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
set(archived "")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "/$")  # folders
    list(APPEND archived "${entry}")
  endif()
endforeach()
list(SORT archived)
set(expected "${package}/LICENSE" "${package}/README.md")
foreach(f IN LISTS bundle_files)
  list(APPEND expected "${package}/${bundle_name}/${f}")
endforeach()
foreach(f IN LISTS preset_files)
  list(APPEND expected "${package}/${archive_presets_folder}/${PRESET_FOLDER}/${f}")
endforeach()
list(SORT expected)
if(NOT archived STREQUAL expected)
  string(REPLACE ";" "\n  " archived_text "${archived}")
  string(REPLACE ";" "\n  " expected_text "${expected}")
  fail("${zip} holds\n  ${archived_text}\nnot\n  ${expected_text}")
endif()

# Unpacked, the bundle and the presets are the built ones.
run("${UNZIP}" -q "${zip}" -d "${WORK}/unpacked")
set(unpacked "${WORK}/unpacked/${package}")
expect_install_at("${unpacked}" "${unpacked}/${bundle_name}" "${unpacked}/${archive_presets_folder}/${PRESET_FOLDER}"
                  LICENSE README.md)
message(STATUS "install and archive checked: ${zip}")
