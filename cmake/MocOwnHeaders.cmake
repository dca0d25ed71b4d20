# moc reads every header a source includes, Qt's and the compiler's too: about a second a header,
# more than a hundred headers. brumelo_moc_own_headers() has every target's moc step run through
# cmake/moc_own_headers.sh.in, which hands moc only the project's own include folders.
function(brumelo_moc_own_headers)
  get_target_property(BRUMELO_QT_MOC Qt6::moc IMPORTED_LOCATION)
  if(NOT BRUMELO_QT_MOC OR CMAKE_HOST_WIN32)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/moc_own_headers.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc_own_headers.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
  endwhile()
endfunction()
