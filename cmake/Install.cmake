# Installation: the editor behind a small launcher, the data folder, the
# manual page, and the desktop entry, MIME types and icons that let a double
# click on a template open it in the editor.
#
#   bin/orvik                        launcher (sets ORVIK_HOME, starts the binary)
#   libexec/orvik/orvik              the editor binary (app/CMakeLists.txt)
#   share/orvik/                     the editor's home: el/ and samples/
#   share/applications/orvik.desktop
#   share/mime/packages/orvik.xml
#   share/icons/hicolor/*/apps/orvik.{png,svg}
#   share/man/man1/orvik.1.gz, cpshift.1.gz

set(ORVIK_INSTALL_EXECDIR "${CMAKE_INSTALL_LIBEXECDIR}/orvik")
set(ORVIK_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/orvik")

# The launcher finds the binary and the data relative to its own folder, so
# any --prefix (and DESTDIR, and a moved tree) works. An absolute install
# folder given at configure time is used as it is.
function(orvik_path_from_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH rel "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${dir}")
    set(${out} "\$here/${rel}" PARENT_SCOPE)
  endif()
endfunction()

# Manual pages, compressed as Debian wants them; -n keeps the file's name and
# time out of the archive, so the package is reproducible.
find_program(ORVIK_GZIP gzip REQUIRED)
function(orvik_install_manpage source)
  get_filename_component(name "${source}" NAME)
  set(out ${PROJECT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${ORVIK_GZIP} -9nc ${source} > ${out}
    DEPENDS ${source}
    VERBATIM)
  string(REPLACE "." "_" target "manpage_${name}")
  add_custom_target(${target} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
orvik_install_manpage(${PROJECT_SOURCE_DIR}/cpshift/cpshift.1)

if(ORVIK_BUILD_GUI)
  orvik_install_manpage(${PROJECT_SOURCE_DIR}/data/man/orvik.1)

  orvik_path_from_bindir(ORVIK_LAUNCHER_EXEC "${ORVIK_INSTALL_EXECDIR}/orvik")
  orvik_path_from_bindir(ORVIK_LAUNCHER_DATA "${ORVIK_INSTALL_DATADIR}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/orvik-launcher.sh.in
                 ${PROJECT_BINARY_DIR}/launcher/orvik @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/orvik DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The editor's home as the build assembles it under data/, without the
  # build system's own files of that folder and without the help viewer's
  # cache, which a run from the build tree leaves there.
  install(DIRECTORY ${PROJECT_BINARY_DIR}/data/ DESTINATION ${ORVIK_INSTALL_DATADIR}
          PATTERN CMakeFiles EXCLUDE
          PATTERN Makefile EXCLUDE
          PATTERN "*.cmake" EXCLUDE
          PATTERN "*.ninja" EXCLUDE
          PATTERN "*.cached" EXCLUDE
          PATTERN samples EXCLUDE)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/samples/ DESTINATION ${ORVIK_INSTALL_DATADIR}/samples)

  set(ORVIK_DESKTOP ${PROJECT_SOURCE_DIR}/data/desktop)
  install(FILES ${ORVIK_DESKTOP}/orvik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ORVIK_DESKTOP}/orvik.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(DIRECTORY ${ORVIK_DESKTOP}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

  # A plain `cmake --install` also refreshes the MIME and desktop databases
  # of the prefix, so the associations work at once. Packaging installs into
  # a staging folder (DESTDIR set) and leaves that to the system's triggers.
  install(CODE "set(_orvik_datadir \"${CMAKE_INSTALL_DATADIR}\")")
  install(CODE [[
    if(NOT IS_ABSOLUTE "${_orvik_datadir}")
      set(_orvik_datadir "${CMAKE_INSTALL_PREFIX}/${_orvik_datadir}")
    endif()
    if("$ENV{DESTDIR}" STREQUAL "")
      find_program(_orvik_update_mime update-mime-database)
      find_program(_orvik_update_desktop update-desktop-database)
      if(_orvik_update_mime)
        execute_process(COMMAND ${_orvik_update_mime} "${_orvik_datadir}/mime")
      endif()
      if(_orvik_update_desktop)
        execute_process(COMMAND ${_orvik_update_desktop} "${_orvik_datadir}/applications")
      endif()
    endif()
  ]])
endif()
