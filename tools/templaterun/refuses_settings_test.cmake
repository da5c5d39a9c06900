# Runs templaterun where its settings cannot be used: a pipe or a folder at
# OUTFOLDER/KELM.INI, and a Defaults.ini it cannot read (a folder, a pipe, a
# file without read permission where that binds). Each refused run ends with
# status 1, names the file on stderr, and leaves OUTFOLDER holding exactly
# what it held before: nothing is made in it (no reserved words list, no odf,
# doc, help or temp folder, no font table).
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P refuses_settings_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
write_default_template("${PROJECT}")

# What stands in the folder, every entry below it, hidden ones among them.
function(list_folder folder result)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
  list(REMOVE_DUPLICATES entries)
  list(SORT entries)
  set(${result} "${entries}" PARENT_SCOPE)
endfunction()

set(out "${WORK}/out")
foreach(case "KELM.INI:pipe" "KELM.INI:folder" "Defaults.ini:folder" "Defaults.ini:pipe" "Defaults.ini:unreadable")
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 kind)
  file(REMOVE_RECURSE "${out}")
  file(MAKE_DIRECTORY "${out}")
  # Something of its own, which must stay the only other thing there.
  file(WRITE "${out}/notes.txt" "kept\n")
  if(kind STREQUAL "pipe")
    execute_process(COMMAND mkfifo "${out}/${name}" RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "mkfifo failed: ${made}")
    endif()
  elseif(kind STREQUAL "folder")
    file(MAKE_DIRECTORY "${out}/${name}")
  else()
    file(WRITE "${out}/${name}" "[General]\n")
    file(CHMOD "${out}/${name}" PERMISSIONS OWNER_WRITE)
    # Read permission binds only a user who is not root.
    execute_process(COMMAND head -c 1 "${out}/${name}" RESULT_VARIABLE readable OUTPUT_QUIET ERROR_QUIET)
    if(readable EQUAL 0)
      message(STATUS "not run as the file without read permission can be read: ${name} ${kind}")
      continue()
    endif()
  endif()
  list_folder("${out}" before)
  execute_process(COMMAND "${TOOL}" "${WORK}/Default.kmt" "${PROJECT}" "${out}" TIMEOUT 120
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE err)
  list_folder("${out}" after)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${name} ${kind}: templaterun ended with ${rc}, not 1: ${stdout}${err}")
  endif()
  string(FIND "${err}" "${name}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "${name} ${kind}: templaterun did not name the file: ${err}")
  endif()
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${name} ${kind}: the folder held\n  ${before}\nand now holds\n  ${after}")
  endif()
endforeach()
file(REMOVE_RECURSE "${out}")
