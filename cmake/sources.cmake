# The extension's sources, named once for every build of it: the native
# libraries (CMakeLists.txt), linarr.dll (cmake/win32.cmake) and the fuzz
# targets (tests/fuzz). The layers, bottom up: host/ holds only headers (the
# host API and the widths), then engine/, dialog/ and the library shell.
get_filename_component(LINARR_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
# The number reader of numeric keys (engine/numbers), part of the engine;
# the number differential test compiles it alone as well.
file(GLOB LINARR_NUMBER_SOURCES CONFIGURE_DEPENDS ${LINARR_SOURCE_ROOT}/engine/numbers/*.cpp)
file(GLOB LINARR_SOURCES CONFIGURE_DEPENDS
  ${LINARR_SOURCE_ROOT}/engine/*.cpp
  ${LINARR_SOURCE_ROOT}/engine/numbers/*.cpp
  ${LINARR_SOURCE_ROOT}/dialog/*.cpp
  ${LINARR_SOURCE_ROOT}/library/*.cpp)

# The scenario runner without its main: the player, the modal driver and the
# time limit, which linhost, the unit tests and the fuzz targets share.
set(LINARR_RUNNER_SOURCES
  ${LINARR_SOURCE_ROOT}/editor/runner/driver.cpp
  ${LINARR_SOURCE_ROOT}/editor/runner/play.cpp
  ${LINARR_SOURCE_ROOT}/editor/runner/watchdog.cpp)
