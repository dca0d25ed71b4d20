# The sanitizer leg of scripts/test in the ordinary build folder: with BRUMELO_SANITIZED_COPIES the
# product's libraries and programs are built a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer, and every test program is linked a second time against them from
# the objects the ordinary build already compiled for it. The product's code runs checked; the
# tests' own code, compiled once, is not instrumented (a fault it causes in the product's memory
# is still caught there). Compiling the tests once instead of twice takes half the sanitizer leg's
# build. The copies are left out of `all`: the target `sanitized_tests` builds them.
option(BRUMELO_SANITIZED_COPIES
  "Also build the libraries and test programs a second time with AddressSanitizer and UndefinedBehaviorSanitizer"
  OFF)

# Alignment and null checks instrument every access and cost about a third of the compile time;
# AddressSanitizer already stops at a null access, and x86-64 has no alignment faults of its own.
set(BRUMELO_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=alignment,null
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
# Line tables are all a sanitizer's report needs, whatever the build's own debug information.
set(BRUMELO_SANITIZE_COMPILE_FLAGS ${BRUMELO_SANITIZE_FLAGS} -g1)

if(BRUMELO_SANITIZED_COPIES)
  add_custom_target(sanitized_tests)
endif()

# <target>_sanitized: the static library `target` again, from its sources and its moc output, with
# the sanitizers. PUBLIC and PRIVATE name what the copy links (other copies in place of the
# originals); PCH the headers it precompiles.
function(brumelo_sanitized_library target)
  cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE;PCH" ${ARGN})
  set(copy ${target}_sanitized)
  get_target_property(sources ${target} SOURCES)
  get_target_property(binary_dir ${target} BINARY_DIR)
  # The moc output that no source includes is compiled from the original's moc unit.
  set(moc_unit ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
  set_source_files_properties(${moc_unit} PROPERTIES GENERATED ON)
  add_library(${copy} STATIC EXCLUDE_FROM_ALL ${sources} ${moc_unit})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${copy} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  # The original's moc step serves both: the sources include their moc output from its folder.
  set_target_properties(${copy} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_include_directories(${copy} PRIVATE ${binary_dir}/${target}_autogen/include)
  add_dependencies(${copy} ${target}_autogen)
  target_compile_options(${copy} PRIVATE ${BRUMELO_SANITIZE_COMPILE_FLAGS})
  target_link_libraries(${copy} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(arg_PCH)
    target_precompile_headers(${copy} PRIVATE ${arg_PCH})
  endif()
endfunction()

# <target>_sanitized: a program linked from the objects of the OBJECT libraries in OBJECTS and the
# libraries in LINK (archives of the ordinary build may be named by $<TARGET_FILE:...>, with
# DEPENDS naming their targets), written to the folder `sanitized` beside the original so that it
# finds its sibling programs there under their usual names.
function(brumelo_sanitized_program target)
  cmake_parse_arguments(arg "" "" "OBJECTS;LINK;DEPENDS" ${ARGN})
  set(copy ${target}_sanitized)
  set(objects "")
  foreach(library ${arg_OBJECTS})
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_executable(${copy} EXCLUDE_FROM_ALL ${objects})
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set_target_properties(${copy} PROPERTIES AUTOMOC OFF AUTORCC OFF OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${binary_dir}/sanitized LINKER_LANGUAGE CXX)
  target_link_options(${copy} PRIVATE ${BRUMELO_SANITIZE_FLAGS})
  target_link_libraries(${copy} PRIVATE ${arg_LINK})
  if(arg_DEPENDS)
    add_dependencies(${copy} ${arg_DEPENDS})
  endif()
  add_dependencies(sanitized_tests ${copy})
endfunction()
