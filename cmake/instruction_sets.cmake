# SPDX-License-Identifier: MIT
# The AVX2 builds of the vector loops: each such source marks its own code
# with gnu::target("avx2"), so it builds with the project's flags, and the
# selector (platform/simd/cpu_features.h) runs it only on a CPU that reports
# AVX2. Other processors build none of them.
function(velmora_avx2_sources target)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    target_sources(${target} PRIVATE ${ARGN})
  endif()
endfunction()
