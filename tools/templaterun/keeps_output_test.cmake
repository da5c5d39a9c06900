# Runs templaterun on a template passed on by someone else whose second output
# file climbs out of the help folder onto the project's form, with the first
# section sent to it, into output folders where links stand at the names of the
# document and the main topic file; checks that the form and the links' files
# are byte for byte what they were, that the links were replaced by the output,
# and that the help output stays in its folder.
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
# Links standing at the names of the document and of the main topic file, to
# files outside the output folders: each link is replaced, its file left alone.
get_filename_component(base "${name}" NAME_WE)
file(MAKE_DIRECTORY "${WORK}/out/doc" "${WORK}/out/help" "${WORK}/outside")
set(links "doc/${base}.rtf" "help/${base}.rtf")
foreach(link ${links})
  string(MAKE_C_IDENTIFIER "${link}" target)
  file(WRITE "${WORK}/outside/${target}" "a file of the user's: ${link}")
  file(SHA256 "${WORK}/outside/${target}" sum_${target})
  file(CREATE_LINK "${WORK}/outside/${target}" "${WORK}/out/${link}" SYMBOLIC)
endforeach()
execute_process(COMMAND "${TOOL}" "${WORK}/Shared.kmt" "${WORK}/project/${name}" "${WORK}/out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "help done")
  message(FATAL_ERROR "templaterun failed (${rc}): ${out}${err}")
endif()
file(SHA256 "${form}" after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "templaterun wrote over ${form}")
endif()
foreach(link ${links})
  string(MAKE_C_IDENTIFIER "${link}" target)
  file(SHA256 "${WORK}/outside/${target}" after)
  if(NOT after STREQUAL sum_${target})
    message(FATAL_ERROR "templaterun wrote through the link ${link}")
  endif()
  file(READ "${WORK}/out/${link}" head LIMIT 16)
  string(FIND "${head}" "{\\rtf1" at)
  if(IS_SYMLINK "${WORK}/out/${link}" OR NOT at EQUAL 0)
    message(FATAL_ERROR "${link} was not replaced by the output")
  endif()
endforeach()
file(GLOB_RECURSE written RELATIVE "${WORK}/out" "${WORK}/out/help/*")
list(SORT written)
if(NOT written STREQUAL "help/${base}.cnt;help/${base}.hpj;help/${base}.rtf")
  message(FATAL_ERROR "the help folder holds: ${written}")
endif()
