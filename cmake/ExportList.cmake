# One list of exported names per shared library feeds both the Windows .def
# file and the Linux linker version script.
#
# List format: one exported function a line, "NAME ARGUMENT_BYTES", where
# ARGUMENT_BYTES is the size of its arguments on 32-bit Windows (the n of the
# stdcall decoration NAME@n). '#' starts a comment.
#
# quarto_apply_export_list(TARGET LIST_FILE [CDECL]): CDECL marks a library
# whose exports use the cdecl calling convention; their .def lines are then
# plain "NAME" (cdecl names carry no decoration), and the bytes only document.

# Reads LIST_FILE into OUT_VAR as "NAME;BYTES;NAME;BYTES...".
function(quarto_read_export_list LIST_FILE OUT_VAR)
  file(STRINGS ${LIST_FILE} lines)
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)$")
      message(FATAL_ERROR "${LIST_FILE}: bad export line '${line}'")
    endif()
    list(APPEND entries ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  set(${OUT_VAR} ${entries} PARENT_SCOPE)
endfunction()

# Exports exactly the names of LIST_FILE from TARGET, undecorated.
function(quarto_apply_export_list TARGET LIST_FILE)
  cmake_parse_arguments(ARG "CDECL" "" "" ${ARGN})
  quarto_read_export_list(${LIST_FILE} entries)
  get_target_property(output_name ${TARGET} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${TARGET})
  endif()
  set(def_text "LIBRARY ${output_name}\nEXPORTS\n")
  set(map_text "{\n  global:\n")
  set(implib_text "LIBRARY ${output_name}.dll\nEXPORTS\n")
  while(entries)
    list(POP_FRONT entries name bytes)
    if(ARG_CDECL)
      string(APPEND def_text "  ${name}\n")
      string(APPEND implib_text "  ${name}\n")
    else()
      string(APPEND def_text "  ${name} = ${name}@${bytes}\n")
      string(APPEND implib_text "  ${name}@${bytes}\n")
    endif()
    string(APPEND map_text "    ${name};\n")
  endwhile()
  string(APPEND map_text "  local:\n    *;\n};\n")

  set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.def)
  set(map_file ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.map)
  file(WRITE ${def_file} "${def_text}")
  file(WRITE ${map_file} "${map_text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LIST_FILE})
  if(WIN32)
    target_sources(${TARGET} PRIVATE ${def_file})
    # The linker's import library names the undecorated exports, which a caller
    # that declares them __stdcall (and so refers to NAME@n) cannot link. This
    # one maps each NAME@n to the export NAME (dlltool -k).
    set(implib_def ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.implib.def)
    file(WRITE ${implib_def} "${implib_text}")
    add_custom_command(TARGET ${TARGET} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${implib_def} -l $<TARGET_LINKER_FILE:${TARGET}>
      VERBATIM)
  else()
    target_link_options(${TARGET} PRIVATE "-Wl,--version-script=${map_file}")
    set_property(TARGET ${TARGET} APPEND PROPERTY LINK_DEPENDS ${map_file})
  endif()
  set_property(TARGET ${TARGET} PROPERTY QUARTO_EXPORT_LIST ${LIST_FILE})
  set_property(TARGET ${TARGET} PROPERTY QUARTO_EXPORT_CDECL ${ARG_CDECL})
endfunction()
