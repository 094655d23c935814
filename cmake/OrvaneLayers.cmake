# The include check of the component order (see src/CMakeLists.txt).
#
# Configuring includes this file and calls vexa_check_layers() with the
# layers declared there; the build runs it again as a script
# (cmake -DVEXA_LAYERS_FILE=<file> -P OrvaneLayers.cmake), so that an
# include added after configuring fails the build as well.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# vexa_check_layers(): every folder of src/ with sources belongs to one
# layer, and every #include "dir/..." of a layer's files names a folder of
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
  set(owner_orvane api)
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
        file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
        foreach(inc ${includes})
          string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${inc}")
          get_filename_component(inc_dir ${path} DIRECTORY)
          if(DEFINED header_owner_${path})
            set(target ${header_owner_${path}})
          elseif(DEFINED owner_${inc_dir})
            set(target ${owner_${inc_dir}})
          else()
            continue()  # not a folder of ours
          endif()
          if(NOT target IN_LIST reach)
            file(RELATIVE_PATH rel ${src_dir} ${f})
            string(APPEND errors "\n  src/${rel}: #include \"${path}\" reaches component "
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
