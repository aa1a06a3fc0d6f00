# Helpers shared by every folder: one static library per folder, its tests beside it.

set(KX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# One precompiled header for all targets (Qt is the heavy part of every translation unit).
add_library(kx_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(kx_pch PUBLIC Qt6::Widgets Qt6::PrintSupport)
target_compile_options(kx_pch PRIVATE ${KX_WARNINGS})
target_precompile_headers(kx_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
set_target_properties(kx_pch PROPERTIES AUTOMOC OFF)

function(kx_use_pch target)
  target_precompile_headers(${target} REUSE_FROM kx_pch)
endfunction()

# kx_library(<target> [DEPS <libs>...] [TEST_DEPS <libs>...]) for the folder of the calling
# CMakeLists.txt; TEST_DEPS are linked into the folder's test program only.
function(kx_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;SOURCES_EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex ${ARG_SOURCES_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Qt6::Widgets Qt6::PrintSupport)
  target_compile_options(${target} PRIVATE ${KX_WARNINGS})
  kx_use_pch(${target})
  if(KX_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    kx_tests(${target}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests DEPS ${target} ${ARG_TEST_DEPS})
  endif()
endfunction()

# One test executable per folder; every test case runs as its own CTest test.
function(kx_tests target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kx_testing GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE ${KX_WARNINGS})
  kx_use_pch(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES TIMEOUT 600)
endfunction()

function(kx_program target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_compile_options(${target} PRIVATE ${KX_WARNINGS})
  kx_use_pch(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# Adds every subfolder of the calling folder that has a CMakeLists.txt (the feature folders).
macro(kx_add_subfolders)
  file(GLOB _kx_subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_kx_sub ${_kx_subdirs})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_kx_sub} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_kx_sub}/CMakeLists.txt)
      add_subdirectory(${_kx_sub})
    endif()
  endforeach()
endmacro()
