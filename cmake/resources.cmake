# Linarr's resources for every build.
#
# resources/linarr.rc is the one resource script: dialogs 101 and 102, the
# card cursors 103 to 107 and bitmap 102. Their ids and the controls' ids are
# named in resources/resourceids.h, which the script includes. The cursor and bitmap files it names
# are generated from the pixel art in resources/cursors/ by tools/curtool.cpp,
# a program of the build machine: it is compiled with the host's own C++
# compiler (not -m32, not mingw), so these steps are the same in the native
# and the win32 builds.
#
# Functions:
#
#   linarr_generate_resources(OUT_DIR)
#     Builds curtool and writes OUT_DIR/cards103.cur ... cards107.cur,
#     OUT_DIR/cardtray.bmp, and OUT_DIR/linarr.rc and OUT_DIR/resourceids.h,
#     copies of the script and the header it includes beside the files it
#     names, so that windres can compile that copy with OUT_DIR as its
#     working directory. A second call for the same OUT_DIR
#     does nothing. Sets in the caller's scope:
#       LINARR_RESOURCE_SCRIPT  OUT_DIR/linarr.rc
#       LINARR_RESOURCE_FILES   those copies and every generated file
#     and makes the target linarr_resource_files (built by default), which a
#     target of another directory can depend on.
#
#   linarr_windows_resources(TARGET)
#     win32 build: compiles the script copy with windres (CMAKE_RC_COMPILER)
#     into an object file and links it into TARGET.
#
# Native builds (this file included from the top-level CMakeLists.txt) set:
#   LINARR_NATIVE_RESOURCES  the objects of the generated source that carries
#                            the script's text and the generated files' bytes
#                            (tools/resembed.cpp), for liblinarr.so and
#                            linarr_core to list among their sources
#   LINARR_RESOURCE_DIR      the directory of the generated files
# and offer linarr_use_native_resources(TARGET) for the static linarr_core: it
# makes every program that links TARGET carry the resources where the
# stand-in's ReadModuleResources(nullptr) finds them, and gives those programs
# LINARR_RESOURCE_DIR, the directory of the generated files, as a compile
# definition.

set(LINARR_RESOURCE_SOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)
# The cursor ids, each drawn in resources/cursors/cards<ID>.txt.
set(LINARR_CURSOR_IDS 103 104 105 106 107)
# Every card cursor's hotspot: the lower-left corner of the tray.
set(LINARR_CURSOR_HOTSPOT 6 26)
# The one C++ compiler of the build machine, for its tools.
find_program(LINARR_HOST_CXX NAMES c++ g++ clang++ REQUIRED)

# Adds a custom command that compiles the build-machine tool tools/NAME.cpp
# into OUT_DIR/NAME, and sets `out` to the program's path. Further arguments
# name more files of the tool: its other sources (.cpp), which are compiled
# with it, and the headers they share, which it is rebuilt for.
function(linarr_host_tool name out_dir out)
  set(program ${out_dir}/${name})
  set(sources ${CMAKE_SOURCE_DIR}/tools/${name}.cpp)
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.cpp$")
      list(APPEND sources ${file})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${LINARR_HOST_CXX} -std=c++17 -O1 -Wall -Wextra -Werror -o ${program} ${sources}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/${name}.cpp ${ARGN}
    COMMENT "Building the build-machine tool ${name}")
  set(${out} ${program} PARENT_SCOPE)
endfunction()

