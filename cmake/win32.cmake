# The Windows build (win32 preset), cross-compiled with mingw-w64 i686:
# linarr.dll (Linarr32) with its help file sort.hlp, the Windows stand-in host
# (hostapi.dll and linhost.exe) and resource_dump.exe, which the checks under
# Wine use (tests/win32).
#
# linarr.dll is the extension's sources compiled against the real <windows.h>,
# its exports fixed by resources/linarr.def alone, the host API imported by
# ordinal from the host's library (LINARR_HOST_LIBRARY, hostapi.dll unless
# set) through an import library that dlltool makes from host/hostapi.def,
# and the run time linked in statically, so that the library needs nothing
# beyond kernel32, user32, msvcrt and the host's library.

# The file name of the host editor's API library, which linarr.dll imports
# every host operation from by ordinal: the editor names its library as it
# does, so a build for an editor whose library is not hostapi.dll sets its
# name here (cmake --preset win32 -B DIR -DLINARR_HOST_LIBRARY=NAME.dll). Only
# the name in linarr.dll's import table changes; the ordinals stay. The
# stand-in host of the build (its library, linhost.exe and linpad.exe) takes
# the same name, so that the checks under Wine play the build as it ships.
set(LINARR_HOST_LIBRARY hostapi.dll CACHE STRING
    "File name of the host editor's API library, which linarr.dll imports by ordinal")
if(NOT LINARR_HOST_LIBRARY MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*\\.[Dd][Ll][Ll]$")
  message(FATAL_ERROR "LINARR_HOST_LIBRARY must be a file name ending in .dll, without a folder "
                      "(letters, digits, '_', '-' and '.'): \"${LINARR_HOST_LIBRARY}\"")
endif()
# The same name split for the stand-in host's target: its stem and its
# extension as spelled.
string(REGEX REPLACE "\\.[Dd][Ll][Ll]$" "" LINARR_HOST_LIBRARY_STEM "${LINARR_HOST_LIBRARY}")
string(REGEX MATCH "\\.[Dd][Ll][Ll]$" LINARR_HOST_LIBRARY_SUFFIX "${LINARR_HOST_LIBRARY}")
# The name as a file that changes only with it, so that the import libraries
# are made again when the name is set anew in a build tree.
set(LINARR_HOST_LIBRARY_STAMP ${CMAKE_BINARY_DIR}/host-library-name.txt)
file(CONFIGURE OUTPUT ${LINARR_HOST_LIBRARY_STAMP} CONTENT "${LINARR_HOST_LIBRARY}\n")

set(LINARR_HOSTAPI_DEF ${CMAKE_SOURCE_DIR}/host/hostapi.def)
set(LINARR_EXPORTS_DEF ${CMAKE_SOURCE_DIR}/resources/linarr.def)
# The host API list is read at configure time, so editing it reconfigures.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LINARR_HOSTAPI_DEF}
                                                               ${CMAKE_SOURCE_DIR}/host/hostapi.h)

# Static run time, no automatic exports, and a stripped Release build.
set(LINARR_WIN32_LINK_OPTIONS -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols
    -Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)

# ---- The host API: one list of ordinals --------------------------------------

