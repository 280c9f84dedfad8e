# For the test scripts run by cmake -P: the arguments after "--" into the
# list named by `out` (the arguments pass as a CMake list: none may be empty
# or hold a ";").
function(arguments_after_dashes out)
  set(found "")
  set(take OFF)
  foreach(i RANGE 1 ${CMAKE_ARGC})
    if(i EQUAL CMAKE_ARGC)
      break()
    endif()
    if(take)
      list(APPEND found "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
      set(take ON)
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
