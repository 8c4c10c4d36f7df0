# Fails when a C++ source of the project differs from what clang-format makes of it.
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/core/*.[ch]* ${ROOT}/support/*.[ch]* ${ROOT}/plant/*.[ch]* ${ROOT}/control/*.[ch]*
  ${ROOT}/engine/*.[ch]* ${ROOT}/dde/*.[ch]* ${ROOT}/app/*.[ch]* ${ROOT}/resources/*.[ch]*
  ${ROOT}/tools/*.[ch]* ${ROOT}/tests/*.[ch]* ${ROOT}/bench/*.[ch]*)
list(FILTER sources EXCLUDE REGEX "\\.txt$")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format: the files above are not formatted (run clang-format -i)")
endif()
