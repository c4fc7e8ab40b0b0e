# `cmake --install BUILD --prefix P` lays the Linux program out as a Linux system expects:
#   P/bin/                          glimmerkit, glimmerkit-console, gkswf, gkpack
#   P/lib/glimmerkit/               the player's files (ruffle/, gk-player-extension/) and the
#                                   desktop menu's launcher (glimmerkit-desktop)
#   P/share/glimmerkit/demo/        the demo skin, copied into a user's folder by the launcher
#   P/share/applications/           glimmerkit.desktop
#   P/share/icons/hicolor/NxN/apps/ glimmerkit.png, from the Windows program's icon
#   P/share/man/man1/               glimmerkit.1, from `glimmerkit --help`
# Every path inside the installed tree is relative to the installed program, except the desktop
# entry's launcher, written at install time for the prefix installed to.
set(GK_INSTALL_DEMO_DIR share/glimmerkit/demo)
set(GK_LINUX_RESOURCES ${PROJECT_SOURCE_DIR}/src/resources/linux)

install(TARGETS glimmerkit glimmerkit-console gkswf gkpack RUNTIME DESTINATION ${GK_INSTALL_BIN_DIR})
install(TARGETS gk_player_extension LIBRARY DESTINATION ${GK_INSTALL_PLAYER_DIR}/gk-player-extension)
install(DIRECTORY ${CMAKE_BINARY_DIR}/ruffle/ DESTINATION ${GK_INSTALL_PLAYER_DIR}/ruffle)
install(FILES ${CMAKE_BINARY_DIR}/skin.swf ${CMAKE_BINARY_DIR}/demo_note.swf DESTINATION ${GK_INSTALL_DEMO_DIR})

# The desktop menu's launcher finds the program and the demo from its own folder.
file(RELATIVE_PATH GK_LAUNCHER_TO_BIN /usr/${GK_INSTALL_PLAYER_DIR} /usr/${GK_INSTALL_BIN_DIR})
file(RELATIVE_PATH GK_LAUNCHER_TO_DEMO /usr/${GK_INSTALL_PLAYER_DIR} /usr/${GK_INSTALL_DEMO_DIR})
configure_file(${GK_LINUX_RESOURCES}/glimmerkit-desktop ${CMAKE_BINARY_DIR}/install/glimmerkit-desktop @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/glimmerkit-desktop DESTINATION ${GK_INSTALL_PLAYER_DIR})

# The desktop entry names the launcher by its full path, known only when installing.
install(CODE "
  set(GK_DESKTOP_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${GK_INSTALL_PLAYER_DIR}/glimmerkit-desktop\")
  configure_file(\"${GK_LINUX_RESOURCES}/glimmerkit.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/install/glimmerkit.desktop\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/install/glimmerkit.desktop DESTINATION share/applications)

# The icon in the sizes the Windows icon holds, one PNG each (ImageMagick's convert).
find_program(GK_CONVERT convert)
set(GK_ICON ${PROJECT_SOURCE_DIR}/src/resources/windows/glimmerkit.ico)
set(GK_ICONS "")
if(GK_CONVERT)
  foreach(index_size 0:16 1:32 2:48)
    string(REPLACE ":" ";" parts ${index_size})
    list(GET parts 0 index)
    list(GET parts 1 size)
    set(png ${CMAKE_BINARY_DIR}/install/icons/${size}x${size}/glimmerkit.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install/icons/${size}x${size}
      COMMAND ${GK_CONVERT} ${GK_ICON}[${index}] ${png}
      DEPENDS ${GK_ICON}
      COMMENT "Converting the ${size}x${size} icon"
      VERBATIM)
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    list(APPEND GK_ICONS ${png})
  endforeach()
else()
  message(WARNING "ImageMagick's convert is missing (run scripts/setup): the install has no icon")
endif()

# The man page, from the program's own help text.
set(GK_MAN_PAGE ${CMAKE_BINARY_DIR}/install/glimmerkit.1)
add_custom_command(
  OUTPUT ${GK_MAN_PAGE}
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/help_to_man.sh $<TARGET_FILE:glimmerkit>
          "play a Flash skin movie as a desktop gadget" ${GK_MAN_PAGE}
  DEPENDS glimmerkit ${PROJECT_SOURCE_DIR}/cmake/help_to_man.sh
  COMMENT "Writing the man page glimmerkit.1"
  VERBATIM)
install(FILES ${GK_MAN_PAGE} DESTINATION share/man/man1)

# Built with the program; the bench, console and tool builds need none of it.
add_custom_target(gk_install_files ALL DEPENDS ${GK_ICONS} ${GK_MAN_PAGE})

# The Debian package (scripts/package): what is installed above, under /usr, with the libraries
# it links found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerkit)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Flash skin movies as desktop gadgets")
set(CPACK_PACKAGE_DESCRIPTION "Glimmerkit plays a Flash movie, the skin, as a desktop gadget: a
borderless window that stays on top, a tray icon with a menu and a global hotkey. The movie is
played by Ruffle in a WebKitGTK view.")
set(CPACK_PACKAGE_CONTACT "Glimmerkit developers <glimmerkit@localhost>")
# Installed under DESTDIR with the prefix /usr itself, so that the desktop entry's launcher
# path is written as the package installs it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
