# Runs kelmdriver where its input cannot be read: the project file is a folder,
# the program folder's reserved words list is, or the template named is. Each run ends with status 1
# (no abort, no wait) and says on stderr why, naming the file.
#   cmake -DTOOL=kelmdriver -DPROJECT=dir/Name.vbp -DWORK=folder -P tells_why_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/Folder.vbp" "${WORK}/program/ResWords.lst" "${WORK}/Folder.kmt")

# Checks that the run ended with status 1 and that stderr holds the text and the file.
function(expect_told what rc err text file)
  string(FIND "${err}" "${text}" atText)
  string(FIND "${err}" "${file}" atFile)
  if(NOT rc STREQUAL "1" OR atText EQUAL -1 OR atFile EQUAL -1)
    message(FATAL_ERROR "kelmdriver did not tell why ${what} (${rc}): ${err}")
  endif()
endfunction()

execute_process(COMMAND "${TOOL}" "${WORK}/Folder.vbp" TIMEOUT 600
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
expect_told("the project is a folder" "${rc}" "${err}" "can't be read (Is a directory): Can't continue!" "${WORK}/Folder.vbp")

execute_process(COMMAND "${TOOL}" --program-folder "${WORK}/program" "${PROJECT}" TIMEOUT 600
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
expect_told("the reserved words list is a folder" "${rc}" "${err}" "kelmdriver: the reserved words list "
            "${WORK}/program/ResWords.lst")

execute_process(COMMAND "${TOOL}" --template "${WORK}/Folder.kmt" "${PROJECT}" TIMEOUT 600
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
expect_told("the template is a folder" "${rc}" "${err}" "kelmdriver: the template " "${WORK}/Folder.kmt")
