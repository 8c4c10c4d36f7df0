# Fails when a source file of a folder includes a header of a folder it must not depend on,
# naming each such include with its file and line:
#   cmake -DFOLDER=<folder> -DFORBIDDEN=<folder name>[;<folder name>...] -P CheckIncludes.cmake
# The plant's build runs it on plant/ with control forbidden: the control system depends on the
# plant, never the other way round.

if(NOT FOLDER OR NOT FORBIDDEN)
  message(FATAL_ERROR "usage: cmake -DFOLDER=<folder> -DFORBIDDEN=<names> -P CheckIncludes.cmake")
endif()

file(GLOB sources RELATIVE "${FOLDER}" "${FOLDER}/*.h" "${FOLDER}/*.cpp")
list(SORT sources)
get_filename_component(folderName "${FOLDER}" NAME)
set(found)
foreach(source IN LISTS sources)
  file(STRINGS "${FOLDER}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    foreach(name IN LISTS FORBIDDEN)
      if(header MATCHES "^(\\.\\./)*${name}/")
        list(APPEND found "  ${folderName}/${source}:${number} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(found)
  list(JOIN FORBIDDEN "/, " names)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR
    "${folderName}/ must not include headers of ${names}/ (the dependency runs the other way):\n"
    "${lines}")
endif()
