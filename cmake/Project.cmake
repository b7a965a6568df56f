# Shared build settings: warnings, sanitizers and the folder-library helper.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

add_library(ordwyn_options INTERFACE)
target_compile_options(ordwyn_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Source paths inside the program are relative to the tree, never the build
# machine's.
target_compile_options(ordwyn_options INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
target_include_directories(ordwyn_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Every override says so: Clang's build refuses a class that marks some of
  # its overrides and not others, and this finds the same under GCC.
  target_compile_options(ordwyn_options INTERFACE -Wsuggest-override)
endif()
target_link_libraries(ordwyn_options INTERFACE Threads::Threads)

if(ORDWYN_WERROR)
  target_compile_options(ordwyn_options INTERFACE -Werror)
endif()

if(ORDWYN_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(ordwyn_options INTERFACE ${_san})
  target_link_options(ordwyn_options INTERFACE ${_san})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The libraries report their coverage, so that the fuzz targets (linked
    # with -fsanitize=fuzzer) are steered by the code they reach, not only by
    # their own file.
    target_compile_options(ordwyn_options INTERFACE -fsanitize=fuzzer-no-link)
  endif()
endif()

# The fuzz build (Clang with the sanitizers): every library, not only the
# fuzz targets' own sources, carries libFuzzer's coverage instrumentation, so
# a fuzzer sees the code it exercises. Programs linked without libFuzzer take
# the sanitizers' own default coverage hooks.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND ORDWYN_SANITIZE)
  target_compile_options(ordwyn_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# ordwyn_fuzz_target(NAME LIBRARY...): the fuzz target NAME from main.cpp of
# the calling folder, linked with the libraries. Under Clang it is a libFuzzer
# program (NAME [corpus dir]...), and NAME_seeds, the same program without
# libFuzzer, writes the target's built-in seeds as a corpus
# (NAME_seeds --write-seeds DIR; scripts/fuzz gives them to every run). With
# other compilers NAME is the driver that replays files (NAME <file>...) or
# mutates the seeds (NAME --random <rounds>).
function(ordwyn_fuzz_target name)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_definitions(${name} PRIVATE ORDWYN_LIBFUZZER=1)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_executable(${name}_seeds main.cpp)
    target_link_libraries(${name}_seeds PRIVATE ${ARGN})
  endif()
endfunction()

if(ORDWYN_TSAN)
  set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(ordwyn_options INTERFACE ${_tsan})
  target_link_options(ordwyn_options INTERFACE ${_tsan})
endif()

# ordwyn_folder_sources(OUT DIR [EXT...]): every file with one of the
# extensions (default .cpp) in DIR and its sub-folders, leaving out each
# sub-folder that has a CMakeLists.txt of its own (it makes its own targets).
function(ordwyn_folder_sources out dir)
  set(_exts ${ARGN})
  if(NOT _exts)
    set(_exts cpp)
  endif()
  set(_patterns "")
  foreach(e ${_exts})
    list(APPEND _patterns ${dir}/*.${e})
  endforeach()
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_patterns})
  file(GLOB_RECURSE _own CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(c ${_own})
    get_filename_component(_sub ${c} DIRECTORY)
    list(FILTER _files EXCLUDE REGEX "^${_sub}/")
  endforeach()
  list(SORT _files)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# ordwyn_folder_library(NAME DIR [DEPS...]): a static library of every .cpp in
# DIR and its sub-folders (game/interpreter, scenes/windows...), except those
# sub-folders that have a CMakeLists.txt of their own.
function(ordwyn_folder_library name dir)
  ordwyn_folder_sources(_srcs ${dir} cpp)
  ordwyn_folder_sources(_hdrs ${dir} h)
  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_link_libraries(${name} PUBLIC ordwyn_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ordwyn_options ${ARGN})
  endif()
endfunction()

# Collects, into OUT, the absolute paths of the sources of every target made
# in DIR and beneath it.
function(_ordwyn_built_sources out dir)
  set(_acc "")
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${_targets})
    get_target_property(_srcs ${t} SOURCES)
    get_target_property(_sdir ${t} SOURCE_DIR)
    if(NOT _srcs)
      continue()
    endif()
    foreach(s ${_srcs})
      if(s MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(s ${s} ABSOLUTE BASE_DIR ${_sdir})
      list(APPEND _acc ${s})
    endforeach()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${_subdirs})
    _ordwyn_built_sources(_sub ${d})
    list(APPEND _acc ${_sub})
  endforeach()
  set(${out} ${_acc} PARENT_SCOPE)
endfunction()

# ordwyn_check_all_sources_built(FOLDER...): stops the configure (and so the
# build, since the globs re-run it when a file appears) when a .cpp under one
# of the folders is part of no target.
function(ordwyn_check_all_sources_built)
  _ordwyn_built_sources(_built ${PROJECT_SOURCE_DIR})
  set(_missing "")
  foreach(f ${ARGN})
    file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${f}/*.cpp)
    foreach(s ${_all})
      if(NOT s IN_LIST _built)
        file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${s})
        list(APPEND _missing ${_rel})
      endif()
    endforeach()
  endforeach()
  if(_missing)
    list(JOIN _missing "\n  " _text)
    message(FATAL_ERROR "These sources are part of no target:\n  ${_text}\n"
      "A folder library builds every .cpp beneath its folder (a sub-folder with a CMakeLists.txt "
      "of its own is left to it); tests/<folder>/<sub>/X.cpp becomes test_<folder>_<sub>_X; "
      "a tool lists its sources in its own CMakeLists.txt.")
  endif()
endfunction()
