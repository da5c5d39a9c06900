# Runs templaterun on input it reads as the program does and never writes, one
# case at a time, and checks that the file is byte for byte what it was, that
# both runs were done (status 0, the document and the help project in place)
# and that nothing was told (no line on stderr, no error log):
# - a template that lacks every format part (the program builds nothing into
#   the file it reads);
# - a read-only KELM.INI (without its owner's write permission) holding only
#   [General] (the program reads it and leaves it as it stands).
#   cmake -DTOOL=templaterun -DPROJECT=x.vbp -DWORK=folder -P leaves_input_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
get_filename_component(base "${PROJECT}" NAME_WE)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
write_default_template("${PROJECT}")
# Each case: the template, the input file, what it holds, its access and the
# outputs put in place (the template without formats gives no document file).
foreach(case "Partial.kmt|Partial.kmt|[General]\r\nName=Partial\r\n|writable|help/${base}.hpj"
             "Default.kmt|out/KELM.INI|[General]\r\n|read-only|doc/${base}.rtf+help/${base}.hpj")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 tmpl)
  list(GET case 1 name)
  list(GET case 2 text)
  list(GET case 3 access)
  list(GET case 4 outputs)
  string(REPLACE "+" ";" outputs "${outputs}")
  file(REMOVE_RECURSE "${WORK}/out")
  file(MAKE_DIRECTORY "${WORK}/out")
  set(input "${WORK}/${name}")
  file(WRITE "${input}" "${text}")
  if(access STREQUAL "read-only")
    file(CHMOD "${input}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  endif()
  file(READ "${input}" before HEX)
  execute_process(COMMAND "${TOOL}" "${WORK}/${tmpl}" "${PROJECT}" "${WORK}/out"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "document done, help done")
    message(FATAL_ERROR "${name}: templaterun failed (${rc}): ${out}${err}")
  endif()
  foreach(made ${outputs})
    if(NOT EXISTS "${WORK}/out/${made}")
      message(FATAL_ERROR "${name}: templaterun did not write ${made}")
    endif()
  endforeach()
  if(err MATCHES "templaterun: " OR EXISTS "${WORK}/out/KELMERR.LOG")
    set(log "")
    if(EXISTS "${WORK}/out/KELMERR.LOG")
      file(READ "${WORK}/out/KELMERR.LOG" log)
    endif()
    message(FATAL_ERROR "${name}: templaterun told an error:\n${err}${log}")
  endif()
  file(READ "${input}" after HEX)
  if(NOT after STREQUAL before)
    file(READ "${input}" changed)
    message(FATAL_ERROR "templaterun changed its input file ${name}:\n${changed}")
  endif()
endforeach()
