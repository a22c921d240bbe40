# SPDX-License-Identifier: MIT
# What the browser build takes in place of the system's packages: emscripten's
# own SDL 1.2 (JavaScript, linked by default) under the target name the
# native build gets from pkg-config, so that every library links it alike.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
# WebAssembly SIMD128 everywhere: the lane layer's fifth type. Every browser
# of the last years runs it, and a module either has it or not, so the site
# ships it alone. The program's failures are exceptions, caught in appMain.
add_compile_options(-msimd128 -fexceptions
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web_libcxx_compat.h")
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# The programs that run under node (tests, timing): the source tree's files
# at their own paths, a canvas of no page for SDL's video mode, and main's
# status as node's.
set(VELMORA_NODE_PRELUDE ${PROJECT_SOURCE_DIR}/tests/support/node_prelude.js)
set(VELMORA_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 "SHELL:--pre-js ${VELMORA_NODE_PRELUDE}")

# The programs of a folder linked again when the prelude changes.
function(velmora_link_on_prelude directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VELMORA_NODE_PRELUDE})
    endif()
  endforeach()
endfunction()
