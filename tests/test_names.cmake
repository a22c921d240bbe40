# SPDX-License-Identifier: MIT
# Fails when a test's name holds a parameter printed as raw bytes or as a
# pointer: such a name changes from one listing, or one build, to the next,
# and a test cannot then be run or compared by name.
#
#     cmake -DCTEST=... -DBUILD_DIR=... -P test_names.cmake
execute_process(COMMAND "${CTEST}" -N WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${result}")
endif()
string(REGEX MATCHALL "[^\n]*(object <|0x[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])[^\n]*"
       unstable "${listing}")
if(unstable)
  list(JOIN unstable "\n" lines)
  message(FATAL_ERROR "test names that change between listings:\n${lines}")
endif()
