# Runs templaterun on a template that lacks every format part and checks that
# the file is byte for byte what it was: the tool reads a template as the
# program does, which builds nothing into the file it reads.
#   cmake -DTOOL=templaterun -DPROJECT=x.vbp -DWORK=folder -P leaves_input_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(tmpl "${WORK}/Partial.kmt")
set(text "[General]\r\nName=Partial\r\n")
file(WRITE "${tmpl}" "${text}")
file(READ "${tmpl}" before HEX)
execute_process(COMMAND "${TOOL}" "${tmpl}" "${PROJECT}" "${WORK}/out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "templaterun failed (${rc}): ${out}${err}")
endif()
file(READ "${tmpl}" after HEX)
if(NOT after STREQUAL before)
  file(READ "${tmpl}" changed)
  message(FATAL_ERROR "templaterun changed its input file:\n${changed}")
endif()
