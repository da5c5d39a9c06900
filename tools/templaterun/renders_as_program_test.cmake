# Runs templaterun on the default template, whose project-contents text is given
# the error-handling count, and checks the run was set up as the program sets it
# up: the document and the help project are named after the project, listings
# set reserved words in the keyword style (the reserved words list is loaded),
# and the thorough analysis counts the procedures that trap errors (which needs
# the reserved words and the language database).
#   cmake -DTOOL=templaterun -DPROJECT=dir/Name.vbp -DWORK=folder -P renders_as_program_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/test_common.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${PROJECT}" NAME_WE)
write_default_template("${PROJECT}")
file(READ "${WORK}/Default.kmt" tmpl)
string(REPLACE "%ProjName% yakity yak" "%ProjName% yakity yak %ErrorHandling%" tmpl "${tmpl}")
file(WRITE "${WORK}/Counted.kmt" "${tmpl}")
run_templaterun("${WORK}/Counted.kmt" "${PROJECT}" "document done, help done")
foreach(made "doc/${name}.rtf" "help/${name}.hpj" "help/${name}.rtf")
  if(NOT EXISTS "${WORK}/out/${made}")
    file(GLOB written RELATIVE "${WORK}/out" "${WORK}/out/doc/*" "${WORK}/out/help/*")
    message(FATAL_ERROR "templaterun did not write ${made}; it wrote: ${written}")
  endif()
endforeach()
file(READ "${WORK}/out/doc/${name}.rtf" doc)
string(REGEX MATCHALL "{\\\\plain\\\\cs8[^0-9]" keywords "${doc}")
list(LENGTH keywords keywordCount)
if(keywordCount EQUAL 0)
  message(FATAL_ERROR "the listings of ${name}.rtf set no reserved word in the keyword style")
endif()
if(NOT doc MATCHES "yakity yak [1-9][0-9]*/[0-9]+ Procedures")
  string(REGEX MATCH "yakity yak [^\\\\]*" found "${doc}")
  message(FATAL_ERROR "the error-handling count of ${name}.rtf is wrong: ${found}")
endif()
