# vormel-sim's command line. Bad arguments shall end the program with exit code 2 and one
# line on standard error naming the problem, before anything is simulated; a good run shall
# exit 0 with a header and one row per simulated second; two runs of one script shall write
# byte-identical files.
#
#   cmake -DSIM=<vormel-sim> -DWORK=<scratch folder> -P VormelSimCli.cmake

if(NOT SIM OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DSIM=<vormel-sim> -DWORK=<folder> -P VormelSimCli.cmake")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures 0)

macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Runs vormel-sim with the arguments after `pattern`; it shall exit 2 with one line on
# standard error matching the pattern, write nothing to standard output and leave the CSV
# file it was given first unwritten.
function(expect_refused pattern)
  set(csv "${WORK}/refused.csv")
  file(REMOVE "${csv}")
  execute_process(COMMAND "${SIM}" --csv "${csv}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JOIN " " what vormel-sim ${ARGN})
  if(NOT rc EQUAL 2)
    fail("${what}: exit code ${rc}, expected 2")
  endif()
  string(REGEX MATCHALL "\n" ends "${err}")
  list(LENGTH ends lines)
  if(NOT lines EQUAL 1 OR NOT err MATCHES "\n$")
    fail("${what}: expected one line on standard error, got \"${err}\"")
  endif()
  if(NOT err MATCHES "${pattern}")
    fail("${what}: \"${err}\" does not name the problem (${pattern})")
  endif()
  if(NOT out STREQUAL "" OR EXISTS "${csv}")
    fail("${what}: something was simulated")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/bad-line.txt" "# a script\n1 1010\n\n2.5 1011 7\n3 1012\n")
file(WRITE "${WORK}/good.txt" "# protection button, then one main coolant pump off\n2 2111\n3 1021\n")

expect_refused("unknown option --bogus" --bogus 5)
expect_refused("unknown option --bogus" --bogus)
expect_refused("unexpected argument \"stray\"" stray)
expect_refused("--seconds needs a value" --seconds)
expect_refused("--script needs a value" --script)
expect_refused("--seconds.*\"abc\"" --seconds abc)
expect_refused("--seconds.*\"5x\"" --seconds 5x)
expect_refused("--seconds.*\"-1\"" --seconds -1)
# A run ends within one simulated year (31536000 s), so a mistyped exponent does not run for ages.
expect_refused("--seconds 1e12 is past the end of a run: at most one simulated year \\(31536000 s\\)"
  --seconds 1e12)
expect_refused("--seconds 31536000.5 .*\\(31536000 s\\)" --seconds 31536000.5)
expect_refused("--seconds 4294967296 .*\\(31536000 s\\)" --seconds 4294967296)
expect_refused("--seconds.*\"1e999\"" --seconds 1e999)
expect_refused("--backtrack-every needs a number >= 1, got \"-1\"" --backtrack-every -1)
expect_refused("--backtrack-every 1e12 is past the end of a run" --backtrack-every 1e12)
expect_refused("--every.*\"two\"" --every two)
expect_refused("--every.*\"0\"" --every 0)
expect_refused("cannot read the script .*missing\\.txt" --script "${WORK}/missing.txt")
expect_refused("cannot read the script" --script "${WORK}")
expect_refused("bad-line\\.txt: line 4" --script "${WORK}/bad-line.txt")
# A device or a huge file given as a script is refused at its first mebibyte, naming the limit.
expect_refused("zero: a script has at most 1048576 bytes" --script /dev/zero)

# --seconds 3: the header, then rows up to the first second at or after 3 s.
execute_process(COMMAND "${SIM}" --seconds 3 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("vormel-sim --seconds 3: exit code ${rc} (${err})")
endif()
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" rows "${out}")
list(POP_FRONT rows header)
if(NOT header MATCHES "^CalcTimeMs,CoreThermalPower,ColdLegTemp,.*,SteamRegulatorModeText$")
  fail("vormel-sim --seconds 3: header \"${header}\"")
endif()
string(REGEX REPLACE "[^,]" "" header_commas "${header}")
list(LENGTH rows count)
if(count LESS 3)
  fail("vormel-sim --seconds 3: ${count} rows, expected one per simulated second")
endif()
set(index 0)
foreach(row IN LISTS rows)
  math(EXPR index "${index} + 1")
  string(REGEX REPLACE "[^,]" "" commas "${row}")
  if(NOT commas STREQUAL header_commas)
    fail("vormel-sim --seconds 3: row ${index} has not the header's columns")
  endif()
  string(REGEX MATCH "^[0-9]+" ms "${row}")
  if(index LESS count AND ms GREATER_EQUAL 3000)
    fail("vormel-sim --seconds 3: row ${index} at ${ms} ms is past the end")
  endif()
  if(index EQUAL count AND (ms LESS 3000 OR ms GREATER 4000))
    fail("vormel-sim --seconds 3: the last row is at ${ms} ms")
  endif()
  if(NOT row MATCHES ",Running,")
    fail("vormel-sim --seconds 3: row ${index} is not of a running plant")
  endif()
endforeach()

# Two runs of one script: identical trajectories and messages.
foreach(run a b)
  execute_process(COMMAND "${SIM}" --seconds 8 --script "${WORK}/good.txt"
      --csv "${WORK}/${run}.csv" --messages "${WORK}/${run}.messages"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("scripted run ${run}: exit code ${rc} (${err})")
  endif()
endforeach()
foreach(kind csv messages)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/a.${kind}" "${WORK}/b.${kind}"
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    fail("two runs of one script wrote different ${kind} files")
  endif()
endforeach()
file(READ "${WORK}/a.messages" messages)
if(NOT messages MATCHES "Ochrana turbíny:  Tlačítko ochrany turbogenerátoru")
  fail("the scripted protection button left no message: \"${messages}\"")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} command-line check(s) failed")
endif()
