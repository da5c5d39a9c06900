# Runs templaterun on a template passed on by someone else whose second output
# file climbs out of the help folder onto the project's form, with the first
# section sent to it, and checks that the form is byte for byte what it was and
# that the help output stays in its folder.
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P keeps_output_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/project")
get_filename_component(source "${PROJECT}" DIRECTORY)
get_filename_component(name "${PROJECT}" NAME)
file(GLOB sources "${source}/*")
file(COPY ${sources} DESTINATION "${WORK}/project")
file(GLOB forms "${WORK}/project/*.frm")
list(GET forms 0 form)
get_filename_component(formName "${form}" NAME)
file(SHA256 "${form}" before)

execute_process(COMMAND "${TOOL}" --write "${WORK}/Default.kmt" "${WORK}/project/${name}" "${WORK}/write"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "templaterun --write failed (${rc}): ${out}${err}")
endif()
file(READ "${WORK}/Default.kmt" tmpl)
# OUTFOLDER/help/../../project is the project's folder.
string(REPLACE "RTFFile2=FormDef.rtf,," "RTFFile2=../../project/${formName},," tmpl "${tmpl}")
string(REPLACE "Section1=Project Contents,,,1,{,,,,-1,,},1,," "Section1=Project Contents,,,1,{,,,,-1,,},2,,"
       tmpl "${tmpl}")
if(NOT tmpl MATCHES "RTFFile2=\\.\\./\\.\\./project" OR NOT tmpl MATCHES "-1,,},2,,")
  message(FATAL_ERROR "the default template no longer has the entries this test edits")
endif()
file(WRITE "${WORK}/Shared.kmt" "${tmpl}")
execute_process(COMMAND "${TOOL}" "${WORK}/Shared.kmt" "${WORK}/project/${name}" "${WORK}/out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "help done")
  message(FATAL_ERROR "templaterun failed (${rc}): ${out}${err}")
endif()
file(SHA256 "${form}" after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "templaterun wrote over ${form}")
endif()
file(GLOB_RECURSE written RELATIVE "${WORK}/out" "${WORK}/out/help/*")
list(SORT written)
get_filename_component(base "${name}" NAME_WE)
if(NOT written STREQUAL "help/${base}.cnt;help/${base}.hpj;help/${base}.rtf")
  message(FATAL_ERROR "the help folder holds: ${written}")
endif()
