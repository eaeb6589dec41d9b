# Builds TARGET in BUILD_DIR and succeeds only when the link fails on an
# undefined symbol: the check must catch a library calling one it does not declare.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} linked although it calls a library it does not declare")
endif()
if(NOT "${out}${err}" MATCHES "undefined reference")
  message(FATAL_ERROR "${TARGET} failed for another reason:\n${out}\n${err}")
endif()
message(STATUS "${TARGET}: the undeclared call was refused at link time")
