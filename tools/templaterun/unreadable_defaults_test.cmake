# Runs templaterun where a folder, and then a pipe, stands at the name of the
# program folder's default template (OUTFOLDER/Defaults.ini): each run ends at
# once with status 1 (no abort, no wait on the pipe) and one line on stderr,
# "templaterun: " and why, naming the file; the folder and the pipe stay.
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P unreadable_defaults_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
write_default_template("${PROJECT}")
foreach(kind folder pipe)
  set(out "${WORK}/${kind}")
  set(defaults "${out}/Defaults.ini")
  file(MAKE_DIRECTORY "${out}")
  if(kind STREQUAL "folder")
    file(MAKE_DIRECTORY "${defaults}")
  else()
    execute_process(COMMAND mkfifo "${defaults}" RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "no pipe could be made at ${defaults}")
    endif()
  endif()
  # A run that waits on the pipe is stopped, long after any run would have ended.
  execute_process(COMMAND "${TOOL}" "${WORK}/Default.kmt" "${PROJECT}" "${out}" TIMEOUT 600
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE err)
  if(NOT rc STREQUAL "1")
    message(FATAL_ERROR "templaterun did not end with status 1 with Defaults.ini a ${kind} (${rc}): ${stdout}${err}")
  endif()
  string(REGEX MATCHALL "templaterun: " told "${err}")
  list(LENGTH told lines)
  string(FIND "${err}" "templaterun: The file ${defaults} " at)
  if(NOT lines EQUAL 1 OR at EQUAL -1)
    message(FATAL_ERROR "templaterun did not tell once why with Defaults.ini a ${kind}: ${err}")
  endif()
  execute_process(COMMAND test -d "${defaults}" RESULT_VARIABLE isFolder)
  execute_process(COMMAND test -p "${defaults}" RESULT_VARIABLE isPipe)
  if((kind STREQUAL "folder" AND NOT isFolder EQUAL 0) OR (kind STREQUAL "pipe" AND NOT isPipe EQUAL 0))
    message(FATAL_ERROR "the ${kind} at ${defaults} did not stay")
  endif()
endforeach()
