# Fails when a program loads the system libsqlite3: its sqlite3_* symbols would take
# the place of SQLCipher's and every database would be written without encryption.
# Run with -DPROGRAMS=<paths separated by "|">.
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(bad)
foreach(p ${programs})
  execute_process(COMMAND ldd ${p} OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "ldd failed for ${p}")
  elseif(deps MATCHES "libsqlite3")
    list(APPEND bad ${p})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "linked against libsqlite3: ${bad}")
endif()
list(LENGTH programs n)
message(STATUS "${n} programs checked")
