# Fails when a C++ source of the project differs from what clang-format makes of it.
set(patterns)
foreach(dir core support plant control engine publication dde app resources tools web tests bench)
  list(APPEND patterns ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${patterns})
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format: the files above are not formatted (run clang-format -i)")
endif()
