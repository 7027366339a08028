# ravo_discover_tests(<target> [TEST_PREFIX <prefix>] [TEST_FILTER <filter>]
#                     [DISCOVERY_TIMEOUT <s>] [TIMEOUT <s>] [RESOURCE_LOCK <name>]
#                     [LABELS <label>...] [ENVIRONMENT <NAME=value>...])
#
# gtest_discover_tests hands its PROPERTIES on as one flat list, so a
# property that is itself a list (two labels, two environment entries) loses
# all but its first item.  This discovers the tests and sets their properties
# from a script that CTest reads after the discovered tests.
function(ravo_discover_tests target)
  cmake_parse_arguments(ARG "" "TEST_PREFIX;TEST_FILTER;DISCOVERY_TIMEOUT;TIMEOUT;RESOURCE_LOCK"
                        "LABELS;ENVIRONMENT" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ravo_discover_tests: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${ARG_TEST_PREFIX}tests" listvar)
  set(discover)
  foreach(option TEST_PREFIX TEST_FILTER DISCOVERY_TIMEOUT)
    if(DEFINED ARG_${option})
      list(APPEND discover ${option} "${ARG_${option}}")
    endif()
  endforeach()
  gtest_discover_tests(${target} ${discover} TEST_LIST ${listvar})

  set(properties "")
  foreach(property LABELS ENVIRONMENT TIMEOUT RESOURCE_LOCK)
    if(DEFINED ARG_${property})
      string(APPEND properties " ${property} \"${ARG_${property}}\"")
    endif()
  endforeach()
  if(properties STREQUAL "")
    return()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${listvar}_properties.cmake)
  file(WRITE ${script} "foreach(test IN LISTS ${listvar})\n"
                       "  set_tests_properties(\"\${test}\" PROPERTIES${properties})\n"
                       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
