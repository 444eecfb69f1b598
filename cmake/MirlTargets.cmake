# Shared helpers for the project's targets: warnings, sanitizers, and libraries whose
# sources are the .cpp files of their folder.

function(mirl_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(MIRL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(MIRL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# mirl_folder_library(name [DEPS lib...]): a static library of every .cpp in the
# current folder. Core and lib libraries link no Qt, so a Qt include there does not
# even find its header.
function(mirl_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose code has not been written yet: nothing to compile, same interface.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  mirl_set_warnings(${name})
  # Byte and offset arithmetic is most of what the core and the libraries do: every narrowing
  # or change of sign there is written out.
  target_compile_options(${name} PRIVATE -Wconversion -Wsign-conversion)
endfunction()

# mirl_test_folder(name DIR dir LABEL label DEPS lib... [PROPERTIES prop value...]): one
# gtest executable from the *_test.cpp files of dir, registered with ctest under the given
# label; PROPERTIES are added to every test (e.g. FIXTURES_REQUIRED).
function(mirl_test_folder name)
  cmake_parse_arguments(ARG "" "DIR;LABEL;TIMEOUT" "DEPS;PROPERTIES" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*_fixture.cpp)
  add_executable(${name} ${sources} ${helpers})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${dir})
  target_compile_definitions(${name} PRIVATE
    MIRL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MIRL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  mirl_set_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ${ARG_PROPERTIES})
endfunction()

# mirl_fuzz_target(name source [SEEDS dir] DEPS lib...): with clang and MIRL_BUILD_FUZZ a libFuzzer
# binary; always also a "smoke" binary driven by fuzz/smoke_driver.cpp, which feeds the
# target its seed corpus plus a bounded number of deterministic mutations, so every
# compiler runs the same target under the sanitizers in ctest (label fuzz-smoke).
function(mirl_fuzz_target name source)
  cmake_parse_arguments(ARG "" "SEEDS" "DEPS" ${ARGN})
  add_executable(${name}_smoke ${source} ${PROJECT_SOURCE_DIR}/fuzz/smoke_driver.cpp)
  target_include_directories(${name}_smoke PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_smoke PRIVATE ${ARG_DEPS})
  add_test(NAME fuzz_smoke_${name} COMMAND ${name}_smoke 20000 ${ARG_SEEDS})
  set_tests_properties(fuzz_smoke_${name} PROPERTIES LABELS fuzz-smoke TIMEOUT 300)
  if(MIRL_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}_fuzzer ${source})
    target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_DEPS})
  endif()
endfunction()
