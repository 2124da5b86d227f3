# The class-wide check run over a planted class: it fails, and names each field defined outside
# the mechanism by file and line, and nothing else.
#   cmake -DSOURCE=<source tree> -P check_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR} -DFOLDERS=planted
                        -P ${SOURCE}/tools/classwide_check.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed over planted/Planted.h:\n${out}")
endif()
string(REGEX MATCHALL "planted/Planted.h:[0-9]+:" named "${out}")
set(want "planted/Planted.h:7:;planted/Planted.h:13:;planted/Planted.h:15:")
if(NOT named STREQUAL want)
  message(FATAL_ERROR "the check named ${named}, not ${want}:\n${out}")
endif()
if(NOT out MATCHES "3 class-wide field")
  message(FATAL_ERROR "the check's count is not 3:\n${out}")
endif()
message("named ${named}")
