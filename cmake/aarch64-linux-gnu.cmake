# SPDX-License-Identifier: MIT
# Cross build for 64-bit Arm with Debian's cross compiler, against the arm64
# libraries that scripts/setup-arm64 unpacks into a sysroot (by default
# build-arm64/sysroot; VELMORA_ARM64_SYSROOT in the environment names
# another), and tests run under qemu-user:
#   bash scripts/setup-arm64
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 && (cd build-arm64 && ctest -LE "e2e|install|package")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(DEFINED ENV{VELMORA_ARM64_SYSROOT})
  set(velmora_sysroot "$ENV{VELMORA_ARM64_SYSROOT}")
else()
  get_filename_component(velmora_sysroot "${CMAKE_CURRENT_LIST_DIR}/../build-arm64/sysroot" ABSOLUTE)
endif()

# The compiler keeps its own C and C++ runtime; headers and libraries of the
# rest come from the sysroot, and nothing of the host's.
set(CMAKE_FIND_ROOT_PATH "${velmora_sysroot}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${velmora_sysroot}/usr/lib/aarch64-linux-gnu/pkgconfig:${velmora_sysroot}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${velmora_sysroot}")
# The libraries' own dependencies (libxcb under libX11, say) are found there at link time.
set(velmora_rpath_link "-Wl,-rpath-link,${velmora_sysroot}/usr/lib/aarch64-linux-gnu:${velmora_sysroot}/lib/aarch64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${velmora_rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${velmora_rpath_link}")

# The tests (and their discovery) run the arm64 programs under the emulator,
# which finds the loader and every shared library in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${velmora_sysroot}")
