# SPDX-License-Identifier: MIT
# GoogleTest for wasm32, built from the sources Debian's googletest package
# keeps in /usr/src/googletest; they name their targets GTest::gtest and
# GTest::gtest_main as find_package(GTest) does.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
