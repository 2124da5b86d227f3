# Runs the floors check on one fixture tree. EXPECT empty: the check must pass. Otherwise it
# must fail and print a line matching EXPECT.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DFLOORS=${FLOORS} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
if(EXPECT STREQUAL "")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the check failed on a sound tree:\n${said}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with a fault; it should have said: ${EXPECT}\n${said}")
elseif(NOT said MATCHES "(^|\n)${EXPECT}")
  message(FATAL_ERROR "the check failed, but without the line: ${EXPECT}\n${said}")
endif()
