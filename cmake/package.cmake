# The release package of the Windows build: linarr-VERSION-win32.zip holding
# linarr.dll, its help file sort.hlp and a short installation text, all at
# the top of the archive, so that it unpacks straight into the editor's
# extension folder. `cmake --build build/win32 --target package` makes it in
# the build tree. Only these three files are installed: the stand-in host
# and the test programs stay out of the package.

configure_file(${CMAKE_SOURCE_DIR}/cmake/install.txt.in ${CMAKE_BINARY_DIR}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS linarr RUNTIME DESTINATION . LIBRARY DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/sort.hlp ${CMAKE_BINARY_DIR}/INSTALL.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME linarr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME linarr-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
