# The Windows build (win32 preset), cross-compiled with mingw-w64 i686:
# linarr.dll (Linarr32) with its help file sort.hlp, the Windows stand-in host
# (hostapi.dll and linhost.exe) and resource_dump.exe, which the checks under
# Wine use (tests/win32).
#
# linarr.dll is the extension's sources compiled against the real <windows.h>,
# its exports fixed by resources/linarr.def alone, the host API imported by
# ordinal from hostapi.dll through an import library that dlltool makes from
# host/hostapi.def, and the run time linked in statically, so that the library
# needs nothing beyond kernel32, user32, msvcrt and hostapi.dll.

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
set(def_text "; Written by cmake/win32.cmake from host/hostapi.def; do not edit.\nLIBRARY hostapi.dll\nEXPORTS\n")
foreach(entry IN LISTS LINARR_DEF_OPERATIONS)
  string(REGEX REPLACE "^(.*)@(.*)$" "  \\1 = EditorOp_\\1 @\\2 NONAME\n" line "${entry}")
  string(APPEND def_text "${line}")
endforeach()

# The import library the extension links against: ordinals only, no names.
set(LINARR_HOSTAPI_IMPLIB ${CMAKE_BINARY_DIR}/libhostapi-imports.a)
add_custom_command(
  OUTPUT ${LINARR_HOSTAPI_IMPLIB}
  COMMAND ${CMAKE_DLLTOOL} -d ${LINARR_HOSTAPI_DEF} -D hostapi.dll -l ${LINARR_HOSTAPI_IMPLIB}
  DEPENDS ${LINARR_HOSTAPI_DEF}
  COMMENT "Import library of hostapi.dll (ordinals only)")
add_custom_target(hostapi_imports DEPENDS ${LINARR_HOSTAPI_IMPLIB})

# ---- linarr.dll ---------------------------------------------------------------

include(${CMAKE_SOURCE_DIR}/cmake/sources.cmake)

add_library(linarr SHARED ${LINARR_SOURCES} ${LINARR_EXPORTS_DEF})
set_target_properties(linarr PROPERTIES PREFIX "" OUTPUT_NAME linarr
                                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(linarr hostapi_imports)
target_link_libraries(linarr PRIVATE ${LINARR_HOSTAPI_IMPLIB} user32 kernel32)
target_link_options(linarr PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
set_property(TARGET linarr APPEND PROPERTY LINK_DEPENDS ${LINARR_HOSTAPI_IMPLIB} ${LINARR_EXPORTS_DEF})

# Resources: dialogs 101 and 102, the card cursors and bitmap 102, compiled
# with windres once the resource script and its generator are in the tree.
include(${CMAKE_SOURCE_DIR}/cmake/resources.cmake)
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/linarr.rc AND COMMAND linarr_windows_resources)
  linarr_windows_resources(linarr)
else()
  message(STATUS "win32: resources/linarr.rc or its generator not there yet; linarr.dll has no resources")
endif()

# The help file sort.hlp beside linarr.dll, where the extension opens it by name.
if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/help.cmake)
  include(${CMAKE_SOURCE_DIR}/cmake/help.cmake)
endif()

# The release package: cmake --build build/win32 --target package.
include(${CMAKE_SOURCE_DIR}/cmake/package.cmake)

# ---- hostapi.dll and linhost.exe: the Windows stand-in host ----------------------

