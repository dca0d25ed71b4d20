# With Ninja, CMake 3.25's moc step only follows changes of files it already knows: a new header
# with Q_OBJECT found by a glob would not be moc'ed until a clean build. When the globbed source
# list of a target changes, drop its autogen timestamp so moc runs again.
function(brumelo_refresh_autogen_on_new_sources target)
  set(sources ${ARGN})
  list(SORT sources)
  string(REPLACE ";" "\n" content "${sources}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL "${content}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${content}\n")
  endif()
  # Sources include the moc output of their own header (scripts/include-mocs), so the target's
  # mocs_compilation.cpp is mostly empty: with the target's precompiled header it would still
  # take seconds to load that header.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
