# Configures the source tree in a scratch folder (cmake -P, see tests/CMakeLists.txt): a live
# release without the data-file signature key, without the salts or with the signing keys a
# build tree draws for itself must refuse to configure, naming the missing setting but never a
# salt's value; with every salt and key given it configures, and no build file holds one.
#   -DSOURCE_DIR=<source root> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
foreach(_salt TAVO_REQUEST_SALT TAVO_REQUEST_CHECKSUM_SALT TAVO_SESSION_SALT TAVO_VOK_ACCOUNT_SIGNING_KEY
              TAVO_VOK_PAYMENT_REPORT_KEY TAVO_DATA_SIGNATURE_MODULUS)
  unset(ENV{${_salt}})
endforeach()
set(_common -G "${GENERATOR}" -DTAVO_LIVE_RELEASE=ON -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF -DTAVO_FUZZ=OFF
            -DTAVO_SANITIZE=OFF)

# Configures a fresh scratch tree as a live release with the given settings: _result, _out, _err.
macro(configure_live_release)
  file(REMOVE_RECURSE "${WORK_DIR}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}" ${_common} ${ARGN}
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
endmacro()

set(_modulus -DTAVO_DATA_SIGNATURE_MODULUS=C0FFEE0123456789ABCDEF01)
# Without the data-file signature key a live release refuses before any salt is looked at.
configure_live_release()
if(_result EQUAL 0 OR NOT _err MATCHES "TAVO_DATA_SIGNATURE_MODULUS")
  message(FATAL_ERROR "a live release configured without the data-file signature key:\n${_err}")
endif()

configure_live_release(${_modulus})
if(_result EQUAL 0)
  message(FATAL_ERROR "a live release configured with the placeholder salts")
endif()
if(NOT _err MATCHES "TAVO_REQUEST_SALT")
  message(FATAL_ERROR "the refusal does not name the missing salt:\n${_err}")
endif()
if(_err MATCHES "KruspRoundDigest7" OR _out MATCHES "KruspRoundDigest7")
  message(FATAL_ERROR "the refusal shows a salt's value")
endif()

# The signing keys a build tree draws for itself are no service's: a live release refuses them.
set(_salts -DTAVO_REQUEST_SALT=ServerSalt17Chars -DTAVO_REQUEST_CHECKSUM_SALT=ServerSalt18Chars!
           -DTAVO_SESSION_SALT=ServerSalt12 ${_modulus})
configure_live_release(${_salts})
if(_result EQUAL 0 OR NOT _err MATCHES "TAVO_VOK_ACCOUNT_SIGNING_KEY")
  message(FATAL_ERROR "a live release configured with a drawn signing key:\n${_err}")
endif()

configure_live_release(${_salts} -DTAVO_VOK_ACCOUNT_SIGNING_KEY=serveraccountsigningkey27ch
                       -DTAVO_VOK_PAYMENT_REPORT_KEY=ServerPaymentKey21chr)
if(NOT _result EQUAL 0)
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "a live release with every salt given did not configure:\n${_err}")
endif()
# The salts and keys reach only headers the build generates: no build file holds one, as text or as
# the hexadecimal of its bytes, since the compile command lines they hold are shown by tools and in
# a failed build's log.
file(GLOB_RECURSE _build_files "${WORK_DIR}/*.ninja" "${WORK_DIR}/*flags.make")
set(_leaks "")
foreach(_value ServerSalt17Chars "ServerSalt18Chars!" ServerSalt12 serveraccountsigningkey27ch ServerPaymentKey21chr)
  string(HEX "${_value}" _hex)
  foreach(_file IN LISTS _build_files)
    file(READ "${_file}" _text)
    string(TOLOWER "${_text}" _lower)
    string(FIND "${_text}" "${_value}" _as_text)
    string(FIND "${_lower}" "${_hex}" _as_hex)
    if(NOT _as_text EQUAL -1 OR NOT _as_hex EQUAL -1)
      file(RELATIVE_PATH _name "${WORK_DIR}" "${_file}")
      list(APPEND _leaks "${_name}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT _build_files)
  message(FATAL_ERROR "the live release's configuration wrote no build files to look through")
endif()
if(_leaks)
  list(REMOVE_DUPLICATES _leaks)
  message(FATAL_ERROR "build files hold a salt or key: ${_leaks}")
endif()
