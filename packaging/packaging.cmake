# Installing Wimbo Dash as a Linux desktop game (cmake --install) and packing it
# as a Debian package (cpack -G DEB). Included at the end of the top CMakeLists.txt.
include(GNUInstallDirs)

set(WIMBO_APP_ID io.github.wimbodash.WimboDash)

# An installed game looks for its stage pictures in the shared data folder when
# there is no images folder beside the executable; relative to the executable,
# so any --prefix and the .deb agree.
file(RELATIVE_PATH WIMBO_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/game.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             WIMBO_INSTALLED_PICTURES="${WIMBO_BIN_TO_DATA}/wimbo-dash/images")

install(TARGETS wimbo-dash wimbo-lab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${WIMBO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${WIMBO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${WIMBO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wimbo-dash)

# The package tests install the build and pack it in a build of their own, so
# they need to know where this build and the tools are.
if(TARGET wimbo-tests)
  target_compile_definitions(wimbo-tests PRIVATE
    WIMBO_BUILD_DIR="${CMAKE_BINARY_DIR}"
    WIMBO_CMAKE_PATH="${CMAKE_COMMAND}"
    WIMBO_CMAKE_GENERATOR="${CMAKE_GENERATOR}"
    WIMBO_CPACK_PATH="${CMAKE_CPACK_COMMAND}")
endif()

# The same names and address as in the metainfo and packaging/copyright.
set(WIMBO_HOMEPAGE "https://github.com/wimbodash/wimbo-dash")
set(WIMBO_MAINTAINER "The Dash Crew <wimbodash@users.noreply.github.com>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wimbo-dash)
set(CPACK_PACKAGE_VENDOR "The Dash Crew")
set(CPACK_PACKAGE_CONTACT ${WIMBO_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${WIMBO_HOMEPAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: outlast the computer's goat on graph paper")
set(CPACK_PACKAGE_DESCRIPTION
  "Two goats run across graph paper and leave solid trails; whoever runs into\n\
the edge or into a trail crashes. You steer one goat with the keyboard or a\n\
gamepad, the computer the other. Every stage is faster than the one before.")
# Stripped programs and no separate debug package: the .deb holds what runs.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WIMBO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${WIMBO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) names exactly the libraries the programs link,
# with the versions this machine's build needs; without it, the libraries by name.
find_program(WIMBO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WIMBO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # NOTE: "libjpeg62-turbo | libjpeg-turbo8" would let a program linked against
  # Debian's libjpeg.so.62 install on Ubuntu, whose libjpeg-turbo8 is libjpeg.so.8,
  # and then fail to start: name the one package that has the soname we link.
  set(WIMBO_JPEG_PACKAGE libjpeg62-turbo)
  foreach(library ${LIBJPEG_LINK_LIBRARIES})
    get_filename_component(linked ${library} REALPATH)
    if(linked MATCHES "libjpeg\\.so\\.8")
      set(WIMBO_JPEG_PACKAGE libjpeg-turbo8)
    endif()
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libsdl2-2.0-0, libx11-6, libwayland-client0, ${WIMBO_JPEG_PACKAGE}")
endif()
include(CPack)