# Sets `out` to the "NAME@ORDINAL" entries of HOST_OPERATIONS in host/hostapi.h.
function(linarr_header_operations out)
  file(READ ${CMAKE_SOURCE_DIR}/host/hostapi.h header)
  string(REGEX MATCHALL "OP\\(([0-9]+), (Host[A-Za-z0-9]+)," entries "${header}")
  set(result "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "OP\\(([0-9]+), (Host[A-Za-z0-9]+)," "\\2@\\1" entry "${entry}")
    list(APPEND result ${entry})
  endforeach()
  if(NOT result)
    message(FATAL_ERROR "host/hostapi.h: no HOST_OPERATIONS entries found")
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Sets `out` to the "NAME@ORDINAL" entries of host/hostapi.def; fails on any
# line that is not a comment, the LIBRARY line, EXPORTS or "NAME @N NONAME".
function(linarr_def_operations out)
  file(STRINGS ${LINARR_HOSTAPI_DEF} lines)
  set(result "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^;" OR line STREQUAL "EXPORTS" OR line STREQUAL "LIBRARY hostapi.dll")
      continue()
    elseif(line MATCHES "^(Host[A-Za-z0-9]+) @([0-9]+) NONAME$")
      list(APPEND result "${CMAKE_MATCH_1}@${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "host/hostapi.def:${number}: not an ordinal-only export: ${line}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

linarr_header_operations(LINARR_HEADER_OPERATIONS)
linarr_def_operations(LINARR_DEF_OPERATIONS)
set(sorted_header ${LINARR_HEADER_OPERATIONS})
set(sorted_def ${LINARR_DEF_OPERATIONS})
list(SORT sorted_header)
list(SORT sorted_def)
if(NOT sorted_header STREQUAL sorted_def)
  message(FATAL_ERROR "host/hostapi.def does not list the operations of host/hostapi.h:\n"
                      "  header: ${sorted_header}\n  def:    ${sorted_def}")
endif()

# The stand-in hostapi.dll's own module definition, made from the same list:
# each operation exported by ordinal only, bound to the editor's EditorOp_
# function (written below, with the runner's entry).
set(LINARR_HOSTAPI_BUILD_DEF ${CMAKE_BINARY_DIR}/hostapi-build.def)
set(def_text "; Written by cmake/win32.cmake from host/hostapi.def; do not edit.\nLIBRARY ${LINARR_HOST_LIBRARY}\nEXPORTS\n")
foreach(entry IN LISTS LINARR_DEF_OPERATIONS)
  string(REGEX REPLACE "^(.*)@(.*)$" "  \\1 = EditorOp_\\1 @\\2 NONAME\n" line "${entry}")
  string(APPEND def_text "${line}")
endforeach()

# Makes the import library `implib` of the host's library from the module
# definition `def` with dlltool, and a target `target` that builds it; `what`
# names it in the build's output. The imports it makes name the library
# LINARR_HOST_LIBRARY, whatever the definition's LIBRARY line says.
function(linarr_hostapi_import_library target def implib what)
  add_custom_command(
    OUTPUT ${implib}
    COMMAND ${CMAKE_DLLTOOL} -d ${def} -D ${LINARR_HOST_LIBRARY} -l ${implib}
    DEPENDS ${def} ${LINARR_HOST_LIBRARY_STAMP}
    COMMENT "Import library of ${what}")
  add_custom_target(${target} DEPENDS ${implib})
endfunction()

# The import library the extension links against: ordinals only, no names.
set(LINARR_HOSTAPI_IMPLIB ${CMAKE_BINARY_DIR}/libhostapi-imports.a)
linarr_hostapi_import_library(hostapi_imports ${LINARR_HOSTAPI_DEF} ${LINARR_HOSTAPI_IMPLIB}
                              "${LINARR_HOST_LIBRARY} (ordinals only)")

# ---- linarr.dll ---------------------------------------------------------------

include(${CMAKE_SOURCE_DIR}/cmake/sources.cmake)

# The Windows API the extension calls: the real system's.
add_library(linarr_windows_api INTERFACE)
target_link_libraries(linarr_windows_api INTERFACE user32 kernel32)

# The extension's layers; the host layer imports the host library's ordinals.
include(${CMAKE_SOURCE_DIR}/cmake/layers.cmake)

add_library(linarr SHARED ${LINARR_EXPORTS_DEF})
linarr_link_extension(linarr)
set_target_properties(linarr PROPERTIES PREFIX "" OUTPUT_NAME linarr
                                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(linarr PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
set_property(TARGET linarr APPEND PROPERTY LINK_DEPENDS ${LINARR_HOSTAPI_IMPLIB} ${LINARR_EXPORTS_DEF})

# Resources: dialogs 101 and 102, the card cursors and bitmap 102, compiled
# with windres.
include(${CMAKE_SOURCE_DIR}/cmake/resources.cmake)
linarr_windows_resources(linarr)

# The help file sort.hlp beside linarr.dll, where the extension opens it by name.
include(${CMAKE_SOURCE_DIR}/cmake/help.cmake)

# The release package: cmake --build build/win32 --target package.
include(${CMAKE_SOURCE_DIR}/cmake/package.cmake)

# ---- hostapi.dll and linhost.exe: the Windows stand-in host ----------------------

# On Windows the whole stand-in host lives in hostapi.dll (named
# LINARR_HOST_LIBRARY, like the library it stands in for): the editor core, whose
# host operations the extension imports by ordinal, the scenario runner and the
# Windows stand-in (platform/win32). linhost.exe calls the runner through
# ordinal 1, so that the runner and the extension reach one editor.
set(LINARR_RUNNER_ENTRY_ORDINAL 1)
# Linpad, the editor window over the same core, is entered through ordinal 2
# by linpad.exe (editor/linpad).
set(LINARR_LINPAD_ENTRY_ORDINAL 2)
# The runner's main (cmake/sources.cmake) is called by the Windows entry.
string(APPEND def_text "  LinhostMain = LinhostWindowsMain @${LINARR_RUNNER_ENTRY_ORDINAL} NONAME\n")
string(APPEND def_text "  LinpadMain = LinpadWindowsMain @${LINARR_LINPAD_ENTRY_ORDINAL} NONAME\n")
file(CONFIGURE OUTPUT ${LINARR_HOSTAPI_BUILD_DEF} CONTENT "${def_text}")

add_library(hostapi SHARED ${LINARR_EDITOR_SOURCES} ${LINARR_RUNNER_SOURCES} ${LINARR_RUNNER_MAIN}
                           ${LINARR_PLATFORM_WIN32_SOURCES} ${LINARR_LINPAD_SOURCES} ${LINARR_HOSTAPI_ENTRY_SOURCE}
                           ${LINARR_HOSTAPI_BUILD_DEF})
set_target_properties(hostapi PROPERTIES PREFIX "" OUTPUT_NAME ${LINARR_HOST_LIBRARY_STEM}
                                         SUFFIX ${LINARR_HOST_LIBRARY_SUFFIX}
                                         LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                         RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(hostapi PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/editor ${CMAKE_SOURCE_DIR}/editor/runner
                                           ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/platform/win32)
target_compile_definitions(hostapi PRIVATE LINHOST_LIBRARY="linarr.dll")
# The runner's main is called by the Windows entry point.
set_source_files_properties(${LINARR_RUNNER_MAIN} PROPERTIES COMPILE_DEFINITIONS main=LinhostRunnerMain)
# GetProcAddress returns the platform's FARPROC, int (WINAPI *)(), which the
# runner casts to each export's own type; natively FARPROC is void (*)(void),
# which the compiler takes as matching every function type.
set_source_files_properties(${LINARR_RUNNER_SOURCES} ${LINARR_RUNNER_MAIN} PROPERTIES COMPILE_OPTIONS
                                                                                     -Wno-cast-function-type)
target_link_libraries(hostapi PRIVATE user32 gdi32 comdlg32 advapi32 kernel32)
target_link_options(hostapi PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
set_property(TARGET hostapi APPEND PROPERTY LINK_DEPENDS ${LINARR_HOSTAPI_BUILD_DEF})

# A program that enters hostapi.dll through the one export at `ordinal`,
# named `entry`: linhost.exe (the runner) and linpad.exe (the editor window).
function(linarr_hostapi_program program source entry ordinal)
  set(def ${CMAKE_BINARY_DIR}/${program}-entry.def)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${LINARR_HOST_LIBRARY}\nEXPORTS\n  ${entry} @${ordinal} NONAME\n")
  set(implib ${CMAKE_BINARY_DIR}/libhostapi-${program}.a)
  linarr_hostapi_import_library(${program}_imports ${def} ${implib} "the ${program} entry of ${LINARR_HOST_LIBRARY}")
  add_executable(${program} ${source})
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(${program} ${program}_imports hostapi linarr)
  target_link_libraries(${program} PRIVATE ${implib})
  target_link_options(${program} PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
endfunction()

linarr_hostapi_program(linhost ${LINARR_LINHOST_WIN32_SOURCE} LinhostMain ${LINARR_RUNNER_ENTRY_ORDINAL})
# linpad.exe is a window program.
linarr_hostapi_program(linpad ${LINARR_LINPAD_LAUNCHER_SOURCE} LinpadMain ${LINARR_LINPAD_ENTRY_ORDINAL})
target_link_options(linpad PRIVATE -mwindows)

# ---- Test programs run under Wine ------------------------------------------------

# resource_dump.exe: prints the resources of a module as the Windows loader reads them.
add_executable(resource_dump ${CMAKE_SOURCE_DIR}/tests/win32/resource_dump.cpp)
set_target_properties(resource_dump PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(resource_dump PRIVATE gdi32)
target_link_options(resource_dump PRIVATE ${LINARR_WIN32_LINK_OPTIONS})

# linpad_window.exe: Linpad's window procedure (editor/linpad/window.h) checked
# against real windows, for tests/win32/run.sh.
add_executable(linpad_window ${CMAKE_SOURCE_DIR}/tests/win32/linpad_window.cpp
                             ${CMAKE_SOURCE_DIR}/editor/linpad/window.cpp)
set_target_properties(linpad_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(linpad_window PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(linpad_window PRIVATE user32 gdi32)
target_link_options(linpad_window PRIVATE ${LINARR_WIN32_LINK_OPTIONS})

# number_differential.exe: the key number reader's quick path against its full
# reader on generated texts, compiled as linarr.dll compiles them (x87
# arithmetic, the mingw run time), for tests/win32/run.sh.
add_executable(number_differential ${LINARR_NUMBER_TEST_SOURCES} ${LINARR_NUMBER_SOURCES})
set_target_properties(number_differential PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(number_differential PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(number_differential PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
