# Helpers shared by every folder: one static library per folder, its tests beside it.
# What keeps the build fast is written down in CONTRIBUTING.md ("Build speed").

set(KX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Precompiled headers, one per layer, each compiled once and reused by every target of its layer:
# Qt Core for the libraries below the windows (platform/sys, platform/db), Qt Widgets for the rest.
# A target reuses the one whose Qt modules it builds with.
function(kx_pch_target name header)
  add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/${header})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()
kx_pch_target(kx_pch_core pch_core.h Qt6::Core)
kx_pch_target(kx_pch_widgets pch_widgets.h Qt6::Widgets Qt6::PrintSupport)

# kx_use_pch(<target> [core|widgets]); widgets when not named.
function(kx_use_pch target)
  set(layer widgets)
  if(ARGC GREATER 1)
    set(layer ${ARGV1})
  endif()
  target_precompile_headers(${target} REUSE_FROM kx_pch_${layer})
endfunction()

# The checkout's path, for the tests and benchmarks that read its files (sql/, reports/), in one
# small generated file: as a -D value it would make every file of the target miss in ccache when
# another checkout builds it.
string(REPLACE "\\" "\\\\" _kx_dir "${CMAKE_SOURCE_DIR}")
string(REPLACE "\"" "\\\"" _kx_dir "${_kx_dir}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kx_source_dir/SourceDir.cpp
     CONTENT "namespace kxtest {\nconst char* builtSourceDir() { return \"${_kx_dir}\"; }\n}  // namespace kxtest\n" @ONLY)
add_library(kx_source_dir STATIC ${CMAKE_BINARY_DIR}/kx_source_dir/SourceDir.cpp)
set_target_properties(kx_source_dir PROPERTIES AUTOMOC OFF)

# Unity builds: a target's sources are compiled in batches, each batch one translation unit that
# includes its files by their path in the checkout. Relative includes keep the batches identical
# in every checkout, so ccache serves them to another clone (CMake's own unity files name absolute
# paths). A batch ends after a file whose name hashes to a multiple of KX_UNITY_BATCH, or at twice
# that size, so a file added or removed changes only its own batch.
option(KX_UNITY "Compile the sources of each folder in batches" ON)
# -DKX_UNITY_BATCH=1000 puts each folder in one batch: a build then shows every clash at once.
if(NOT DEFINED KX_UNITY_BATCH)
  set(KX_UNITY_BATCH 8)
endif()
# Targets compiled file by file: their files still clash when compiled together (the same name in
# the anonymous namespaces of two files). -DKX_NO_UNITY_TARGETS= tries them all in batches.
if(NOT DEFINED KX_NO_UNITY_TARGETS)
  set(KX_NO_UNITY_TARGETS)
endif()

function(kx_unity target)
  if(NOT KX_UNITY OR target IN_LIST KX_NO_UNITY_TARGETS)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(cpp)
  foreach(src ${srcs})
    string(FIND "${src}" "${CMAKE_SOURCE_DIR}/" at)
    if(src MATCHES "\\.cpp$" AND at EQUAL 0)
      list(APPEND cpp ${src})
    endif()
  endforeach()
  list(LENGTH cpp count)
  if(count LESS 2)
    return()
  endif()
  list(SORT cpp)
  math(EXPR max_batch "2 * ${KX_UNITY_BATCH}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  list(GET cpp -1 last)
  set(batch)
  set(units)
  foreach(src ${cpp})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    list(APPEND batch ${rel})
    string(MD5 h "${rel}")
    string(SUBSTRING "${h}" 0 6 h)
    math(EXPR cut "0x${h} % ${KX_UNITY_BATCH}")
    list(LENGTH batch n)
    if(cut EQUAL 0 OR n EQUAL max_batch OR src STREQUAL last)
      list(GET batch 0 first)
      get_filename_component(name ${first} NAME)
      set(content "// Generated: one translation unit of ${target}.\n")
      foreach(f ${batch})
        string(APPEND content "#include \"${f}\"\n")
      endforeach()
      file(CONFIGURE OUTPUT ${dir}/${name} CONTENT "${content}" @ONLY)
      list(APPEND units ${dir}/${name})
      set(batch)
    endif()
  endforeach()
  set_source_files_properties(${cpp} PROPERTIES HEADER_FILE_ONLY ON)
  # inside a batch every file but the first counts as a header for this warning
  set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  target_sources(${target} PRIVATE ${units})
endfunction()

# moc runs only for targets that have a class with Q_OBJECT or Q_GADGET; elsewhere its empty output
# would still be one more translation unit to compile.
function(kx_automoc target)
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    get_filename_component(src "${src}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(src MATCHES "\\.(h|cpp)$" AND EXISTS "${src}")
      file(STRINGS "${src}" found REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
      if(found)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# kx_library(<target> [QT <modules>...] [DEPS <libs>...] [TEST_DEPS <libs>...]) for the folder of
# the calling CMakeLists.txt. QT names the Qt modules the folder's headers and code use (default
# Widgets PrintSupport); a folder on Qt Core alone builds with the Core precompiled header.
# TEST_DEPS are linked into the folder's test program only.
function(kx_library target)
  cmake_parse_arguments(ARG "" "" "QT;DEPS;TEST_DEPS;SOURCES_EXCLUDE" ${ARGN})
  if(NOT ARG_QT)
    set(ARG_QT Widgets PrintSupport)
  endif()
  set(qt)
  set(layer core)
  foreach(m ${ARG_QT})
    list(APPEND qt Qt6::${m})
    if(m MATCHES "^(Gui|Widgets|PrintSupport)$")
      set(layer widgets)
    endif()
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex ${ARG_SOURCES_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${qt})
  target_compile_options(${target} PRIVATE ${KX_WARNINGS})
  kx_use_pch(${target} ${layer})
  kx_automoc(${target})
  kx_unity(${target})
  if(KX_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    kx_tests(${target}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests DEPS ${target} ${ARG_TEST_DEPS} PCH ${layer})
  endif()
endfunction()

# kx_seed_library(<target> [DEPS <libs>...]): the seed builder of a testing folder (its Zasiew*
# files), SQL alone and built also without the tests, so the benchmarks link it.
function(kx_seed_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Zasiew*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Zasiew*.h)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE ${KX_WARNINGS})
  kx_use_pch(${target} core)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# One test executable per folder; every test case runs as its own CTest test.
function(kx_tests target dir)
  cmake_parse_arguments(ARG "" "PCH" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kx_testing GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE ${KX_WARNINGS})
  kx_use_pch(${target} ${ARG_PCH})
  kx_automoc(${target})
  kx_unity(${target})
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
  kx_automoc(${target})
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
