# Writes what `HOST --man-page` prints to OUTPUT, or fails with the host:
#   cmake -DHOST=veltane-host -DOUTPUT=veltane-host.1 -P write-man-page.cmake
execute_process(COMMAND ${HOST} --man-page
  OUTPUT_FILE ${OUTPUT}.part
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${HOST} --man-page failed (${result}): ${errors}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
