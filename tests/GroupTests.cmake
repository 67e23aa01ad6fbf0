# Run by CTest before it runs the tests of one test executable: lists the
# executable's tests and declares them to CTest in groups, each group one
# process running its tests through a gtest filter: a large suite in groups
# of GROUP_SIZE, the small suites next to each other together. A process
# per test would spend more time starting (loading and relocating a large
# sanitizer build) than most tests take to run.
#
# Variables: EXE, LABEL, GROUP_SIZE, OUT (the file of add_test calls this
# writes), TIMEOUT, ENVIRONMENT (a list, ";" escaped as "\;"), FIXTURE (a
# CTest fixture the groups of the suites matching FIXTURE_SUITES require).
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

# The suites in the executable's order, each with its tests.
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.[ ]*(#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${suite}" var)
    list(APPEND suites "${suite}")
    set(tests_${var} "")
  elseif(line MATCHES "^  ([^ ]+)")
    # A disabled test or suite runs nothing: no process for it. (The name is
    # taken first: the next MATCHES overwrites CMAKE_MATCH_1.)
    set(test "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
      list(APPEND tests_${var} "${suite}.${test}")
    endif()
  endif()
endforeach()

# A suite of more than GROUP_SIZE tests runs in groups of GROUP_SIZE; the
# smaller suites that follow each other share a process, up to GROUP_SIZE
# tests (most of them take milliseconds, the start far longer).
set(pack "${GROUP_SIZE}")
set(script "")
set(members "")
set(first "")
set(more 0)

macro(emit name)
  string(JOIN ":" filter ${members})
  set(requires "")
  if(FIXTURE AND filter MATCHES "${FIXTURE_SUITES}")
    set(requires " FIXTURES_REQUIRED ${FIXTURE}")
  endif()
  string(APPEND script
    "add_test([=[${name}]=] \"${EXE}\" [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT} ENVIRONMENT [=[${environment}]=]"
    # A group that ran none of its tests is a fault of the listing, never a pass.
    " FAIL_REGULAR_EXPRESSION [=[Running 0 tests from]=]${requires})\n")
  set(members "")
endmacro()

macro(flush_pack)
  if(members)
    if(more EQUAL 0)
      set(name "${LABEL}:${first}")
    else()
      set(name "${LABEL}:${first}+${more}")
    endif()
    emit("${name}")
  endif()
  set(first "")
  set(more 0)
endmacro()

foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" var)
  list(LENGTH tests_${var} n)
  if(n EQUAL 0)
    continue()
  endif()
  if(n GREATER GROUP_SIZE)
    flush_pack()
    set(group 0)
    foreach(t IN LISTS tests_${var})
      list(APPEND members "${t}")
      list(LENGTH members m)
      if(m GREATER_EQUAL GROUP_SIZE)
        math(EXPR group "${group} + 1")
        emit("${LABEL}:${suite}#${group}")
      endif()
    endforeach()
    if(members)
      math(EXPR group "${group} + 1")
      emit("${LABEL}:${suite}#${group}")
    endif()
  else()
    list(LENGTH members m)
    math(EXPR after "${m} + ${n}")
    if(after GREATER pack)
      flush_pack()
    endif()
    if(first STREQUAL "")
      set(first "${suite}")
    else()
      math(EXPR more "${more} + 1")
    endif()
    list(APPEND members ${tests_${var}})
  endif()
endforeach()
flush_pack()
file(WRITE "${OUT}" "${script}")
