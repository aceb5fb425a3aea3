# The extension's layers as libraries, each linking only to the one below it,
# as the include rules have it (tests/layout/check_includes.py):
#
#   linarr_host      host/: the host API and the widths (headers only)
#   linarr_engine    engine/: the sort                        links linarr_host
#   linarr_dialog    dialog/: the Sort Options dialog         links linarr_engine
#   linarr_library   library/: the library shell on top       links linarr_dialog
#
# The engine, the dialog and the library are object libraries: a build of the
# extension links the objects of all three (linarr_link_extension). Included
# after cmake/sources.cmake by the native build (CMakeLists.txt) and by the
# Windows build (cmake/win32.cmake), which first make linarr_windows_api, the
# Windows API the extension calls: the native stand-in's <windows.h>, or the
# real system's libraries.

# The host layer: natively the stand-in host binds the ordinal table at load;
# on Windows the library imports the host API by ordinal from hostapi.dll
# (the import library comes from cmake/win32.cmake).
add_library(linarr_host INTERFACE)
if(WIN32)
  add_dependencies(linarr_host hostapi_imports)
  target_link_libraries(linarr_host INTERFACE ${LINARR_HOSTAPI_IMPLIB})
endif()

add_library(linarr_engine OBJECT ${LINARR_ENGINE_SOURCES})
target_link_libraries(linarr_engine PUBLIC linarr_host linarr_windows_api)
add_library(linarr_dialog OBJECT ${LINARR_DIALOG_SOURCES})
target_link_libraries(linarr_dialog PUBLIC linarr_engine)
add_library(linarr_library OBJECT ${LINARR_LIBRARY_SOURCES})
target_link_libraries(linarr_library PUBLIC linarr_dialog)

# Natively only the exports are visible outside the shared library.
if(NOT WIN32)
  set_target_properties(linarr_engine linarr_dialog linarr_library PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                                              VISIBILITY_INLINES_HIDDEN ON)
endif()

# Links the objects of every layer into `target`, a build of the extension,
# with what the layers need from below.
function(linarr_link_extension target)
  target_link_libraries(${target} PRIVATE linarr_engine linarr_dialog linarr_library)
endfunction()
