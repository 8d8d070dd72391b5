# Writes the source that names the commit a build is made from; the file is
# rewritten only when the commit changed, so an unchanged tree compiles nothing.
cmake_policy(VERSION 3.25)
execute_process(COMMAND git rev-parse --short=12 HEAD
  WORKING_DIRECTORY ${TOP}
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT commit)
  set(commit unknown)
endif()
file(CONFIGURE OUTPUT ${OUT} @ONLY CONTENT "// Written by the build: the commit it was made from.
const char* MainBuildCommit() {
    return \"@commit@\";
}
")
