# cmake -DSHIPPED=<bundle folder> -DPACKED=<next release's bundle folder> -DOUT=<served folder> -P ServedMainUpdate.cmake
#
# The next release's main bundle as the local game server serves it: its "main.rsb" and the group
# files whose bytes differ from the shipped ones, each as "<name>.dat". The groups that did not
# change stay where the shipped bundle has them.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY_FILE ${PACKED}/main.rsb ${OUT}/main.rsb.dat)
file(GLOB _groups RELATIVE ${PACKED} ${PACKED}/*.rsg)
set(_changed 0)
foreach(_group IN LISTS _groups)
  file(SHA1 ${PACKED}/${_group} _next)
  set(_shipped "")
  if(EXISTS ${SHIPPED}/${_group})
    file(SHA1 ${SHIPPED}/${_group} _shipped)
  endif()
  if(NOT _next STREQUAL _shipped)
    file(COPY_FILE ${PACKED}/${_group} ${OUT}/${_group}.dat)
    math(EXPR _changed "${_changed} + 1")
  endif()
endforeach()
file(SHA1 ${PACKED}/main.rsb _next)
file(SHA1 ${SHIPPED}/main.rsb _shipped)
if(_changed EQUAL 0 OR _next STREQUAL _shipped)
  message(FATAL_ERROR "the next release changes no group or not the main bundle of ${SHIPPED}")
endif()
