# Writes "TavloFiles.txt" beside the program: one line "path|size|" for each
# file the build put there, paths relative to the program folder with "/".
# The "Tavlo/" folder (data and settings of a portable run) is not part of
# the shipped program, nor is the list itself.
#   cmake -DPROGRAM_DIR=<folder> -P WriteShippedList.cmake
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${PROGRAM_DIR}" "${PROGRAM_DIR}/*")
list(SORT _files)
set(_text "")
foreach(_f IN LISTS _files)
  if(_f MATCHES "^Tavlo/" OR _f STREQUAL "TavloFiles.txt" OR _f MATCHES "(^|/)\\.")
    continue()
  endif()
  file(SIZE "${PROGRAM_DIR}/${_f}" _size)
  string(APPEND _text "${_f}|${_size}|\n")
endforeach()
# Rewritten only when it changes, so an unchanged build leaves it alone.
set(_list "${PROGRAM_DIR}/TavloFiles.txt")
if(EXISTS "${_list}")
  file(READ "${_list}" _old)
  if(_old STREQUAL _text)
    return()
  endif()
endif()
file(WRITE "${_list}.tmp~" "${_text}")
file(RENAME "${_list}.tmp~" "${_list}")
