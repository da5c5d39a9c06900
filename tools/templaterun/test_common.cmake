# Shared by the templaterun test scripts (run with cmake -P, TOOL and WORK set).

# Writes the default template templaterun starts from to ${WORK}/Default.kmt,
# for the project given; the test fails when templaterun cannot write it.
function(write_default_template project)
  execute_process(COMMAND "${TOOL}" --write "${WORK}/Default.kmt" "${project}" "${WORK}/write"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "templaterun --write failed (${rc}): ${out}${err}")
  endif()
endfunction()

# Runs templaterun on the template and project into ${WORK}/out; the test fails
# unless it exits with 0 and its output matches outcome (a regular expression).
function(run_templaterun template project outcome)
  execute_process(COMMAND "${TOOL}" "${template}" "${project}" "${WORK}/out"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "${outcome}")
    message(FATAL_ERROR "templaterun failed (${rc}): ${out}${err}")
  endif()
endfunction()
