# SPDX-License-Identifier: MIT
# The X client helper (x_window.h) of the end-to-end tests and of the
# benchmarks that probe from outside, which build also without the tests:
# each includes this file, and the first defines the library.
include_guard(GLOBAL)
add_library(velmora_x_window STATIC ${CMAKE_CURRENT_LIST_DIR}/x_window.cpp)
target_include_directories(velmora_x_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_x_window PUBLIC X11::X11)
