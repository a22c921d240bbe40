# SPDX-License-Identifier: MIT
# Read by CPack for each package it makes, with CPACK_GENERATOR naming it.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_VELMORA_LAUNCHER_SCRIPT}")
elseif(CPACK_GENERATOR STREQUAL "TXZ")
  # The source package holds what git tracks: everything git does not (build
  # folders, editors' files) is left out, as is the worktree's .git. Outside
  # a git checkout (an unpacked source package) only the build folder is.
  function(velmora_anchored out path)
    string(REGEX REPLACE [[([][+.*()^$?|\{}])]] [[\\\1]] path "${path}")
    set(${out} "^${path}" PARENT_SCOPE)
  endfunction()
  set(source "${CPACK_VELMORA_SOURCE_DIR}")
  velmora_anchored(ignore_git "${source}/.git")
  velmora_anchored(ignore_build "${CPACK_VELMORA_BINARY_DIR}/")
  set(CPACK_IGNORE_FILES "${ignore_git}(/|$)" "${ignore_build}")
  set(top "")
  if(CPACK_VELMORA_GIT)
    execute_process(COMMAND "${CPACK_VELMORA_GIT}" -C "${source}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  get_filename_component(top "${top}" REALPATH)
  get_filename_component(real_source "${source}" REALPATH)
  if(top STREQUAL real_source)
    # Only the tracked files are copied to a tree of their own, which CPack
    # packs: it never walks the build folders, whose sysroot's links to
    # folders loop.
    execute_process(COMMAND "${CPACK_VELMORA_GIT}" -C "${source}" -c core.quotePath=false ls-files
                    OUTPUT_VARIABLE tracked RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "velmora: git cannot list the tracked files of ${source}")
    endif()
    set(tree "${CPACK_VELMORA_BINARY_DIR}/source-package-files")
    file(REMOVE_RECURSE "${tree}")
    string(REPLACE "\n" ";" tracked "${tracked}")
    foreach(path IN LISTS tracked)
      if(path STREQUAL "" OR NOT EXISTS "${source}/${path}")
        continue()  # deleted in the work tree
      endif()
      get_filename_component(folder "${tree}/${path}" DIRECTORY)
      file(COPY "${source}/${path}" DESTINATION "${folder}")
    endforeach()
    # The folders made on the way took the builder's umask.
    file(CHMOD_RECURSE "${tree}" DIRECTORY_PERMISSIONS ${CPACK_VELMORA_DIRECTORY_PERMISSIONS})
    set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
    set(CPACK_IGNORE_FILES "")
  endif()
endif()
