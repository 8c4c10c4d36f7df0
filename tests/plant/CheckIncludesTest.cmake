# The build's include rule (cmake/CheckIncludes.cmake): it shall pass plant/ as it is, and fail
# on a folder with an include of control/ however the include is written, naming the file and
# the line; an include that only has "control" elsewhere in its path, or a commented-out one,
# shall pass.
#
#   cmake -DCHECK=<CheckIncludes.cmake> -DPLANT=<plant folder> -DWORK=<scratch folder>
#         -P CheckIncludesTest.cmake

if(NOT CHECK OR NOT PLANT OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<script> -DPLANT=<folder> -DWORK=<folder> -P ...")
endif()

set(failures 0)

# Runs the check on `folder`; it shall pass (expected "") or fail with output matching
# `expected`.
function(expect_check folder expected what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DFORBIDDEN=control -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${what}: the check failed:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "${expected}")
    message(SEND_ERROR "${what}: expected a failure naming ${expected}, got ${rc}:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A folder "plant" holding one file whose third line is `line`.
function(expect_line file line expected)
  set(folder "${WORK}/case/plant")
  file(REMOVE_RECURSE "${WORK}/case")
  file(WRITE "${folder}/${file}" "// a plant file\n#include <cmath>\n${line}\nint x;\n")
  expect_check("${folder}" "${expected}" "${file}: ${line}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

expect_check("${PLANT}" "" "plant/ as it is")

set(named "plant/Model\\.cpp:3 includes ")
expect_line(Model.cpp "#include \"control/EventCodes.h\"" "${named}control/EventCodes\\.h")
expect_line(Model.cpp "#include <control/EventCodes.h>" "${named}control/EventCodes\\.h")
expect_line(Model.cpp "  #  include \"control/Valves.h\"" "${named}control/Valves\\.h")
expect_line(Model.cpp "#include \"../control/Koordinator.h\"" "${named}\\.\\./control/Koordinator\\.h")
expect_line(Model.h "#include \"control/UnitState.h\"" "plant/Model\\.h:3 includes control/UnitState\\.h")

expect_line(Model.cpp "#include \"plant/controlled/Rods.h\"" "")
expect_line(Model.cpp "#include \"support/control/Texts.h\"" "")
expect_line(Model.cpp "#include \"plantcontrol/Rods.h\"" "")
expect_line(Model.cpp "// #include \"control/EventCodes.h\"" "")
expect_line(Model.txt "#include \"control/EventCodes.h\"" "")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
