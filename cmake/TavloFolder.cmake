# One static library per folder of the layout. Sources are picked up from the
# folder itself (not from sub-folders), tests from <folder>/tests/.
#
#   tavlo_folder(NAME core DEPENDS ... [QT])
#
# creates the target tavlo_<NAME> and, when the folder has tests, the test
# program <NAME>_tests registered with CTest.
function(tavlo_folder)
  cmake_parse_arguments(TF "QT" "NAME" "DEPENDS;TEST_DEPENDS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(_target tavlo_${TF_NAME})
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${_target} STATIC ${_srcs})
    set(_scope PUBLIC)
  else()
    # A folder that holds no code yet.
    add_library(${_target} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_include_directories(${_target} ${_scope} "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${_target} ${_scope} ${TF_DEPENDS})
  if(TF_QT)
    target_link_libraries(${_target} ${_scope} Qt6::Core Qt6::Gui Qt6::Widgets)
    if(_cpp)
      set_target_properties(${_target} PROPERTIES AUTOMOC ON)
    endif()
  endif()

  if(TAVLO_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h")
    if(_tests)
      set(_test_target ${TF_NAME}_tests)
      add_executable(${_test_target} ${_tests})
      target_link_libraries(${_test_target} PRIVATE ${_target} ${TF_TEST_DEPENDS}
                            GTest::gtest GTest::gtest_main)
      if(TF_QT)
        target_link_libraries(${_test_target} PRIVATE Qt6::Test)
        set_target_properties(${_test_target} PROPERTIES AUTOMOC ON)
      endif()
      target_link_libraries(${_test_target} PRIVATE ${CMAKE_DL_LIBS})
      target_compile_definitions(${_test_target} PRIVATE
        TAVLO_TESTDATA_DIR="${TAVLO_TESTDATA_DIR}"
        TAVLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
      gtest_discover_tests(${_test_target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()
