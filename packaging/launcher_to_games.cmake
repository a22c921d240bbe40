# SPDX-License-Identifier: MIT
# Run by CPack on the staged tree of the Debian package before it is packed:
# moves the launcher from the bin folder into games. Its contents name the
# data and executable folders only, so it works from there unchanged.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${root}/games")
# Made here, not by the installation: give it the installation's modes.
file(CHMOD "${root}/games" PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
file(RENAME "${root}/${CPACK_VELMORA_LAUNCHER}" "${root}/games/velmora")
get_filename_component(bin_dir "${root}/${CPACK_VELMORA_LAUNCHER}" DIRECTORY)
file(GLOB left "${bin_dir}/*")
if(NOT left)
  file(REMOVE_RECURSE "${bin_dir}")
endif()
