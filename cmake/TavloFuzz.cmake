# libFuzzer programs (clang only, -DTAVLO_FUZZ=ON), run by hand:
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVLO_FUZZ=ON -DTAVLO_GUI=OFF
#   cmake --build build-fuzz --target <name>
#   build-fuzz/<folder>/fuzz/<name> -max_total_time=300 <folder>/fuzz/<name>_corpus
#
# Convention: <folder>/fuzz/<name>.cpp defines LLVMFuzzerTestOneInput and
# <folder>/fuzz/<name>_corpus/ keeps a small set of inputs worth keeping (the
# seeds and any input that once crashed or hung, minimised). The folder's
# gtest program replays every file of each corpus, so CI runs them without
# clang.
#
#   tavlo_fuzzer(NAME <name> FOLDERS core [store ...])
#
# builds <name> from <name>.cpp against coverage-instrumented copies of the
# named folders' libraries (the regular libraries stay uninstrumented). Name
# the folders from the bottom up (core store library): each copy links the
# copies of the folders below it.

set(TAVLO_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1)

# An instrumented copy tavlo_<folder>_fuzzing of tavlo_<folder>, made once.
function(tavlo_fuzzing_library FOLDER)
  set(_lib tavlo_${FOLDER}_fuzzing)
  if(TARGET ${_lib})
    return()
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${FOLDER}/*.cpp")
  add_library(${_lib} STATIC ${_srcs})
  target_include_directories(${_lib} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${_lib} PRIVATE ${TAVLO_FUZZ_FLAGS})
  # Instrumented copies of the folders below come first, so that the calls
  # downwards land in them ...
  get_target_property(_deps tavlo_${FOLDER} LINK_LIBRARIES)
  foreach(_dep IN LISTS _deps)
    if(_dep MATCHES "^tavlo_(.+)$" AND TARGET ${_dep}_fuzzing)
      target_link_libraries(${_lib} PUBLIC ${_dep}_fuzzing)
    endif()
  endforeach()
  # ... then the regular library: it brings the dependencies and definitions,
  # and the linker takes none of its own objects, since the copy defines all
  # their symbols first.
  target_link_libraries(${_lib} PUBLIC tavlo_${FOLDER})
endfunction()

function(tavlo_fuzzer)
  cmake_parse_arguments(TF "" "NAME" "FOLDERS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "${TF_NAME}: libFuzzer needs clang; not built")
    return()
  endif()
  add_executable(${TF_NAME} "${CMAKE_CURRENT_SOURCE_DIR}/${TF_NAME}.cpp")
  target_compile_options(${TF_NAME} PRIVATE ${TAVLO_FUZZ_FLAGS})
  target_link_options(${TF_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  foreach(_folder IN LISTS TF_FOLDERS)
    tavlo_fuzzing_library(${_folder})
    target_link_libraries(${TF_NAME} PRIVATE tavlo_${_folder}_fuzzing)
  endforeach()
endfunction()
