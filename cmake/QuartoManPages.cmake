# The manual pages tolvex(1), mfpsim(1) and sane-quarto(5), and the shell
# completions of tolvex for bash, zsh and fish. Each is made at build time
# from one source: the built program's own help (tolvex's command table,
# mfpsim's usage) and the named sections of its document in docs/
# (cmake/man_page.py); the completions are the tool's own output
# (tolvex --completions SHELL), made from the same command line.
#
# Built only where the programs run on the build machine.
if(WIN32 OR CMAKE_CROSSCOMPILING OR NOT TARGET tolvex_cli)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QUARTO_GZIP gzip REQUIRED)

set(QUARTO_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(QUARTO_COMPLETIONS_DIR ${CMAKE_BINARY_DIR}/completions)
set(man_page_script ${CMAKE_CURRENT_LIST_DIR}/man_page.py)
set(quarto_man_outputs "")

# A page NAME.SECTION.gz from man_page.py with the arguments after DEPENDS.
function(quarto_man_page name section)
  cmake_parse_arguments(ARG "" "" "DEPENDS;ARGS" ${ARGN})
  set(page ${QUARTO_MAN_DIR}/${name}.${section})
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARTO_MAN_DIR}
    COMMAND ${Python3_EXECUTABLE} ${man_page_script} --name ${name} --section ${section}
            --source "${PROJECT_NAME} ${PROJECT_VERSION}" --output ${page} ${ARG_ARGS}
    # -n: no name or time stamp in the file, so that packages are reproducible.
    COMMAND ${QUARTO_GZIP} -9nkf ${page}
    DEPENDS ${man_page_script} ${ARG_DEPENDS}
    VERBATIM)
  set(quarto_man_outputs ${quarto_man_outputs} ${page}.gz PARENT_SCOPE)
endfunction()

quarto_man_page(tolvex 1
  DEPENDS tolvex_cli ${PROJECT_SOURCE_DIR}/docs/cli.md
  ARGS --program $<TARGET_FILE:tolvex_cli> --doc ${PROJECT_SOURCE_DIR}/docs/cli.md --intro
       --doc-section Passwords --see-also "mfpsim(1)" --see-also "sane-quarto(5)")
install(FILES ${QUARTO_MAN_DIR}/tolvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT tools)

if(TARGET mfpsim)
  quarto_man_page(mfpsim 1
    DEPENDS mfpsim ${PROJECT_SOURCE_DIR}/docs/simulator.md
    ARGS --program $<TARGET_FILE:mfpsim> --doc ${PROJECT_SOURCE_DIR}/docs/simulator.md --intro
         --see-also "tolvex(1)" --see-also "sane-quarto(5)")
  install(FILES ${QUARTO_MAN_DIR}/mfpsim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT tools)
endif()

if(TARGET sane_quarto)
  set(sane_dir ${CMAKE_INSTALL_FULL_SYSCONFDIR}/sane.d)
  quarto_man_page(sane-quarto 5
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/sane.md
    ARGS --summary "SANE backend for networked Quarto multifunction devices"
         --doc ${PROJECT_SOURCE_DIR}/docs/sane.md --intro
         --doc-section quarto.conf=CONFIGURATION --doc-section Devices=DEVICES
         --doc-section Options=OPTIONS
         --files "${sane_dir}/quarto.conf=the backend's configuration: user, account, discovery and the devices"
         --files "${sane_dir}/dll.d/quarto=the entry that makes the SANE front-end library load the backend"
         --files "${CMAKE_INSTALL_FULL_LIBDIR}/sane/libsane-quarto.so.1=the backend"
         --see-also "sane(7)" --see-also "scanimage(1)" --see-also "tolvex(1)")
  install(FILES ${QUARTO_MAN_DIR}/sane-quarto.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5
    COMPONENT sane)
endif()

# The completions, where each shell looks for those of installed programs.
set(quarto_completion_outputs "")
foreach(shell bash zsh fish)
  if(shell STREQUAL "bash")
    set(file tolvex)
    set(destination ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  elseif(shell STREQUAL "zsh")
    set(file _tolvex)
    set(destination ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
  else()
    set(file tolvex.fish)
    set(destination ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  endif()
  set(output ${QUARTO_COMPLETIONS_DIR}/${shell}/${file})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARTO_COMPLETIONS_DIR}/${shell}
    COMMAND sh -c "\"$0\" --completions ${shell} > \"$1\"" $<TARGET_FILE:tolvex_cli> ${output}
    DEPENDS tolvex_cli
    VERBATIM)
  list(APPEND quarto_completion_outputs ${output})
  install(FILES ${output} DESTINATION ${destination} COMPONENT tools)
endforeach()

add_custom_target(quarto_man_pages ALL DEPENDS ${quarto_man_outputs}
  ${quarto_completion_outputs})
