execute_process(COMMAND ${TOOL} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "tool ran")
  message(FATAL_ERROR "${TOOL} failed (${rc})")
endif()
