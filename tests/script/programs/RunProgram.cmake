# Runs RUN --lang LANG SOURCE and compares its standard output with the file
# EXPECTED (line ends ignored); the exit code must be RC (default 0).
execute_process(COMMAND ${RUN} --lang ${LANG} ${SOURCE}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED} expected)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" expected "${expected}")
if(NOT DEFINED RC)
  set(RC 0)
endif()
if(NOT rc EQUAL RC)
  message(FATAL_ERROR "scriptrun exited with ${rc}\n${out}${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs\n--- got\n${out}--- expected\n${expected}")
endif()