function(linarr_generate_resources out_dir)
  get_property(done GLOBAL PROPERTY LINARR_RESOURCES_GENERATED_${out_dir})
  if(NOT done)
    set_property(GLOBAL PROPERTY LINARR_RESOURCES_GENERATED_${out_dir} TRUE)
    linarr_host_tool(curtool ${out_dir}/tools curtool)
    set(files "")
    foreach(id IN LISTS LINARR_CURSOR_IDS)
      set(art ${LINARR_RESOURCE_SOURCE_DIR}/cursors/cards${id}.txt)
      add_custom_command(
        OUTPUT ${out_dir}/cards${id}.cur
        COMMAND ${curtool} cursor ${art} ${LINARR_CURSOR_HOTSPOT} ${out_dir}/cards${id}.cur
        DEPENDS ${curtool} ${art}
        COMMENT "Card cursor ${id}")
      list(APPEND files ${out_dir}/cards${id}.cur)
    endforeach()
    add_custom_command(
      OUTPUT ${out_dir}/cardtray.bmp
      COMMAND ${curtool} bitmap ${LINARR_RESOURCE_SOURCE_DIR}/cursors/cardtray.txt ${out_dir}/cardtray.bmp
      DEPENDS ${curtool} ${LINARR_RESOURCE_SOURCE_DIR}/cursors/cardtray.txt
      COMMENT "Card tray bitmap")
    foreach(script linarr.rc resourceids.h)
      add_custom_command(
        OUTPUT ${out_dir}/${script}
        COMMAND ${CMAKE_COMMAND} -E copy ${LINARR_RESOURCE_SOURCE_DIR}/${script} ${out_dir}/${script}
        DEPENDS ${LINARR_RESOURCE_SOURCE_DIR}/${script}
        COMMENT "Resource script ${script} beside its files")
    endforeach()
    list(APPEND files ${out_dir}/cardtray.bmp ${out_dir}/linarr.rc ${out_dir}/resourceids.h)
    add_custom_target(linarr_resource_files ALL DEPENDS ${files})
    set_property(GLOBAL PROPERTY LINARR_RESOURCE_FILES_${out_dir} ${files})
  endif()
  get_property(files GLOBAL PROPERTY LINARR_RESOURCE_FILES_${out_dir})
  set(LINARR_RESOURCE_SCRIPT ${out_dir}/linarr.rc PARENT_SCOPE)
  set(LINARR_RESOURCE_FILES ${files} PARENT_SCOPE)
endfunction()

function(linarr_windows_resources target)
  set(out_dir ${CMAKE_BINARY_DIR}/resources)
  linarr_generate_resources(${out_dir})
  set(object ${out_dir}/linarr_rc.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i linarr.rc -o ${object}
    WORKING_DIRECTORY ${out_dir}
    DEPENDS ${LINARR_RESOURCE_FILES}
    COMMENT "Compiling the resource script with windres")
  target_sources(${target} PRIVATE ${object})
  add_dependencies(${target} linarr_resource_files)
endfunction()

if(NOT WIN32)
  set(LINARR_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
  linarr_generate_resources(${LINARR_RESOURCE_DIR})
  # resembed reads the script with the native stand-in's own reader.
  linarr_host_tool(resembed ${LINARR_RESOURCE_DIR}/tools resembed ${CMAKE_SOURCE_DIR}/platform/resourcescript.cpp
                   ${CMAKE_SOURCE_DIR}/platform/resourcescripttokens.cpp ${CMAKE_SOURCE_DIR}/platform/resourcescript.h
                   ${CMAKE_SOURCE_DIR}/platform/resourcescripttokens.h)
  set(generated ${LINARR_RESOURCE_DIR}/nativeresources.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${resembed} ${LINARR_RESOURCE_SCRIPT} ${generated}
    DEPENDS ${resembed} ${LINARR_RESOURCE_FILES}
    COMMENT "Native resources: the script and its files as a C++ source")
  # Compiled once, as an object library, so that the generating commands run
  # in one target only; the files come from linarr_resource_files first.
  add_library(linarr_native_resources OBJECT ${generated})
  target_include_directories(linarr_native_resources PRIVATE ${LINARR_RESOURCE_SOURCE_DIR})
  add_dependencies(linarr_native_resources linarr_resource_files)
  set(LINARR_NATIVE_RESOURCES $<TARGET_OBJECTS:linarr_native_resources>)

  # Called for the static library that carries the resources into programs:
  # nothing in a program refers to them, so the linker is told to take them
  # in, and to export their symbol so that dlsym(RTLD_DEFAULT) finds it.
  function(linarr_use_native_resources target)
    target_link_options(${target} INTERFACE -Wl,--undefined=linarr.resources
                        -Wl,--export-dynamic-symbol=linarr.resources)
    target_compile_definitions(${target} INTERFACE LINARR_RESOURCE_DIR="${LINARR_RESOURCE_DIR}")
  endfunction()
endif()
