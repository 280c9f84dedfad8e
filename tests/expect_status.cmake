# Runs a command and fails unless it ends with the exit status EXPECTED_STATUS:
#   cmake -DEXPECTED_STATUS=N -P expect_status.cmake -- COMMAND [ARG...]
# (the arguments pass as a CMake list: none may be empty or hold a ";").
# Its output passes through untouched, so PASS_REGULAR_EXPRESSION still sees
# exactly what the command printed; CTest ignores a test's status when that
# property is set, so such tests also set FAIL_REGULAR_EXPRESSION to
# "expected exit status" to keep the check.
include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
arguments_after_dashes(command)
if(NOT command OR NOT DEFINED EXPECTED_STATUS)
  message(FATAL_ERROR "usage: cmake -DEXPECTED_STATUS=N -P expect_status.cmake -- COMMAND [ARG...]")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected exit status ${EXPECTED_STATUS}")
endif()
