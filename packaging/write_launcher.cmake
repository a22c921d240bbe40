# SPDX-License-Identifier: MIT
# Run at installation, once the prefix is known: writes the launcher with the
# installed paths, each as one single-quoted shell word, and installs it.
# Set before: VELMORA_LAUNCHER_TEMPLATE, VELMORA_SCRATCH_DIR and the install
# folders VELMORA_BINDIR, VELMORA_DATA_DIR, VELMORA_EXECUTABLE_DIR (relative to
# the prefix, or absolute).

function(installed_path out dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  get_filename_component(dir "${dir}" ABSOLUTE)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

function(shell_word out text)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

installed_path(bin_dir "${VELMORA_BINDIR}")
installed_path(data_dir "${VELMORA_DATA_DIR}")
installed_path(executable_dir "${VELMORA_EXECUTABLE_DIR}")
shell_word(VELMORA_SHELL_DATA_DIR "${data_dir}")
shell_word(VELMORA_SHELL_EXECUTABLE "${executable_dir}/velmora")

# A folder of its own, so that installations running at once do not share it.
string(RANDOM LENGTH 16 scratch_name)
set(scratch "${VELMORA_SCRATCH_DIR}/launcher-${scratch_name}")
configure_file("${VELMORA_LAUNCHER_TEMPLATE}" "${scratch}/velmora" @ONLY)
file(INSTALL DESTINATION "${bin_dir}" TYPE PROGRAM FILES "${scratch}/velmora")
file(REMOVE_RECURSE "${scratch}")
