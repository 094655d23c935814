# The include check of the component order (see src/CMakeLists.txt).
#
# Configuring includes this file and calls vexa_check_layers() with the
# layers declared there; the build runs it again as a script
# (cmake -DVEXA_LAYERS_FILE=<file> -P OrvaneLayers.cmake), so that an
# include added after configuring fails the build as well.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# _vexa_include_owner(<src_dir> <file> <path> <quoted> <out> <shown>): the
# component that an include of <path> in <file> reaches, empty when the
# path names no file of ours. As the compiler does, a quoted path is looked
# up beside the file first, then under src/ and include/; any "." or
# ".." in it is resolved, so no spelling gets around the order.
function(_vexa_include_owner src_dir file path quoted out shown)
  if(quoted)
    set(${shown} "\"${path}\"" PARENT_SCOPE)
  else()
    set(${shown} "<${path}>" PARENT_SCOPE)
  endif()
  get_filename_component(file_dir ${file} DIRECTORY)
  get_filename_component(include_dir ${src_dir}/../include ABSOLUTE)
  if(quoted AND EXISTS ${file_dir}/${path})
    get_filename_component(resolved ${file_dir}/${path} ABSOLUTE)
  elseif(NOT EXISTS ${src_dir}/${path} AND EXISTS ${include_dir}/${path})
    get_filename_component(resolved ${include_dir}/${path} ABSOLUTE)
  else()
    # Also a header not written yet: its folder decides.
    get_filename_component(resolved ${src_dir}/${path} ABSOLUTE)
  endif()
  set(owner "")
  file(RELATIVE_PATH rel_inc ${include_dir} ${resolved})
  file(RELATIVE_PATH rel_src ${src_dir} ${resolved})
  if(NOT rel_inc MATCHES "^\\.\\./")
    if(DEFINED header_owner_${rel_inc})
      set(owner ${header_owner_${rel_inc}})
    elseif(rel_inc MATCHES "^orvane/")
      set(owner api)
    endif()
  elseif(NOT rel_src MATCHES "^\\.\\./")
    get_filename_component(inc_dir ${rel_src} DIRECTORY)
    if(DEFINED owner_${inc_dir})
      set(owner ${owner_${inc_dir}})
    endif()
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# vexa_check_layers(): every folder of src/ with sources belongs to one
# layer, and every include of a layer's files, in any form, names a file of
# that layer or of one it reaches through its links.
function(vexa_check_layers src_dir)
  set(layers ${VEXA_LAYERS})
  set(errors "")
  # Owner of every folder; the public headers beyond the vocabulary are api's.
  foreach(l ${layers})
    set(dirs ${VEXA_LAYER_DIRS_${l}})
    foreach(d ${dirs})
      if(DEFINED owner_${d})
        string(APPEND errors "\n  src/${d}/ is in both ${owner_${d}} and ${l}")
      endif()
      set(owner_${d} ${l})
    endforeach()
  endforeach()
  foreach(h ${VEXA_VOCABULARY_HEADERS})
    set(header_owner_${h} vocabulary)
  endforeach()
  file(GLOB_RECURSE all_sources RELATIVE ${src_dir}
    ${src_dir}/*.cpp ${src_dir}/*.h)
  foreach(f ${all_sources})
    get_filename_component(d ${f} DIRECTORY)
    if(NOT DEFINED owner_${d})
      string(APPEND errors "\n  src/${f}: folder src/${d}/ belongs to no component")
      set(owner_${d} "")
    endif()
  endforeach()
  foreach(l ${layers})
    # The layers reachable through the links, this one included.
    set(reach ${l})
    set(todo ${l})
    while(todo)
      list(POP_FRONT todo cur)
      set(links ${VEXA_LAYER_LINKS_${cur}})
      if(NOT cur STREQUAL "vocabulary")
        list(APPEND links vocabulary)
      endif()
      foreach(n ${links})
        if(NOT n IN_LIST reach)
          list(APPEND reach ${n})
          list(APPEND todo ${n})
        endif()
      endforeach()
    endwhile()
    set(dirs ${VEXA_LAYER_DIRS_${l}})
    foreach(d ${dirs})
      file(GLOB files ${src_dir}/${d}/*.cpp ${src_dir}/${d}/*.h)
      foreach(f ${files})
        # Both forms, <...> and "...", with or without blanks.
        file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(inc ${includes})
          if(NOT inc MATCHES "^[ \t]*#[ \t]*include[ \t]*(<([^>]*)>|\"([^\"]*)\")")
            continue()  # a computed include
          endif()
          if(CMAKE_MATCH_2)
            set(path "${CMAKE_MATCH_2}")
            set(quoted FALSE)
          else()
            set(path "${CMAKE_MATCH_3}")
            set(quoted TRUE)
          endif()
          _vexa_include_owner(${src_dir} ${f} "${path}" ${quoted} target shown)
          if(NOT target)
            continue()  # not a file of ours
          endif()
          if(NOT target IN_LIST reach)
            file(RELATIVE_PATH rel ${src_dir} ${f})
            string(APPEND errors "\n  src/${rel}: #include ${shown} reaches component "
              "${target}, which component ${l} does not link")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Include across the component order:${errors}\n"
      "Move the code to the component where all its users see it, or give "
      "the lower component a small interface (see the order in src/CMakeLists.txt).")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND VEXA_LAYERS_FILE)
  include(${VEXA_LAYERS_FILE})
  vexa_check_layers(${VEXA_SOURCE_DIR})
endif()
