# SPDX-License-Identifier: MIT
# The browser build: wasm32 with Debian's emscripten (SDL 1.2 in JavaScript,
# on the page's canvas), tests run under node:
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake
#   cmake --build build-web && (cd build-web && ctest)
# scripts/web builds the site this way; scripts/test-wasm runs the tests.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Test programs read the source tree's files (effects, stored pictures) and
# write beside them through node's own file system.
set(CMAKE_CROSSCOMPILING_EMULATOR node CACHE FILEPATH "Runs the wasm32 programs")
