# yaxo-check --solve keeps one table for a collection: a record met again is
# solved with fewer nodes than the first time, and to the same verdict.
#   cmake -DYAXO_CHECK=... [-DEMULATOR=...] -DCOLLECTION=FILE -P solve_table_kept_test.cmake
# COLLECTION holds one record twice.
execute_process(COMMAND ${EMULATOR} ${YAXO_CHECK} --solve --jobs 1 "${COLLECTION}" OUTPUT_VARIABLE out)
string(REGEX MATCHALL "[^\n]*\\([0-9]+ nodes, [0-9.]+ s\\)\n" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two records:\n${out}")
endif()
foreach(i 0 1)
  list(GET lines ${i} line)
  string(REGEX MATCH "\\(([0-9]+) nodes" _ "${line}")
  set(nodes${i} ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^line [0-9]+: |\\([0-9]+ nodes, [0-9.]+ s\\)\n$" "" verdict${i} "${line}")
endforeach()
if(NOT verdict0 STREQUAL verdict1 OR NOT nodes1 LESS nodes0)
  message(FATAL_ERROR "the second solve took ${nodes1} nodes, the first ${nodes0}:\n${out}")
endif()
