# Every source list of the project, named once, for every build: the native
# libraries and programs (CMakeLists.txt, platform/, editor/), the Windows
# build (cmake/win32.cmake), the unit tests (tests/), the benchmarks (bench/)
# and the fuzz targets (tests/fuzz). A list is the sources of one folder, so
# that a file added to a folder is built where its folder is.
#
# The extension's layers, bottom up (cmake/layers.cmake makes each a library
# that links only to the one below): host/ holds only headers (the host API
# and the widths), then the engine, the dialog and the library shell.
get_filename_component(LINARR_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Sets `out` to the .cpp files of the folders (relative to the top of the
# tree), in name order; CMake looks again when a file comes or goes.
function(linarr_sources_of out)
  set(patterns "")
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns ${LINARR_SOURCE_ROOT}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# ---- The extension ----------------------------------------------------------

# The number reader of numeric keys (engine/numbers), part of the engine;
# the number differential test compiles it alone as well.
linarr_sources_of(LINARR_NUMBER_SOURCES engine/numbers)
# The engine: sort state and capture, keys, ordering, preparation, write-back.
linarr_sources_of(LINARR_ENGINE_SOURCES engine engine/numbers)
# The Sort Options dialog and its context help.
linarr_sources_of(LINARR_DIALOG_SOURCES dialog)
# The library shell: entry, _init, _UnInitSort and the Sort command.
linarr_sources_of(LINARR_LIBRARY_SOURCES library)
# The whole extension, for the builds that compile it in one piece (fuzz).
set(LINARR_SOURCES ${LINARR_ENGINE_SOURCES} ${LINARR_DIALOG_SOURCES} ${LINARR_LIBRARY_SOURCES})

# ---- The stand-ins ------------------------------------------------------------

# The native stand-in for the Windows API.
linarr_sources_of(LINARR_PLATFORM_SOURCES platform)
# The Windows form of the stand-in, which watches the real system, and the
# one Fail it shares with the native stand-in.
linarr_sources_of(LINARR_PLATFORM_WIN32_SOURCES platform/win32)
list(APPEND LINARR_PLATFORM_WIN32_SOURCES ${LINARR_SOURCE_ROOT}/platform/fail.cpp)
# The stand-in host editor's core.
linarr_sources_of(LINARR_EDITOR_SOURCES editor)
# The scenario runner without its main: the player, the modal driver and the
# time limit, which linhost, the unit tests and the fuzz targets share.
linarr_sources_of(LINARR_RUNNER_SOURCES editor/runner)
set(LINARR_RUNNER_MAIN ${LINARR_SOURCE_ROOT}/editor/runner/main.cpp)
list(REMOVE_ITEM LINARR_RUNNER_SOURCES ${LINARR_RUNNER_MAIN})
# Linpad's window code (Windows only), and the entries of hostapi.dll and of
# the two programs that call it.
linarr_sources_of(LINARR_LINPAD_SOURCES editor/linpad)
set(LINARR_HOSTAPI_ENTRY_SOURCE ${LINARR_SOURCE_ROOT}/editor/win32/hostentry.cpp)
set(LINARR_LINHOST_WIN32_SOURCE ${LINARR_SOURCE_ROOT}/editor/win32/linhost.cpp)
set(LINARR_LINPAD_LAUNCHER_SOURCE ${LINARR_SOURCE_ROOT}/editor/linpad/launcher/linpad.cpp)

# ---- Tests and benchmarks -----------------------------------------------------

# The unit tests and their shared fixtures.
linarr_sources_of(LINARR_TEST_SOURCES tests tests/support)
# The shape recipes of the benchmarks' zoo, which the differential test of
# the ordering arranges its inputs by as well.
set(LINARR_SHAPE_RECIPE_SOURCES ${LINARR_SOURCE_ROOT}/bench/shaperecipes.cpp)
# The number differential test (tests/numbers), natively and under Wine.
linarr_sources_of(LINARR_NUMBER_TEST_SOURCES tests/numbers)
# What the benchmarks' programs share: the engine run against a light host,
# the peers, the generated inputs and the shape zoo.
linarr_sources_of(LINARR_BENCH_SOURCES bench)
# The benchmarks' programs, each file the main of the program it is named
# after: linarr_bench, linarr_zoo, linarr_shape_search.
linarr_sources_of(LINARR_BENCH_PROGRAM_SOURCES bench/programs)
