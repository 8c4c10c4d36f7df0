# Installation into any prefix (cmake --install build --prefix P) and the Debian package
# (cpack -G DEB in the build folder). Included last, so that it sees every program target.
#
#   <prefix>/bin/                      the programs
#   <prefix>/share/vormel/WAV/         the spoken announcements
#   <prefix>/share/vormel/snapshots/   the initial conditions shipped with the project
#   <prefix>/lib/python3/dist-packages the Python client vormel_dde
#   <prefix>/share/man/man1/           a manual page per program, made from its --help
#   <prefix>/share/doc/vormel/         README, docs/ and the Python example
#   <prefix>/share/applications/, <prefix>/share/icons/  the desktop entry and its icon
#
# An installed program finds its data at <prefix>/bin/../share/vormel, so the prefix can be
# moved; it writes its log files into $XDG_STATE_HOME/vormel, never into the prefix.

set(VORMEL_DATA_DIR share/vormel)
set(VORMEL_DOC_DIR share/doc/vormel)

# The programs, with the one-line description of each manual page.
set(VORMEL_PROGRAMS
  "VormelDDEServer|the computing server of the Vormel training simulator"
  "vormel-sim|run a scenario of the Vormel simulator headless and write its trajectory"
  "vormel-dde|command-line client of the Vormel simulator's DDE service")
# The desktop menu's launcher of the panel (tested also while there is no panel).
configure_file(resources/desktop/vormel-panel.in ${CMAKE_BINARY_DIR}/desktop/vormel-panel
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
if(TARGET vormel-web)
  list(APPEND VORMEL_PROGRAMS "vormel-web|browser operator panel of the Vormel simulator")
  # The desktop menu opens the panel in the browser.
  install(PROGRAMS ${CMAKE_BINARY_DIR}/desktop/vormel-panel DESTINATION bin)
  set(VORMEL_DESKTOP_EXEC "vormel-panel")
else()
  # No panel yet: the server with its window in the notification area, whose menu
  # ("/debug") can show it and end it.
  set(VORMEL_DESKTOP_EXEC "VormelDDEServer \"[]\" /debug")
endif()

# A manual page per program, made by help2man from the program's own --help and --version.
set(VORMEL_MAN_PAGES)
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "help2man not found: the manual pages are not made")
endif()
function(vormel_man_page name description executable)
  if(NOT HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --section=1 --source=Vormel "--name=${description}"
            --output=${page} ${executable}
    DEPENDS ${executable}
    COMMENT "Making the manual page of ${name}"
    VERBATIM)
  set(VORMEL_MAN_PAGES ${VORMEL_MAN_PAGES} ${page} PARENT_SCOPE)
endfunction()

foreach(entry IN LISTS VORMEL_PROGRAMS)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 description)
  install(TARGETS ${program} RUNTIME DESTINATION bin)
  vormel_man_page(${program} "${description}" $<TARGET_FILE:${program}>)
endforeach()
if(TARGET vormel-web)
  vormel_man_page(vormel-panel "open the Vormel simulator's operator panel in the browser"
    ${CMAKE_BINARY_DIR}/desktop/vormel-panel)
endif()
if(VORMEL_MAN_PAGES)
  add_custom_target(manpages ALL DEPENDS ${VORMEL_MAN_PAGES})
  install(FILES ${VORMEL_MAN_PAGES} DESTINATION share/man/man1)
endif()

# The data folder exists in every installation: it is how a program knows it is installed.
install(DIRECTORY DESTINATION ${VORMEL_DATA_DIR})
if(TARGET waves)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/WAV/ DESTINATION ${VORMEL_DATA_DIR}/WAV
    FILES_MATCHING PATTERN "*.WAV")
endif()
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/resources/snapshots)
  install(DIRECTORY resources/snapshots DESTINATION ${VORMEL_DATA_DIR})
endif()

# The Python client: where Debian's python3 finds modules of the /usr prefix.
install(FILES tools/vormel-dde/python/vormel_dde.py DESTINATION lib/python3/dist-packages)

install(FILES README.md DESTINATION ${VORMEL_DOC_DIR})
install(DIRECTORY docs/ DESTINATION ${VORMEL_DOC_DIR}/docs)
install(FILES tools/vormel-dde/python/example.py DESTINATION ${VORMEL_DOC_DIR}/examples)

configure_file(resources/desktop/vormel.desktop.in ${CMAKE_BINARY_DIR}/desktop/vormel.desktop
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/vormel.desktop DESTINATION share/applications)
install(FILES ${VORMEL_ICON} DESTINATION share/icons/hicolor/64x64/apps)

# The Debian package: cpack -G DEB in the build folder makes vormel_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME vormel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vormel")
set(CPACK_PACKAGE_CONTACT "Vormel developers <vormel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "training simulator server of a pressurised-water reactor unit")
set(CPACK_PACKAGE_DESCRIPTION "The computing server of a training simulator of a \
pressurised-water reactor unit (3000 MW thermal) with its DDE-style local-socket service, the \
headless scenario runner vormel-sim, the command-line client vormel-dde and the Python client \
module vormel_dde.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3")
if(TARGET vormel-web)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", xdg-utils")  # vormel-panel opens the browser
endif()
# The Python module is compiled and cleaned the way Debian's own Python packages do it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/resources/debian/postinst ${PROJECT_SOURCE_DIR}/resources/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
