# Secrets of the build: the salts shared with the game server. Each is a cache setting given
# with -D<NAME>=... or, when the build tree is first configured, the environment variable of the
# same name. Its value goes only into headers generated in the build tree: never into the
# sources, a compile command line or a message.
#
# Without a value a placeholder serves development and test builds. A build for the live server
# (TAVO_LIVE_RELEASE) refuses to configure while any salt still holds its placeholder, so that
# no shipped program carries a value everybody can read in the sources.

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
  string(LENGTH "${_value}" _length)
  if(NOT _length EQUAL ${length} OR NOT "${_value}" MATCHES "^[ -~]+$")
    message(FATAL_ERROR "${name} must be exactly ${length} printable ASCII characters")
  endif()
  if(TAVO_LIVE_RELEASE AND _value STREQUAL placeholder)
    message(FATAL_ERROR "A live release (TAVO_LIVE_RELEASE) needs the server's ${name}: give it with "
                        "-D${name}=... or the environment variable ${name}; the built-in value is a "
                        "placeholder for development builds")
  endif()
  string(HEX "${_value}" _hex)
  string(REGEX REPLACE "(..)" "0x\\1, " _bytes "${_hex}")
  set(${name}_BYTES "${_bytes}" PARENT_SCOPE)
endfunction()
