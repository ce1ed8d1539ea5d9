# Run after tavo_game is linked: stamps its build-info marker and writes what it stamped to
# PROGRAM.build-info (the number, then the date, a line each). The number and date are the build
# settings when given, else the checkout's commit count and the commit's date (a rebuild of one
# commit stamps the same); without either, the program stays unstamped (build number 0, no date).
# cmake -DPROGRAM=... -DSTAMP=<tavo_build_stamp> -DSOURCE_DIR=... -DGIT=<git or empty>
#       -DBUILD_NUMBER=<setting> -DBUILD_DATE=<setting> -P StampBuildInfo.cmake

set(_number "${BUILD_NUMBER}")
set(_date "${BUILD_DATE}")
if(GIT AND ("${_number}" STREQUAL "" OR "${_date}" STREQUAL ""))
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-list --count HEAD
                  OUTPUT_VARIABLE _count RESULT_VARIABLE _count_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ci
                  OUTPUT_VARIABLE _commit_date RESULT_VARIABLE _date_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if("${_number}" STREQUAL "" AND _count_status EQUAL 0 AND "${_count}" MATCHES "^[0-9]+$")
    set(_number "${_count}")
  endif()
  if("${_date}" STREQUAL "" AND _date_status EQUAL 0)
    set(_date "${_commit_date}")
  endif()
endif()
if("${_number}" STREQUAL "" OR "${_number}" MATCHES "^0*$")
  set(_number 0)
  set(_date "")
else()
  # The stamp tool is built like the rest of the tree, with the sanitizers in a test build.
  set(ENV{ASAN_OPTIONS} detect_leaks=0)
  execute_process(COMMAND "${STAMP}" "${PROGRAM}" "${_number}" "${_date}" RESULT_VARIABLE _stamp_status)
  if(NOT _stamp_status EQUAL 0)
    message(FATAL_ERROR "The build-info stamp of ${PROGRAM} failed")
  endif()
endif()
file(WRITE "${PROGRAM}.build-info" "${_number}\n${_date}\n")
