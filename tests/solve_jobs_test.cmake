# yaxo-check --solve on several threads prints what one thread prints, in the
# same order, with the same exit status; only the figures of each record's
# work (its nodes and seconds) may differ.
#   cmake -DYAXO_CHECK=... [-DEMULATOR=...] -DWORK=DIR -DJOBS=N -DJSON=ON|OFF -P solve_jobs_test.cmake -- FILE...
# The files are copied into the folder WORK, which is solved as one collection.
include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
arguments_after_dashes(files)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY ${files} DESTINATION "${WORK}")

set(json "")
if(JSON)
  set(json --json)
endif()
foreach(jobs 1 ${JOBS})
  execute_process(COMMAND ${EMULATOR} ${YAXO_CHECK} --solve ${json} --jobs ${jobs} "${WORK}"
                  OUTPUT_VARIABLE out${jobs} RESULT_VARIABLE status${jobs})
  string(REGEX REPLACE "\\([0-9]+ nodes, [0-9.]+ s\\)" "(figures)" out${jobs} "${out${jobs}}")
  string(REGEX REPLACE "\"nodes\": [0-9]+, \"seconds\": [0-9.]+" "figures" out${jobs} "${out${jobs}}")
endforeach()
if(NOT out1 MATCHES "records")
  message(FATAL_ERROR "--jobs 1 printed no summary:\n${out1}")
endif()
if(NOT out1 STREQUAL out${JOBS} OR NOT status1 STREQUAL status${JOBS})
  message(FATAL_ERROR "--jobs 1 (status ${status1}):\n${out1}\n--jobs ${JOBS} (status ${status${JOBS}}):\n${out${JOBS}}")
endif()
