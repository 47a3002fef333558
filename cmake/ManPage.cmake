# SPDX-License-Identifier: MIT
# tarnwick_man_page(PAGE COMPONENT): docs/man/PAGE.in becomes PAGE with the project's version
# filled in, is compressed at build time and installed into man1 with COMPONENT.
function(tarnwick_man_page page component)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.in)
  set(page_file ${PROJECT_BINARY_DIR}/man/${page})
  configure_file(${source} ${page_file} @ONLY)
  add_custom_command(OUTPUT ${page_file}.gz
                     COMMAND gzip -9 -n -c ${page_file} > ${page_file}.gz
                     DEPENDS ${page_file}
                     COMMENT "Compressing the manual page ${page}")
  add_custom_target(man_${page} ALL DEPENDS ${page_file}.gz)
  install(FILES ${page_file}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
