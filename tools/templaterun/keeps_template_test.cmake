# Runs templaterun on a template that stands in the help folder under the name
# of one of its output files (Code.rtf, output file 3 of the default template,
# with the first section sent to it): the template is a file in use of the run,
# so that output file is told, naming the entry and the template, and not
# written; the help run completes, its help project does not list the template,
# and the template is byte for byte what it was.
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P keeps_template_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out/help")
get_filename_component(base "${PROJECT}" NAME_WE)
write_default_template("${PROJECT}")
file(READ "${WORK}/Default.kmt" tmpl)
string(REPLACE "Section1=Project Contents,,,1,{,,,,-1,,},1,," "Section1=Project Contents,,,1,{,,,,-1,,},3,,"
       tmpl "${tmpl}")
if(NOT tmpl MATCHES "RTFFile3=Code.rtf,," OR NOT tmpl MATCHES "-1,,},3,,")
  message(FATAL_ERROR "the default template no longer has the entries this test edits")
endif()
set(template "${WORK}/out/help/Code.rtf")
file(WRITE "${template}" "${tmpl}")
file(SHA256 "${template}" before)
run_templaterun("${template}" "${PROJECT}" "document done, help done")
file(SHA256 "${template}" after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "templaterun wrote over its template ${template}")
endif()
file(READ "${WORK}/out/KELMERR.LOG" log)
string(FIND "${log}" "Output file 3 names a file of the documented project (\"Code.rtf\", ${template})" at)
if(at EQUAL -1)
  message(FATAL_ERROR "templaterun did not tell output file 3:\n${log}")
endif()
file(READ "${WORK}/out/help/${base}.hpj" hpj)
if(hpj MATCHES "Code.rtf")
  message(FATAL_ERROR "the help project lists the template:\n${hpj}")
endif()
