# Writes one ephemeris file with ephgen for the tests that read it, as the set-up of a ctest
# fixture; fails when ephgen fails or says anything on standard error.
#   cmake -DEPHGEN=program -DSTART=jd -DEND=jd -DFILE=path -P integrated_ephemeris.cmake
get_filename_component(folder "${FILE}" DIRECTORY)
get_filename_component(name "${FILE}" NAME)
file(MAKE_DIRECTORY "${folder}")
file(REMOVE "${FILE}")
execute_process(COMMAND "${EPHGEN}" --start "${START}" --end "${END}" --output "${name}"
                WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "ephgen --start ${START} --end ${END}: status ${status}\n${err}")
endif()
