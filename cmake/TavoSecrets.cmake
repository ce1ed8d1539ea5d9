# Secrets of the build: the salts shared with the game server. Each is a cache setting given
# with -D<NAME>=... or, when the build tree is first configured, the environment variable of the
# same name. Its value goes only into headers generated in the build tree: never into the
# sources, a compile command line or a message.
#
# Without a value a placeholder serves development and test builds, or, for the keys made with
# tavo_generated_secret, a value each build tree draws for itself. A build for the live server
# (TAVO_LIVE_RELEASE) refuses to configure while any salt still holds its placeholder or a drawn
# key, so that no shipped program carries a value everybody can read in the sources.

# tavo_settings_from_environment(<NAME>...)
# Takes each setting from the environment variable of the same name when the build tree is first
# configured without it.
function(tavo_settings_from_environment)
  foreach(_setting IN LISTS ARGN)
    if(DEFINED ENV{${_setting}} AND NOT DEFINED CACHE{${_setting}})
      set(${_setting} "$ENV{${_setting}}" CACHE STRING "")
    endif()
  endforeach()
endfunction()

# tavo_build_secret(<NAME> <LENGTH> <PLACEHOLDER> <DESCRIPTION>)
# Sets the cache setting <NAME> (exactly <LENGTH> printable ASCII characters) and, in the
# caller's scope, <NAME>_BYTES: the value as a C initializer list of hexadecimal bytes.
function(tavo_build_secret name length placeholder description)
  if(DEFINED ENV{${name}} AND NOT DEFINED CACHE{${name}})
    set(_default "$ENV{${name}}")
  else()
    set(_default "${placeholder}")
  endif()
  set(${name} "${_default}" CACHE STRING "${description} (${length} printable ASCII characters)")
  mark_as_advanced(${name})
  set(_value "$CACHE{${name}}")
  _tavo_secret_bytes(${name} ${length} "${_value}" "${placeholder}")
  set(${name}_BYTES "${_bytes}" PARENT_SCOPE)
endfunction()

# tavo_generated_secret(<NAME> <LENGTH> <ALPHABET> <DESCRIPTION>)
# As tavo_build_secret, but without a value each build tree draws its own from <ALPHABET> when
# it is first configured, so that no key is shared by every build that was given none. The
# program and the local game server of one build tree share it; a live release refuses a drawn
# value, which no real service knows.
function(tavo_generated_secret name length alphabet description)
  if(NOT DEFINED CACHE{${name}})
    if(DEFINED ENV{${name}})
      set(_default "$ENV{${name}}")
    else()
      string(RANDOM LENGTH ${length} ALPHABET "${alphabet}" _default)
      set(${name}_DRAWN "${_default}" CACHE INTERNAL "The value this build tree drew for ${name}")
    endif()
    set(${name} "${_default}" CACHE STRING "${description} (${length} printable ASCII characters)")
  endif()
  mark_as_advanced(${name})
  set(_value "$CACHE{${name}}")
  set(_drawn "")
  if(DEFINED CACHE{${name}_DRAWN})
    set(_drawn "$CACHE{${name}_DRAWN}")
  endif()
  _tavo_secret_bytes(${name} ${length} "${_value}" "${_drawn}")
  set(${name}_BYTES "${_bytes}" PARENT_SCOPE)
endfunction()

# Checks a secret's value (its length, printable, not <unshippable> in a live release) and sets
# _bytes in the caller's scope.
function(_tavo_secret_bytes name length value unshippable)
  string(LENGTH "${value}" _length)
  if(NOT _length EQUAL ${length} OR NOT "${value}" MATCHES "^[ -~]+$")
    message(FATAL_ERROR "${name} must be exactly ${length} printable ASCII characters")
  endif()
  if(TAVO_LIVE_RELEASE AND NOT "${unshippable}" STREQUAL "" AND value STREQUAL unshippable)
    message(FATAL_ERROR "A live release (TAVO_LIVE_RELEASE) needs the server's ${name}: give it with "
                        "-D${name}=... or the environment variable ${name}; the value the build "
                        "has is for development builds only")
  endif()
  string(HEX "${value}" _hex)
  string(REGEX REPLACE "(..)" "0x\\1, " _result "${_hex}")
  set(_bytes "${_result}" PARENT_SCOPE)
endfunction()
