# Shared build settings: warnings, sanitizers and the folder-library helper.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

add_library(ordwyn_options INTERFACE)
target_compile_options(ordwyn_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(ordwyn_options INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(ordwyn_options INTERFACE Threads::Threads)

if(ORDWYN_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(ordwyn_options INTERFACE ${_san})
  target_link_options(ordwyn_options INTERFACE ${_san})
endif()

if(ORDWYN_TSAN)
  set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(ordwyn_options INTERFACE ${_tsan})
  target_link_options(ordwyn_options INTERFACE ${_tsan})
endif()

# ordwyn_folder_library(NAME DIR [DEPS...]): a static library of every .cpp in
# DIR (not its subfolders; those are listed by their own CMakeLists).
function(ordwyn_folder_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB _hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_link_libraries(${name} PUBLIC ordwyn_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ordwyn_options ${ARGN})
  endif()
endfunction()
