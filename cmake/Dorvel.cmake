# Helpers shared by every CMakeLists of the project.

# dorvel_library(NAME SOURCES... [DEPS targets...])
# A shared library in the application folder's lib/. The runtime and the
# framework are shared libraries so that the launcher and every module file
# see one copy of their process-wide state (the loop, the class registry).
function(dorvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${DORVEL_APP_DIR}/lib
    INSTALL_RPATH "$ORIGIN")
endfunction()

# dorvel_test(NAME SOURCES... [LIBS targets...] [TIMEOUT seconds])
# A GoogleTest executable registered with CTest. Its main() (tests/TestMain.cpp)
# selects SDL's dummy drivers and sets DORVEL_SOURCE_DIR and
# DORVEL_BINARY_DIR in the environment, so tests run headless however they
# are started.
function(dorvel_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_compile_definitions(${name} PRIVATE
    DORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # TIMEOUT (seconds) gives a long whole-program test its own limit in
  # place of the run's default.
  set(properties)
  if(ARG_TIMEOUT)
    set(properties PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${properties})
endfunction()

# Adds every listed sub-folder that has a CMakeLists.txt.
function(dorvel_add_existing)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
