# SPDX-License-Identifier: MIT
# tarnwick_completions(PROGRAM COMPONENT): the shell completions of PROGRAM in the calling
# folder's completion/ (PROGRAM.bash, _PROGRAM for zsh, PROGRAM.fish), installed with COMPONENT
# where bash-completion, zsh and fish on Debian look for them.
function(tarnwick_completions program component)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/completion)
  install(FILES ${folder}/${program}.bash RENAME ${program}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
          COMPONENT ${component})
  install(FILES ${folder}/_${program}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions COMPONENT ${component})
  install(FILES ${folder}/${program}.fish
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d
          COMPONENT ${component})
endfunction()
