# Runs templaterun on a project that lives in the help folder itself (the help
# output goes beside the project, as with the output folder %Project%), with a
# template passed on by someone else whose output files name files of the
# project: the Visual Basic project file, with the first section sent to it,
# and a module. Checks that every file of the project is byte for byte what it
# was, that the help project lists neither and that both runs complete. Then
# the project lists an RTF related document named like the help run's topic
# file: the help run stops before it writes anything, its line says so (and the
# tool ends with status 1), and the related document stays as it was.
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P keeps_project_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
file(REMOVE_RECURSE "${WORK}")
get_filename_component(source "${PROJECT}" DIRECTORY)
get_filename_component(name "${PROJECT}" NAME)
get_filename_component(base "${PROJECT}" NAME_WE)
set(folder "${WORK}/out/help")
file(MAKE_DIRECTORY "${folder}")
file(GLOB sources "${source}/*")
file(COPY ${sources} DESTINATION "${folder}")

write_default_template("${folder}/${name}")
file(READ "${WORK}/Default.kmt" tmpl)
string(REPLACE "RTFFile2=FormDef.rtf,," "RTFFile2=${name},," tmpl "${tmpl}")
string(REPLACE "RTFFile3=Code.rtf,," "RTFFile3=modRead.bas,," tmpl "${tmpl}")
string(REPLACE "Section1=Project Contents,,,1,{,,,,-1,,},1,," "Section1=Project Contents,,,1,{,,,,-1,,},2,,"
       tmpl "${tmpl}")
if(NOT tmpl MATCHES "RTFFile2=${name},," OR NOT tmpl MATCHES "RTFFile3=modRead" OR NOT tmpl MATCHES "-1,,},2,,")
  message(FATAL_ERROR "the default template no longer has the entries this test edits")
endif()
file(WRITE "${WORK}/Shared.kmt" "${tmpl}")

# The checksum of every file of the project folder, by name, into var.
function(project_checksums var)
  file(GLOB files RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  set(sums "")
  foreach(f ${files})
    file(SHA256 "${folder}/${f}" sum)
    list(APPEND sums "${f}=${sum}")
  endforeach()
  set(${var} "${sums}" PARENT_SCOPE)
endfunction()

project_checksums(before)
run_templaterun("${WORK}/Shared.kmt" "${folder}/${name}" "document done, help done")
file(READ "${folder}/${base}.hpj" hpj)
if(hpj MATCHES "${name}" OR hpj MATCHES "modRead")
  message(FATAL_ERROR "the help project lists a file of the project:\n${hpj}")
endif()
file(REMOVE "${folder}/${base}.hpj" "${folder}/${base}.rtf" "${folder}/${base}.cnt")
project_checksums(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "templaterun changed the project's files:\n${before}\nnow:\n${after}")
endif()

# A related document where the help run would put its topic file.
file(APPEND "${folder}/${name}" "RelatedDoc=${base}.rtf\r\n")
file(WRITE "${folder}/${base}.rtf" "{\\rtf1 the user's manual}")
project_checksums(before)
execute_process(COMMAND "${TOOL}" "${WORK}/Default.kmt" "${folder}/${name}" "${WORK}/out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "document done, help stopped")
  message(FATAL_ERROR "templaterun did not stop the help run (${rc}): ${out}${err}")
endif()
project_checksums(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "templaterun changed the project's files:\n${before}\nnow:\n${after}")
endif()
