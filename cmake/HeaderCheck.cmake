# Each header compiles on its own. A unity batch compiles a file after the others of its batch, so
# a header (or a source) that leans on an include an earlier file made still builds there; this
# check compiles every header alone, in a file of its own that includes nothing else, with the
# compile settings and the precompiled header of the library it belongs to. Not part of `all`:
# scripts/test builds the target check_headers in its ordinary leg, so everyday builds do not pay
# for several hundred more compiles.
option(BRUMELO_CHECK_HEADERS "Compile every header on its own (target check_headers)" ON)
if(BRUMELO_CHECK_HEADERS)
  add_custom_target(check_headers)
endif()

# brumelo_check_headers(<library> HEADERS <absolute paths>): the object library <library>_headers
# holds one file per header, written below the build folder and including the header by a path
# relative to it (no absolute path, so every clone compiles the same text).
function(brumelo_check_headers library)
  if(NOT BRUMELO_CHECK_HEADERS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "HEADERS" ${ARGN})
  set(checks "")
  foreach(header ${arg_HEADERS})
    if(NOT header MATCHES "\\.h$")
      continue()
    endif()
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
    set(check ${CMAKE_CURRENT_BINARY_DIR}/${library}_headers/${name}.cpp)
    get_filename_component(check_dir ${check} DIRECTORY)
    file(RELATIVE_PATH include ${check_dir} ${header})
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${include}\"\n" @ONLY)
    list(APPEND checks ${check})
  endforeach()
  if(NOT checks)
    return()
  endif()
  add_library(${library}_headers OBJECT EXCLUDE_FROM_ALL ${checks})
  add_dependencies(check_headers ${library}_headers)
  set_target_properties(${library}_headers PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  target_link_libraries(${library}_headers PRIVATE ${library})
  target_include_directories(${library}_headers PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${library}_headers PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  # No debug information: nothing is linked from these objects. The library's options leave out
  # -Wsubobject-linkage for its batches (UnityBuild.cmake); a header compiled on its own keeps it.
  target_compile_options(${library}_headers PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS> -g0
                         $<$<COMPILE_LANGUAGE:CXX>:-Wsubobject-linkage>)
  get_target_property(pch ${library} PRECOMPILE_HEADERS)
  if(pch)
    target_precompile_headers(${library}_headers REUSE_FROM ${library})
  endif()
endfunction()
