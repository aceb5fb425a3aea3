# sort.hlp, the help file of the Sort Options dialog: resources/help/sort.txt
# written as a WinHelp file by the help compiler hlpc (tools/hlp).
#
# hlpc is a build tool: it runs on the build machine, so it is compiled with
# the machine's own C++ compiler whatever the target (the mingw cross build
# included), by a plain custom command rather than as a target of the build.
#
# Including this file adds the target sort_hlp, built by default, which
# writes ${LINARR_HELP_FILE} (sort.hlp at the top of the build tree, beside
# the extension library). In the native builds it also gives the unit tests
# the help file and the reader, and registers the check with the real viewer
# under Wine when the tools for it are installed.

find_program(LINARR_HOST_CXX NAMES c++ g++ clang++ REQUIRED)

set(LINARR_HELP_SOURCE ${CMAKE_SOURCE_DIR}/resources/help/sort.txt)
set(LINARR_HLPC ${CMAKE_BINARY_DIR}/tools/hlpc)
file(GLOB LINARR_HLP_LIBRARY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/hlp/*.cpp)
list(FILTER LINARR_HLP_LIBRARY_SOURCES EXCLUDE REGEX "/hlpc\\.cpp$")
file(GLOB LINARR_HLP_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/hlp/*.h)

add_custom_command(
  OUTPUT ${LINARR_HLPC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
  COMMAND ${LINARR_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -Werror -o ${LINARR_HLPC}
          ${LINARR_HLP_LIBRARY_SOURCES} ${CMAKE_SOURCE_DIR}/tools/hlp/hlpc.cpp
  DEPENDS ${LINARR_HLP_LIBRARY_SOURCES} ${CMAKE_SOURCE_DIR}/tools/hlp/hlpc.cpp ${LINARR_HLP_HEADERS}
  COMMENT "Building the help compiler hlpc"
  VERBATIM)

# linarr_add_help_file(TARGET OUTPUT): adds TARGET, built by default, which
# writes the help file to OUTPUT. Call it once per build tree: the rule that
# builds hlpc belongs to the one target that uses it.
function(linarr_add_help_file target output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${LINARR_HLPC} ${LINARR_HELP_SOURCE} ${output}
    DEPENDS ${LINARR_HLPC} ${LINARR_HELP_SOURCE}
    COMMENT "Writing the help file ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

set(LINARR_HELP_FILE ${CMAKE_BINARY_DIR}/sort.hlp)
linarr_add_help_file(sort_hlp ${LINARR_HELP_FILE})

# Once the whole tree is configured: the unit tests read the help file back
# with the reader of tools/hlp, and the viewer check runs where it can.
function(linarr_attach_help_tests)
  if(NOT TARGET linarr_tests)
    return()
  endif()
  target_sources(linarr_tests PRIVATE ${LINARR_HLP_LIBRARY_SOURCES})
  target_compile_definitions(linarr_tests PRIVATE LINARR_HELP_FILE="${LINARR_HELP_FILE}"
                                                  LINARR_HELP_SOURCE="${LINARR_HELP_SOURCE}")
  add_dependencies(linarr_tests sort_hlp)
  find_program(LINARR_WINE wine)
  find_program(LINARR_XVFB Xvfb)
  find_program(LINARR_XWD xwd)
  find_program(LINARR_MINGW_CXX i686-w64-mingw32-g++)
  if(LINARR_WINE AND LINARR_XVFB AND LINARR_XWD AND LINARR_MINGW_CXX)
    add_test(NAME help_viewer COMMAND ${CMAKE_SOURCE_DIR}/tests/help/check_help.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(help_viewer PROPERTIES TIMEOUT 240 LABELS wine)
  else()
    message(STATUS "help: Wine, Xvfb, xwd or mingw missing; the check of sort.hlp in the real viewer is not run")
  endif()
endfunction()
cmake_language(DEFER CALL linarr_attach_help_tests)
