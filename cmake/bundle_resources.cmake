# The bundle's resources, made at build time from the built module and tools:
#   Contents/Resources/Snapshots/<processor CID>_snapshot.png       the editor at scale 1 (1040 x 780)
#   Contents/Resources/Snapshots/<processor CID>_snapshot_2.0x.png  and at scale 2 (2080 x 1560)
#   Contents/Resources/moduleinfo.json                              what the factory reports
#
# ascentra-snapshot draws with cairo and exists only in native builds. A cross build takes it
# from a native build tree of this project named by ASCENTRA_NATIVE_TOOLS_DIR; without one the
# bundle has no snapshots and its module info lists none.
set(ASCENTRA_NATIVE_TOOLS_DIR "" CACHE PATH
    "Cross builds: a native build tree of this project whose bin/ascentra-snapshot draws the host snapshots")

get_property(bundle GLOBAL PROPERTY ASCENTRA_BUNDLE)
get_property(processor_cid GLOBAL PROPERTY ASCENTRA_PROCESSOR_CID)
set(resources "${bundle}/Contents/Resources")
set(snapshots "${resources}/Snapshots")

# The factory preset the snapshots show, by bank index, on the editor's first page.
set(ASCENTRA_SNAPSHOT_PRESET 3)

# Sanitizer trees check the tools for leaks in their own tests (with the suppressions that
# scripts/test.sh gives); as build steps that only make files they run without that check.
set(run_native_tool "")
if(ASCENTRA_SANITIZE)
  set(run_native_tool "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0)
endif()

set(snapshot_tool "")
set(snapshot_tool_depends "")
if(TARGET ascentra-snapshot)
  set(snapshot_tool ${run_native_tool} "$<TARGET_FILE:ascentra-snapshot>")
  set(snapshot_tool_depends ascentra-snapshot)
elseif(ASCENTRA_NATIVE_TOOLS_DIR)
  set(native_snapshot_tool "${ASCENTRA_NATIVE_TOOLS_DIR}/bin/ascentra-snapshot")
  if(NOT EXISTS "${native_snapshot_tool}")
    message(FATAL_ERROR "ASCENTRA_NATIVE_TOOLS_DIR is '${ASCENTRA_NATIVE_TOOLS_DIR}', but it holds no "
                        "bin/ascentra-snapshot. Build the native tree first (scripts/build.sh linux DIR).")
  endif()
  message(STATUS "Host snapshots: drawn by ${native_snapshot_tool}")
  set(snapshot_tool "${native_snapshot_tool}")
  set(snapshot_tool_depends "${native_snapshot_tool}")
else()
  message(WARNING "No ascentra-snapshot for this cross build: the bundle gets no host snapshots and its "
                  "module info lists none. Set ASCENTRA_NATIVE_TOOLS_DIR to a native build tree of this "
                  "project (scripts/build.sh windows does) to add them.")
  # Snapshots of an earlier configuration would otherwise stay in the bundle and be listed.
  file(REMOVE_RECURSE "${snapshots}")
endif()

# Changes whenever the way the snapshots are made changes (file(CONFIGURE) keeps the file's time
# otherwise), so that the pictures and the module info that lists them are made again.
set(snapshot_setup "${CMAKE_BINARY_DIR}/bundle_snapshot_setup.txt")
file(CONFIGURE OUTPUT "${snapshot_setup}"
     CONTENT "tool: ${snapshot_tool}\npreset: ${ASCENTRA_SNAPSHOT_PRESET}\n")

set(snapshot_files "")
if(snapshot_tool)
  foreach(scale 1 2)
    if(scale EQUAL 1)
      set(file "${snapshots}/${processor_cid}_snapshot.png")
    else()
      set(file "${snapshots}/${processor_cid}_snapshot_${scale}.0x.png")
    endif()
    add_custom_command(OUTPUT "${file}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${snapshots}"
      COMMAND ${snapshot_tool} --page 0 --preset ${ASCENTRA_SNAPSHOT_PRESET} --scale ${scale} --out "${file}"
      DEPENDS ${snapshot_tool_depends} "${snapshot_setup}"
      COMMENT "Drawing the host snapshot at scale ${scale}"
      VERBATIM)
    list(APPEND snapshot_files "${file}")
  endforeach()
endif()

# The tools that load the built module (the module info here, the VST 3 presets in
# cmake/vst3_presets.cmake) run in a cross build under its emulator (Wine, through
# scripts/wine-run.sh).
if(CMAKE_CROSSCOMPILING)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "A cross build needs CMAKE_CROSSCOMPILING_EMULATOR to write the module info")
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR STREQUAL "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh")
    find_program(ASCENTRA_WINE wine)
    if(NOT ASCENTRA_WINE)
      message(FATAL_ERROR "The Windows bundle's module info is written by ascentra-moduleinfo running under "
                          "Wine, and there is no wine here: install it (scripts/install-deps.sh all).")
    endif()
  endif()
endif()

# The command of a build step that runs the program of `target`, built here, into `out`.
function(ascentra_build_step_command out target)
  if(CMAKE_CROSSCOMPILING)
    set(${out} "${PROJECT_SOURCE_DIR}/scripts/run-logged.sh" ${CMAKE_CROSSCOMPILING_EMULATOR}
        "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  else()
    set(${out} ${run_native_tool} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  endif()
endfunction()
ascentra_build_step_command(moduleinfo_tool ascentra-moduleinfo)
add_custom_command(OUTPUT "${resources}/moduleinfo.json"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${resources}"
  COMMAND ${moduleinfo_tool} "${bundle}" "${resources}/moduleinfo.json"
  DEPENDS ascentra-moduleinfo ascentra_module ${snapshot_files} "${snapshot_setup}"
  COMMENT "Writing the module info of the bundle"
  VERBATIM)

if(snapshot_tool)
  set_property(GLOBAL PROPERTY ASCENTRA_BUNDLE_HAS_SNAPSHOTS ON)
else()
  set_property(GLOBAL PROPERTY ASCENTRA_BUNDLE_HAS_SNAPSHOTS OFF)
endif()
# Part of every build: the bundle is not complete without them.
add_custom_target(ascentra_bundle_resources ALL DEPENDS "${resources}/moduleinfo.json" ${snapshot_files})
