# Configures the source tree twice in a scratch folder (cmake -P, see tests/CMakeLists.txt):
# a live release without the salts must refuse to configure, naming the missing setting but
# never a salt's value; with every salt given it configures.
#   -DSOURCE_DIR=<source root> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
foreach(_salt TAVO_REQUEST_SALT TAVO_REQUEST_CHECKSUM_SALT TAVO_SESSION_SALT TAVO_VOK_ACCOUNT_SIGNING_KEY
              TAVO_VOK_PAYMENT_REPORT_KEY)
  unset(ENV{${_salt}})
endforeach()
set(_common -G "${GENERATOR}" -DTAVO_LIVE_RELEASE=ON -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF -DTAVO_FUZZ=OFF
            -DTAVO_SANITIZE=OFF)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}" ${_common}
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(_result EQUAL 0)
  message(FATAL_ERROR "a live release configured with the placeholder salts")
endif()
if(NOT _err MATCHES "TAVO_REQUEST_SALT")
  message(FATAL_ERROR "the refusal does not name the missing salt:\n${_err}")
endif()
if(_err MATCHES "KruspRoundDigest7" OR _out MATCHES "KruspRoundDigest7")
  message(FATAL_ERROR "the refusal shows a salt's value")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}" ${_common}
                        -DTAVO_REQUEST_SALT=ServerSalt17Chars -DTAVO_REQUEST_CHECKSUM_SALT=ServerSalt18Chars!
                        -DTAVO_SESSION_SALT=ServerSalt12
                        -DTAVO_VOK_ACCOUNT_SIGNING_KEY=serveraccountsigningkey27ch
                        -DTAVO_VOK_PAYMENT_REPORT_KEY=ServerPaymentKey21chr
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "a live release with every salt given did not configure:\n${_err}")
endif()
