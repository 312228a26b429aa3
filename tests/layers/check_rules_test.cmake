# The include-rule check run on a small tree (fixture/) with its own rules: it must fail, and
# say exactly which includes and rules are wrong, no more and no less.
#
#   cmake -DCHECKER=<check_includes.cmake> -DFIXTURE=<fixture folder> -P check_rules_test.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DRULES=${FIXTURE}/rules.txt -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
set(failures "")

if(result EQUAL 0)
  list(APPEND failures "the check passed a tree that breaks its rules")
endif()

# What the check must report (| separates the table's columns: the case, the expected text).
set(expected
  "an include reaching up|ground/bad.cpp:3: forbidden include \"top/top.h\" (top/top.h, room top): room ground may include nothing but itself"
  "an include reaching up by a path beside the file|middle/up.cpp:2: forbidden include \"../top/top.h\" (top/top.h, room top): room middle may include ground"
  "an include found nowhere, written with spaces|middle/middle.h:6: includes \"missing.h\", found neither beside the file nor from the top of the tree"
  "an exception no include uses|the exception ground/gone.h -> top/top.h is no longer used by any include: remove it"
  "a folder of code in no room|stray/: a folder of code in no room"
  "the count of problems|5 include(s) against the rules")
foreach(row IN LISTS expected)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND failures "${case}: not reported as \"${text}\"")
  endif()
endforeach()

# What the check must not report: includes the rules allow.
set(allowed
  "an include beside the file, same room|ground/ground.h:"
  "an include by an exception|ground/excused.h:"
  "an include of a room below|middle/middle.h:3"
  "a generated include|made_by_build.h"
  "a room that may include any room|top/top.h:"
  "a file in no room is not scanned|stray.cpp")
foreach(row IN LISTS allowed)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 text)
  string(FIND "${out}" "${text}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "${case}: reported although allowed (\"${text}\")")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "The include-rule check on ${FIXTURE}:\n  ${failures}\nIts output:\n${out}")
endif()
message("The include-rule check reports each broken rule of the small tree and nothing else.")
