# The factory presets as VST 3 preset files, written at build time by ascentra-vstpresets from the
# built module (under the emulator in cross builds) into
#   <build>/presets/<vendor>/<product>/<preset name>.vstpreset
# which cmake/packaging.cmake installs and packs. Each run makes the folder anew, so that it holds
# the current bank and nothing else; the stamp comes last, so that a failed run runs again.
set(ASCENTRA_VST3_PRESET_FOLDER "${ASCENTRA_COMPANY}/${ASCENTRA_PRODUCT_NAME}")
set(ASCENTRA_VST3_PRESETS_ROOT "${CMAKE_BINARY_DIR}/presets")
set(ASCENTRA_VST3_PRESETS_DIR "${ASCENTRA_VST3_PRESETS_ROOT}/${ASCENTRA_VST3_PRESET_FOLDER}")

get_property(bundle GLOBAL PROPERTY ASCENTRA_BUNDLE)
set(stamp "${CMAKE_BINARY_DIR}/vst3_presets.stamp")
ascentra_build_step_command(vstpresets_tool ascentra-vstpresets)
add_custom_command(OUTPUT "${stamp}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ASCENTRA_VST3_PRESETS_ROOT}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ASCENTRA_VST3_PRESETS_DIR}"
  COMMAND ${vstpresets_tool} "${bundle}" "${ASCENTRA_VST3_PRESETS_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
  DEPENDS ascentra-vstpresets ascentra_module
  COMMENT "Writing the factory presets as VST 3 preset files"
  VERBATIM)
add_custom_target(ascentra_vst3_presets ALL DEPENDS "${stamp}")
