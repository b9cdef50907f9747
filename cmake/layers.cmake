# The layers of source/: one static library per folder, ascentra_<folder>, linking exactly the
# layers it may use. A folder's headers are found as "<folder>/name.h" only through its own
# include root in the build tree (a link to the folder), which only its library hands on, so an
# include of a folder the target does not reach fails to compile. The check run by the tests
# (cmake/check_layers.cmake) is stricter: each folder may include only the folders it names itself.
#
#   ascentra_layer(<folder> [PLATFORM_FREE] [ONLY_IF condition] [SOURCES file...] [USES folder...]
#                  [USES_WIN32 folder...] [USES_LINUX folder...] [LIBS lib...])
#
# PLATFORM_FREE: the folder includes no VST 3 SDK header (the check enforces it).
# ONLY_IF: a variable that must be true for the library to be built here (WIN32, for one); in
# other builds the layer is only declared, so that its includes are still checked.
# USES: the layers below it; USES_WIN32 / USES_LINUX: those it uses only in that build (the
# check allows both, as it reads every file whatever the build); LIBS: anything else it links
# (the SDK, system libraries).

set(ASCENTRA_LAYER_ROOT "${PROJECT_BINARY_DIR}/layers")

function(ascentra_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PLATFORM_FREE" "ONLY_IF" "SOURCES;USES;USES_WIN32;USES_LINUX;LIBS")
  set_property(GLOBAL APPEND PROPERTY ASCENTRA_LAYERS ${folder})
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_INCLUDES_${folder} "${arg_USES};${arg_USES_WIN32};${arg_USES_LINUX}")
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_DIR_${folder} "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_FREE_${folder} ${arg_PLATFORM_FREE})
  set(linked ${arg_USES})
  if(WIN32)
    list(APPEND linked ${arg_USES_WIN32})
  else()
    list(APPEND linked ${arg_USES_LINUX})
  endif()
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_USES_${folder} "${linked}")
  if(arg_ONLY_IF AND NOT ${arg_ONLY_IF})
    set_property(GLOBAL PROPERTY ASCENTRA_LAYER_BUILT_${folder} FALSE)
    return()
  endif()
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_BUILT_${folder} TRUE)

  set(target ascentra_${folder})
  set(root "${ASCENTRA_LAYER_ROOT}/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)

  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC "${root}")
  foreach(use IN LISTS linked)
    target_link_libraries(${target} PUBLIC ascentra_${use})
  endforeach()
  target_link_libraries(${target} PUBLIC ${arg_LIBS} PRIVATE ascentra_warnings)
endfunction()

# A layer whose one header is made from a template at configure time (identity).
function(ascentra_generated_layer folder template header)
  set(root "${ASCENTRA_LAYER_ROOT}/${folder}")
  configure_file("${template}" "${root}/${folder}/${header}" @ONLY)
  add_library(ascentra_${folder} INTERFACE)
  target_include_directories(ascentra_${folder} INTERFACE "${root}")
  set_property(GLOBAL APPEND PROPERTY ASCENTRA_LAYERS ${folder})
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_BUILT_${folder} TRUE)
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_USES_${folder} "")
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_INCLUDES_${folder} "")
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_DIR_${folder} "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL PROPERTY ASCENTRA_LAYER_FREE_${folder} TRUE)
endfunction()

# After every layer is declared: each USES names a layer, the graph has no loop, and the
# manifest for the include check is written (one line a layer: folder|dir|free|uses, where the
# uses are those of every build).
function(ascentra_finish_layers)
  get_property(layers GLOBAL PROPERTY ASCENTRA_LAYERS)
  set(manifest "")
  foreach(layer IN LISTS layers)
    get_property(uses GLOBAL PROPERTY ASCENTRA_LAYER_USES_${layer})
    get_property(includes GLOBAL PROPERTY ASCENTRA_LAYER_INCLUDES_${layer})
    list(REMOVE_ITEM includes "")
    get_property(dir GLOBAL PROPERTY ASCENTRA_LAYER_DIR_${layer})
    get_property(free GLOBAL PROPERTY ASCENTRA_LAYER_FREE_${layer})
    foreach(use IN LISTS includes)
      if(NOT use IN_LIST layers)
        message(FATAL_ERROR "Layer ${layer} uses '${use}', which is no layer of source/")
      endif()
    endforeach()
    if(free)
      set(free 1)
    else()
      set(free 0)
    endif()
    string(JOIN "," uses_text ${includes})
    string(APPEND manifest "${layer}|${dir}|${free}|${uses_text}\n")
  endforeach()

  # Depth-first search for a loop: a layer on the current path met again.
  foreach(layer IN LISTS layers)
    set(state_${layer} 0)  # 0 unvisited, 1 on the path, 2 done
  endforeach()
  foreach(start IN LISTS layers)
    if(NOT state_${start} EQUAL 0)
      continue()
    endif()
    set(stack "${start}")
    set(path "")
    while(stack)
      list(POP_BACK stack node)
      if(node MATCHES "^<(.*)$")
        # Leaving a node: everything below it is done.
        set(node "${CMAKE_MATCH_1}")
        set(state_${node} 2)
        list(POP_BACK path)
        continue()
      endif()
      if(state_${node} EQUAL 1)
        list(APPEND path ${node})
        string(JOIN " -> " loop ${path})
        message(FATAL_ERROR "The layers of source/ form a loop: ${loop}")
      endif()
      if(state_${node} EQUAL 2)
        continue()
      endif()
      set(state_${node} 1)
      list(APPEND path ${node})
      list(APPEND stack "<${node}")
      # The loop check follows what any build uses.
      get_property(uses GLOBAL PROPERTY ASCENTRA_LAYER_INCLUDES_${node})
      list(REMOVE_ITEM uses "")
      foreach(use IN LISTS uses)
        if(state_${use} EQUAL 1)
          list(APPEND path ${use})
          string(JOIN " -> " loop ${path})
          message(FATAL_ERROR "The layers of source/ form a loop: ${loop}")
        endif()
        if(state_${use} EQUAL 0)
          list(APPEND stack ${use})
        endif()
      endforeach()
    endwhile()
  endforeach()

  file(WRITE "${ASCENTRA_LAYER_ROOT}/manifest.txt" "${manifest}")
endfunction()
