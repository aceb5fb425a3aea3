# Plays scenarios with linhost and compares what it printed with the expected
# transcript. Run as: cmake -DLINHOST=... -DDIR=... -DSCENARIOS=a.scn[,b.scn...]
#   [-DPROFILE=16] [-DEXPECTED=NAME] [-DACTUAL=where/to/keep.out] -P scenario_check.cmake
#
# NAME is the first scenario's name unless EXPECTED gives it. The expected
# transcript is NAME.out, or NAME.16.out in the 16-bit profile when that file
# exists. When NAME.err (NAME.16.err)
# exists, linhost must fail, and what it printed on standard error must equal
# that file; otherwise it must succeed. A scenario line
#   # linhost-options: --quiet-progress
# passes options to linhost. Scenarios run in DIR, so that messages name them
# by their file name alone.
foreach(variable LINHOST DIR SCENARIOS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "scenario_check.cmake needs -D${variable}=...")
  endif()
endforeach()

# The expected file for base name NAME and extension EXT, preferring the
# profile's own; empty when neither exists.
function(expected_file name ext result)
  set(found "")
  if(PROFILE STREQUAL "16" AND EXISTS "${DIR}/${name}.16.${ext}")
    set(found "${DIR}/${name}.16.${ext}")
  elseif(EXISTS "${DIR}/${name}.${ext}")
    set(found "${DIR}/${name}.${ext}")
  endif()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" SCENARIOS "${SCENARIOS}")
list(GET SCENARIOS 0 first)
get_filename_component(name "${first}" NAME_WE)
if(DEFINED EXPECTED)
  set(name "${EXPECTED}")
endif()
expected_file(${name} out expected_out)
expected_file(${name} err expected_err)
if(NOT expected_out)
  message(FATAL_ERROR "no expected transcript ${name}.out for ${SCENARIOS}")
endif()

set(options "")
file(STRINGS "${DIR}/${first}" option_lines REGEX "^# linhost-options:")
foreach(line ${option_lines})
  string(REGEX REPLACE "^# linhost-options:[ ]*" "" line "${line}")
  separate_arguments(line_options UNIX_COMMAND "${line}")
  list(APPEND options ${line_options})
endforeach()

execute_process(COMMAND "${LINHOST}" ${options} ${SCENARIOS}
                WORKING_DIRECTORY "${DIR}"
                OUTPUT_VARIABLE actual_out ERROR_VARIABLE actual_err RESULT_VARIABLE status
                TIMEOUT 280)

set(failed FALSE)
file(READ "${expected_out}" wanted_out)
if(NOT actual_out STREQUAL wanted_out)
  set(failed TRUE)
  if(NOT DEFINED ACTUAL)
    set(ACTUAL "${CMAKE_CURRENT_BINARY_DIR}/${name}.actual.out")
  endif()
  file(WRITE "${ACTUAL}" "${actual_out}")
  execute_process(COMMAND diff -u "${expected_out}" "${ACTUAL}" OUTPUT_VARIABLE difference)
  message("transcript differs from ${expected_out} (actual kept in ${ACTUAL}):\n${difference}")
endif()
if(expected_err)
  file(READ "${expected_err}" wanted_err)
  if(status EQUAL 0)
    set(failed TRUE)
    message("linhost succeeded, but ${expected_err} expects it to fail")
  endif()
  if(NOT actual_err STREQUAL wanted_err)
    set(failed TRUE)
    message("standard error differs from ${expected_err}:\n--- expected\n${wanted_err}--- actual\n${actual_err}")
  endif()
elseif(NOT status EQUAL 0)
  set(failed TRUE)
  message("linhost failed (${status}):\n${actual_err}")
endif()
if(failed)
  message(FATAL_ERROR "scenario ${SCENARIOS} failed")
endif()
