# SPDX-License-Identifier: MIT
# tarnwick_completions(PROGRAM COMPONENT): the shell completions of PROGRAM in the calling
# folder's completion/ (PROGRAM.bash, _PROGRAM for zsh, PROGRAM.fish), installed with COMPONENT
# where bash-completion, zsh and fish on Debian look for them.
#
# A line "#include NAME" in a completion (a comment to the shell) stands for the piece NAME of
# serial/completion, which several programs share (the COM ports worth offering); the build
# writes each completion with its pieces joined in to build/completion/, and installs that.
# The global property TARNWICK_BASH_COMPLETIONS lists the bash completions so written.
set(TARNWICK_COMPLETION_PIECES ${CMAKE_CURRENT_LIST_DIR}/../serial/completion)
set(TARNWICK_COMPLETION_OUTPUT ${PROJECT_BINARY_DIR}/completion)

# The completion at source, with each "#include NAME" line replaced by the piece NAME without its
# heading comment, written to output (only when it changes).
function(tarnwick_join_completion source output)
  file(READ ${source} text)
  set(inputs ${source})
  string(REGEX MATCHALL "#include [A-Za-z0-9_.]+\n" lines "${text}")
  foreach(line ${lines})
    string(REGEX REPLACE "#include ([^\n]*)\n" "\\1" name "${line}")
    set(piece ${TARNWICK_COMPLETION_PIECES}/${name})
    if(NOT EXISTS ${piece})
      message(FATAL_ERROR "${source}: no completion piece ${piece}")
    endif()
    file(READ ${piece} joined)
    string(REGEX REPLACE "^(#[^\n]*\n)+" "" joined "${joined}")
    string(REPLACE "${line}" "${joined}" text "${text}")
    list(APPEND inputs ${piece})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs})
  file(WRITE ${output}.new "${text}")
  configure_file(${output}.new ${output} COPYONLY)
  file(REMOVE ${output}.new)
endfunction()

function(tarnwick_completions program component)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/completion)
  set(out ${TARNWICK_COMPLETION_OUTPUT})
  foreach(file ${program}.bash _${program} ${program}.fish)
    tarnwick_join_completion(${folder}/${file} ${out}/${file})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TARNWICK_BASH_COMPLETIONS ${out}/${program}.bash)
  install(FILES ${out}/${program}.bash RENAME ${program}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
          COMPONENT ${component})
  install(FILES ${out}/_${program}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions COMPONENT ${component})
  install(FILES ${out}/${program}.fish
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d
          COMPONENT ${component})
endfunction()
