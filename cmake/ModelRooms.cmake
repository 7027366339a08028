# The rooms of gui/model: each room is a folder with one library,
# ravo_model_<room> (made by ravo_model_room below), whose link list names
# the rooms it uses.
#
# ravo_check_model_rooms(<room>...) takes the rooms from the bottom up.  When
# the build is configured it refuses a source file at the top of gui/model, a
# room without its library, and a room whose library links itself or a room
# that is not below it.  The build then checks, whenever a file of a room
# changes, that the room's files include headers only of their own room and
# of the rooms its library links: it runs this file as a script over the
# table of rooms written at configure time.  Tests folders are not rooms and
# are not checked.

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DMODEL_DIR=<gui/model> -DROOMS_FILE=<table> -DSTAMP=<file> -P ModelRooms.cmake
  # The table holds a line per room: the room, then the rooms it links.
  cmake_minimum_required(VERSION 3.25)
  file(STRINGS "${ROOMS_FILE}" lines)
  set(rooms "")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" fields "${line}")
    list(POP_FRONT fields room)
    list(APPEND rooms ${room})
    set(uses_${room} ${fields})
    file(GLOB headers RELATIVE "${MODEL_DIR}/${room}" "${MODEL_DIR}/${room}/*.h")
    foreach(header IN LISTS headers)
      set(owner_${header} ${room})
    endforeach()
  endforeach()
  set(faults "")
  foreach(room IN LISTS rooms)
    file(GLOB files "${MODEL_DIR}/${room}/*.h" "${MODEL_DIR}/${room}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
      foreach(include IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" header "${include}")
        get_filename_component(header "${header}" NAME)
        if(NOT DEFINED owner_${header})
          continue()
        endif()
        set(owner ${owner_${header}})
        if(NOT owner STREQUAL room AND NOT owner IN_LIST uses_${room})
          file(RELATIVE_PATH place "${MODEL_DIR}" "${file}")
          string(APPEND faults "\n  ${place} includes \"${header}\" of the room ${owner}, "
                               "which ravo_model_${room} does not link")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(NOT faults STREQUAL "")
    list(JOIN rooms ", " order)
    message(FATAL_ERROR "gui/model: a room uses a room it does not link:${faults}\n"
                        "The rooms from the bottom up: ${order}; a room may link only rooms below it.")
  endif()
  file(TOUCH "${STAMP}")
  return()
endif()

# ravo_model_room(<room> SOURCES <file>... [USES <room>...] [LINKS <library>...])
# The library ravo_model_<room> of the room's folder: its sources, the folder
# as its public include folder, the rooms it uses and the other libraries it
# links (all public, with the GUI foundation); then the room's tests.
function(ravo_model_room room)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;LINKS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "ravo_model_room(${room}): sources are missing or unknown arguments given: "
                        "${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(target ravo_model_${room})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM ARG_USES PREPEND ravo_model_)
  target_link_libraries(${target} PUBLIC ${ARG_USES} ${ARG_LINKS} ravo_foundation)
  if(RAVO_BUILD_TESTS)
    add_subdirectory(tests)
  endif()
endfunction()

function(ravo_check_model_rooms)
  set(rooms ${ARGN})
  set(model_dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB loose LIST_DIRECTORIES false ${model_dir}/*.h ${model_dir}/*.cpp)
  if(loose)
    message(FATAL_ERROR "gui/model: source files belong in a room, not at the top: ${loose}")
  endif()

  set(below "")
  set(table "")
  set(room_files "")
  foreach(room IN LISTS rooms)
    set(target ravo_model_${room})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "gui/model: the room ${room} has no library ${target}")
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    set(uses "")
    foreach(item IN LISTS links)
      if(NOT item MATCHES "^ravo_model_(.+)$")
        continue()
      endif()
      set(used ${CMAKE_MATCH_1})
      if(NOT used IN_LIST below)
        list(JOIN rooms ", " order)
        message(FATAL_ERROR "gui/model: ${target} links ${item}, which is not a room below ${room}.  "
                            "The rooms from the bottom up: ${order}; a room may link only rooms below it.")
      endif()
      list(APPEND uses ${used})
    endforeach()
    list(JOIN uses " " uses_text)
    string(STRIP "${room} ${uses_text}" line)
    string(APPEND table "${line}\n")
    file(GLOB files ${model_dir}/${room}/*.h ${model_dir}/${room}/*.cpp)
    list(APPEND room_files ${files})
    list(APPEND below ${room})
  endforeach()

  set(table_file ${CMAKE_CURRENT_BINARY_DIR}/model_rooms.txt)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${table}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/model_rooms.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMODEL_DIR=${model_dir} -DROOMS_FILE=${table_file} -DSTAMP=${stamp}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${room_files} ${table_file} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Checking that each room of gui/model includes only the rooms it links"
    VERBATIM)
  add_custom_target(ravo_model_rooms ALL DEPENDS ${stamp})
  # A room's library is built only after its includes were found in order.
  foreach(room IN LISTS rooms)
    add_dependencies(ravo_model_${room} ravo_model_rooms)
  endforeach()
endfunction()
