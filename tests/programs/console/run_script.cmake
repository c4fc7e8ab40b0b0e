# Runs one console script: the input file through glimmerkit-console, its output compared with
# the expected file. Variables: CONSOLE, INPUT, EXPECTED, MOVIE, FOLDER, and EMULATOR (what runs
# the console when it is a Windows program built here: scripts/wine-run).
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(
  COMMAND ${EMULATOR} ${CONSOLE} --folder ${FOLDER} --bridge-movie ${MOVIE}
  INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE actual
  RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "glimmerkit-console exited with ${status}\n${actual}")
endif()
if(NOT actual STREQUAL expected)
  file(WRITE ${FOLDER}/actual.txt "${actual}")
  execute_process(COMMAND diff -u ${EXPECTED} ${FOLDER}/actual.txt)
  message(FATAL_ERROR "the output differs from ${EXPECTED}")
endif()
