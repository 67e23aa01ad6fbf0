# Run by CTest before it runs the tests of one test executable: lists the
# executable's tests and declares them to CTest in groups, each group one
# process running up to GROUP_SIZE tests of one suite through a gtest
# filter. A process per test would spend more time starting (loading and
# relocating a large sanitizer build) than most tests take to run.
#
# Variables: EXE, LABEL, GROUP_SIZE, OUT (the file of add_test calls this
# writes), TIMEOUT, ENVIRONMENT (a list, ";" escaped as "\;").
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 MARLIX_PROGRAMMER=
          "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  # Declared as one failing test, so the run shows why.
  file(WRITE "${OUT}" "add_test([=[${LABEL}:listing]=] \"${EXE}\" --gtest_list_tests)\n"
                      "set_tests_properties([=[${LABEL}:listing]=] PROPERTIES LABELS ${LABEL} WILL_FAIL FALSE)\n")
  return()
endif()

string(REPLACE "\\;" ";" environment "${ENVIRONMENT}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(members "")
set(group 0)

macro(flush_group)
  if(members)
    math(EXPR group "${group} + 1")
    string(JOIN ":" filter ${members})
    set(name "${LABEL}:${suite}#${group}")
    string(APPEND script
      "add_test([=[${name}]=] \"${EXE}\" [=[--gtest_filter=${filter}]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT} ENVIRONMENT [=[${environment}]=])\n")
    set(members "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.[ ]*(#.*)?$")
    flush_group()
    set(suite "${CMAKE_MATCH_1}")
    set(group 0)
  elseif(line MATCHES "^  ([^ ]+)")
    list(APPEND members "${suite}.${CMAKE_MATCH_1}")
    list(LENGTH members n)
    if(n GREATER_EQUAL GROUP_SIZE)
      flush_group()
    endif()
  endif()
endforeach()
flush_group()
file(WRITE "${OUT}" "${script}")
