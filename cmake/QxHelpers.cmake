# Shared helpers for the area CMakeLists files.

# QX_SANITIZE builds every target (libraries, tests and program) under the
# address and undefined-behaviour sanitizers, leak detection included: the
# configuration that CI tests. -O1 keeps it fast enough without hiding
# frames; any finding stops the program, so a test cannot pass over one.
option(QX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# QX_FUZZ builds the fuzz targets of fuzz/ (scripts/fuzz.sh): clang's
# libFuzzer with both sanitizers, the libraries instrumented for coverage.
option(QX_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Compile options of our own code: warnings on, none left.
# GCC 12's -Wrestrict misfires inside libstdc++'s std::string at -O3 (fixed in
# GCC 13), so it is switched off for that compiler only.
# Clang (the fuzz build) warns when a list held by value in a vector is
# destroyed: TQXList2 has virtual members but, on purpose, no virtual
# destructor, and is always destroyed through its own type.
function(qx_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-delete-non-abstract-non-virtual-dtor>)
endfunction()

# qx_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library of one area; its headers are found from the project root
# (#include "platform/core/text.h"). DEPS pass their include paths on to the
# library's users; PRIVATE_DEPS (Qt under platform/gui) are linked but keep
# their headers to the library itself.
function(qx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  qx_target_options(${name})
endfunction()

# qx_test(name SOURCES ... [DEPS ...] [MAIN gtest|qt|none])
# One GoogleTest executable per area, registered with CTest.
# MAIN qt links the offscreen QApplication main of the GUI test harness.
function(qx_test name)
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT ARG_MAIN OR ARG_MAIN STREQUAL "gtest")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  elseif(ARG_MAIN STREQUAL "qt")
    target_link_libraries(${name} PRIVATE qx_gui_testmain)
  endif()
  qx_target_options(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# qx_listed_deps(source tag out_deps out_ok)
# The libraries a source names in a first-line comment "// <tag>-deps: a b",
# and whether every one of them is a target of this build (an area that has
# no code yet has none).
function(qx_listed_deps src tag out_deps out_ok)
  file(STRINGS ${src} deps_line LIMIT_COUNT 1 REGEX "^// ${tag}-deps:")
  string(REPLACE "// ${tag}-deps:" "" deps "${deps_line}")
  string(STRIP "${deps}" deps)
  separate_arguments(deps UNIX_COMMAND "${deps}")
  set(ok TRUE)
  foreach(dep IN LISTS deps)
    if(NOT TARGET ${dep})
      set(ok FALSE)
    endif()
  endforeach()
  set(${out_deps} ${deps} PARENT_SCOPE)
  set(${out_ok} ${ok} PARENT_SCOPE)
endfunction()

# qx_listed_executables(SUFFIX _bench TAG bench ALL qx_benchmarks MAKER qx_bench)
# One executable per <name><SUFFIX>.cpp of the calling folder, made by MAKER
# (name SOURCES ... DEPS ...) with the libraries its "// <TAG>-deps:" line
# names; a source whose libraries are not all built yet is skipped. The
# target ALL builds them all.
function(qx_listed_executables)
  cmake_parse_arguments(ARG "" "SUFFIX;TAG;ALL;MAKER" "" ${ARGN})
  add_custom_target(${ARG_ALL})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*${ARG_SUFFIX}.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    qx_listed_deps(${src} ${ARG_TAG} deps ok)
    if(ok)
      cmake_language(CALL ${ARG_MAKER} ${name} SOURCES ${src} DEPS ${deps})
      add_dependencies(${ARG_ALL} ${name})
    endif()
  endforeach()
endfunction()

# qx_fuzz(name SOURCES ... [DEPS ...])
# A libFuzzer target (QX_FUZZ builds only).
function(qx_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  qx_target_options(${name})
endfunction()

# qx_bench(name SOURCES ... [DEPS ...])
function(qx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  qx_target_options(${name})
endfunction()

# qx_area_library(name [DEPS ...] [PRIVATE_DEPS ...])
# A library of every .cpp in the calling folder (not its subfolders).
# Does nothing while the folder has no source yet.
function(qx_area_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    qx_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# qx_area_test(name [DEPS ...] [MAIN gtest|qt])
# A test executable of every .cpp in the calling folder.
function(qx_area_test name)
  cmake_parse_arguments(ARG "" "MAIN" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    if(NOT ARG_MAIN)
      set(ARG_MAIN gtest)
    endif()
    qx_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS} MAIN ${ARG_MAIN})
  endif()
endfunction()
