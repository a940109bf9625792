# Tests of the sanitizer build (-DKELTO_SANITIZE=ON, run by tools/sanitize.sh):
# the unit tests, the end-to-end tables area by area and a short cross-check
# of every class, each under tools/sanitized-test.sh so that any report of
# the sanitizers fails it. Their names start with "sanitize." and they carry
# the label "sanitize", so a failure says which build it came from.

set(SANITIZED_TEST ${CMAKE_SOURCE_DIR}/tools/sanitized-test.sh)
set(SANITIZED_FAILURES ${CMAKE_CURRENT_BINARY_DIR}/crosscheck-failures)

function(add_sanitized_test name)
  add_test(NAME sanitize.${name} COMMAND sh ${SANITIZED_TEST} ${ARGN})
  set_tests_properties(sanitize.${name} PROPERTIES LABELS sanitize TIMEOUT 1200 SKIP_RETURN_CODE 77)
endfunction()

# The unit tests in two shards, so that both cores work.
if(TARGET kelto_unit)
  foreach(shard 0 1)
    add_sanitized_test(unit.${shard} $<TARGET_FILE:kelto_unit>)
    set_tests_properties(sanitize.unit.${shard} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${shard}")
  endforeach()
endif()

# One test per folder of end-to-end cases.
set(E2E_TABLES e2e)
if(NOT KELTO_WITH_ODBC)
  list(APPEND E2E_TABLES e2e_without_odbc)
endif()
foreach(table ${E2E_TABLES})
  file(GLOB AREAS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${table}/*)
  foreach(area ${AREAS})
    if(IS_DIRECTORY ${area})
      get_filename_component(area_name ${area} NAME)
      add_sanitized_test(${table}.${area_name} $<TARGET_FILE:e2e_runner> $<TARGET_FILE:kelto> ${area})
    endif()
  endforeach()
endforeach()

# A few seeds of every class of the cross-check, with the choice options
# taking turns; the time limit allows for the slower build.
if(TARGET crosscheck_runner)
  set(SANITIZED_OPTIONS "|-OH-|--noGUS|--heuristic=12|-OMm=5|--pospts -OPf-")
  foreach(class weak aggregates search headcycle nonground classics aggcycles)
    add_sanitized_test(crosscheck.${class} $<TARGET_FILE:crosscheck_runner> --kelto $<TARGET_FILE:kelto>
                       --classes ${class} --seeds 25 --timeout 120 --options ${SANITIZED_OPTIONS}
                       --failures ${SANITIZED_FAILURES})
  endforeach()
  foreach(class all queries diagnosis sql objects)
    add_sanitized_test(crosscheck.${class} $<TARGET_FILE:crosscheck_runner> --kelto $<TARGET_FILE:kelto>
                       --classes ${class} --seeds 25 --timeout 120 --failures ${SANITIZED_FAILURES})
  endforeach()
  foreach(class search aggregates)
    add_sanitized_test(crosscheck.engines_${class} $<TARGET_FILE:crosscheck_runner> --kelto $<TARGET_FILE:kelto>
                       --classes ${class} --seeds 25 --timeout 120 --engine compare --failures ${SANITIZED_FAILURES})
  endforeach()
endif()
if(TARGET plan_crosscheck)
  add_sanitized_test(crosscheck.planning $<TARGET_FILE:plan_crosscheck> --kelto $<TARGET_FILE:kelto> --seeds 25
                     --failures ${SANITIZED_FAILURES})
endif()