# On Windows the whole stand-in host lives in hostapi.dll: the editor core, whose
# host operations the extension imports by ordinal, the scenario runner and the
# Windows stand-in (platform/win32). linhost.exe calls the runner through
# ordinal 1, so that the runner and the extension reach one editor.
set(LINARR_RUNNER_ENTRY_ORDINAL 1)
# Linpad, the editor window over the same core, is entered through ordinal 2
# by linpad.exe (editor/linpad).
set(LINARR_LINPAD_ENTRY_ORDINAL 2)
file(GLOB LINARR_EDITOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
file(GLOB LINARR_LINPAD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/linpad/*.cpp)
file(GLOB LINARR_RUNNER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/runner/*.cpp)
file(GLOB LINARR_WIN32_STANDIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
if(LINARR_EDITOR_SOURCES AND LINARR_RUNNER_SOURCES)
  string(APPEND def_text "  LinhostMain = LinhostWindowsMain @${LINARR_RUNNER_ENTRY_ORDINAL} NONAME\n")
  string(APPEND def_text "  LinpadMain = LinpadWindowsMain @${LINARR_LINPAD_ENTRY_ORDINAL} NONAME\n")
  file(CONFIGURE OUTPUT ${LINARR_HOSTAPI_BUILD_DEF} CONTENT "${def_text}")

  add_library(hostapi SHARED ${LINARR_EDITOR_SOURCES} ${LINARR_RUNNER_SOURCES} ${LINARR_WIN32_STANDIN_SOURCES}
                             ${LINARR_LINPAD_SOURCES} ${CMAKE_SOURCE_DIR}/editor/win32/hostentry.cpp ${LINARR_HOSTAPI_BUILD_DEF})
  set_target_properties(hostapi PROPERTIES PREFIX "" OUTPUT_NAME hostapi
                                           LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                           RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(hostapi PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/editor ${CMAKE_SOURCE_DIR}/editor/runner
                                             ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/platform/win32)
  target_compile_definitions(hostapi PRIVATE LINHOST_LIBRARY="linarr.dll")
  # The runner's main is called by the Windows entry point.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/editor/runner/main.cpp PROPERTIES COMPILE_DEFINITIONS main=LinhostRunnerMain)
  # GetProcAddress returns the platform's FARPROC, int (WINAPI *)(), which the
  # runner casts to each export's own type; natively FARPROC is void (*)(void),
  # which the compiler takes as matching every function type.
  set_source_files_properties(${LINARR_RUNNER_SOURCES} PROPERTIES COMPILE_OPTIONS -Wno-cast-function-type)
  target_link_libraries(hostapi PRIVATE user32 gdi32 comdlg32 kernel32)
  target_link_options(hostapi PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
  set_property(TARGET hostapi APPEND PROPERTY LINK_DEPENDS ${LINARR_HOSTAPI_BUILD_DEF})

  # linhost.exe imports the runner entry by ordinal.
  set(LINARR_ENTRY_DEF ${CMAKE_BINARY_DIR}/linhost-entry.def)
  file(CONFIGURE OUTPUT ${LINARR_ENTRY_DEF}
       CONTENT "LIBRARY hostapi.dll\nEXPORTS\n  LinhostMain @${LINARR_RUNNER_ENTRY_ORDINAL} NONAME\n")
  set(LINARR_ENTRY_IMPLIB ${CMAKE_BINARY_DIR}/libhostapi-entry.a)
  add_custom_command(
    OUTPUT ${LINARR_ENTRY_IMPLIB}
    COMMAND ${CMAKE_DLLTOOL} -d ${LINARR_ENTRY_DEF} -D hostapi.dll -l ${LINARR_ENTRY_IMPLIB}
    DEPENDS ${LINARR_ENTRY_DEF}
    COMMENT "Import library of the runner entry of hostapi.dll")
  add_custom_target(hostapi_entry_imports DEPENDS ${LINARR_ENTRY_IMPLIB})

  add_executable(linhost ${CMAKE_SOURCE_DIR}/editor/win32/linhost.cpp)
  set_target_properties(linhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(linhost hostapi_entry_imports hostapi linarr)
  target_link_libraries(linhost PRIVATE ${LINARR_ENTRY_IMPLIB})
  target_link_options(linhost PRIVATE ${LINARR_WIN32_LINK_OPTIONS})

  # linpad.exe, a window program, imports Linpad's entry by ordinal.
  set(LINARR_LINPAD_DEF ${CMAKE_BINARY_DIR}/linpad-entry.def)
  file(CONFIGURE OUTPUT ${LINARR_LINPAD_DEF}
       CONTENT "LIBRARY hostapi.dll\nEXPORTS\n  LinpadMain @${LINARR_LINPAD_ENTRY_ORDINAL} NONAME\n")
  set(LINARR_LINPAD_IMPLIB ${CMAKE_BINARY_DIR}/libhostapi-linpad.a)
  add_custom_command(
    OUTPUT ${LINARR_LINPAD_IMPLIB}
    COMMAND ${CMAKE_DLLTOOL} -d ${LINARR_LINPAD_DEF} -D hostapi.dll -l ${LINARR_LINPAD_IMPLIB}
    DEPENDS ${LINARR_LINPAD_DEF}
    COMMENT "Import library of Linpad's entry in hostapi.dll")
  add_custom_target(hostapi_linpad_imports DEPENDS ${LINARR_LINPAD_IMPLIB})

  add_executable(linpad ${CMAKE_SOURCE_DIR}/editor/linpad/launcher/linpad.cpp)
  set_target_properties(linpad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(linpad hostapi_linpad_imports hostapi linarr)
  target_link_libraries(linpad PRIVATE ${LINARR_LINPAD_IMPLIB})
  target_link_options(linpad PRIVATE ${LINARR_WIN32_LINK_OPTIONS} -mwindows)
else()
  message(STATUS "win32: no editor or runner sources yet; hostapi.dll and linhost.exe are not built")
endif()

# ---- Test programs run under Wine ------------------------------------------------

# resource_dump.exe: prints the resources of a module as the Windows loader reads them.
add_executable(resource_dump ${CMAKE_SOURCE_DIR}/tests/win32/resource_dump.cpp)
set_target_properties(resource_dump PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(resource_dump PRIVATE gdi32)
target_link_options(resource_dump PRIVATE ${LINARR_WIN32_LINK_OPTIONS})

# number_differential.exe: the key number reader's quick path against its full
# reader on generated texts, compiled as linarr.dll compiles them (x87
# arithmetic, the mingw run time), for tests/win32/run.sh.
add_executable(number_differential ${CMAKE_SOURCE_DIR}/tests/numbers/differential.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/numbers/numbertexts.cpp
                                   ${CMAKE_SOURCE_DIR}/engine/numberparse.cpp
                                   ${CMAKE_SOURCE_DIR}/engine/numberround.cpp
                                   ${CMAKE_SOURCE_DIR}/engine/numberpowers.cpp)
set_target_properties(number_differential PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(number_differential PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(number_differential PRIVATE ${LINARR_WIN32_LINK_OPTIONS})
