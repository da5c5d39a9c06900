# Runs templaterun where a folder stands at the name of the help's topic file:
# the document is done, the help run stops, and templaterun's last line says
# which file and why, as its one line on stderr does; it ends with status 1
# (the help was not made). The folder stays, and the help folder holds nothing
# else (no help project put in place, no temporary file left).
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P tells_why_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(base "${PROJECT}" NAME_WE)
write_default_template("${PROJECT}")
set(topics "${WORK}/out/help/${base}.rtf")
file(MAKE_DIRECTORY "${topics}")
execute_process(COMMAND "${TOOL}" "${WORK}/Default.kmt" "${PROJECT}" "${WORK}/out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "document done, help stopped: ${topics} cannot be replaced, " at)
string(FIND "${err}" "templaterun: help stopped: ${topics} cannot be replaced\n" told)
string(REGEX MATCHALL "templaterun: " lines "${err}")
list(LENGTH lines count)
if(NOT rc EQUAL 1 OR at EQUAL -1 OR told EQUAL -1 OR NOT count EQUAL 1)
  message(FATAL_ERROR "templaterun did not say why the help run stopped (${rc}): ${out}${err}")
endif()
if(NOT IS_DIRECTORY "${topics}")
  message(FATAL_ERROR "the folder ${topics} was replaced")
endif()
file(GLOB left RELATIVE "${WORK}/out/help" "${WORK}/out/help/*" "${WORK}/out/help/.*")
list(REMOVE_DUPLICATES left)
if(NOT left STREQUAL "${base}.rtf")
  message(FATAL_ERROR "the help folder holds: ${left}")
endif()
