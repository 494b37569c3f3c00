# The Windows packages, from the Windows build directory: `cpack` makes a zip and an
# NSIS installer (Debian's nsis) holding WimboDash.exe, an images folder with a
# note on filling it, the players' README.txt and the licence. The texts get
# Windows line ends: Notepad on older Windows shows a file of bare line feeds as
# one line.
set(WIMBO_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(WIMBO_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/package-texts)

install(TARGETS ${WIMBO_WINDOWS_PROGRAMS} RUNTIME DESTINATION .)
configure_file(${WIMBO_WINDOWS_PACKAGING}/README.txt.in ${WIMBO_WINDOWS_TEXTS}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${WIMBO_WINDOWS_PACKAGING}/images-README.txt ${WIMBO_WINDOWS_TEXTS}/images/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${WIMBO_WINDOWS_TEXTS}/README.txt DESTINATION .)
install(FILES ${WIMBO_WINDOWS_TEXTS}/images/README.txt DESTINATION images)
# The installer shows the licence on a page of its own.
set(CPACK_WIMBO_NSIS_LICENSE "")
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${WIMBO_WINDOWS_TEXTS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${WIMBO_WINDOWS_TEXTS}/LICENSE.txt DESTINATION .)
  set(CPACK_WIMBO_NSIS_LICENSE ${WIMBO_WINDOWS_TEXTS}/LICENSE.txt)
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME "Wimbo Dash")
set(CPACK_PACKAGE_VENDOR "The Dash Crew")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "WimboDash-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Wimbo Dash")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "WimboDash")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
# Our own installer script (NSIS.template.in beside this file) instead of CPack's.
set(CPACK_MODULE_PATH ${WIMBO_WINDOWS_PACKAGING})
set(CPACK_WIMBO_NSIS_ICON ${WIMBO_WINDOWS_PACKAGING}/wimbo-dash.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# WimboDash-VERSION-win64.zip.sha256 and .exe.sha256 beside the packages, to be
# published with them: the program is unsigned, so a player checks the download.
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
