# Fails when a source of a layer includes a header of a layer above it. A call upward already fails to
# link, since each layer's library links only the ones below; an include of a header-only part (an inline
# function, a constant, a class layout) would not, so this reads every #include instead.
#
#   cmake -DLAYERS=engine,services,...,app -DSOURCE_DIR=<root> -P check_layer_includes.cmake
#
# LAYERS lists the layer folders lowest first, comma-separated (the build passes its own VORLANE_LAYERS).
# An include is checked when its path starts with one of those folders; other paths (system and library
# headers, "tests/...") are not layers and are ignored.

if(NOT DEFINED LAYERS OR NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_layer_includes: pass -DLAYERS=<lowest,...,highest> and -DSOURCE_DIR=<root>")
endif()
string(REPLACE "," ";" layers "${LAYERS}")

set(problems)
set(checked 0)
list(LENGTH layers layer_count)
math(EXPR last "${layer_count} - 1")
foreach(rank RANGE ${last})
  list(GET layers ${rank} layer)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.hpp"
       "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^/\">]+/")
    foreach(line ${includes})
      string(REGEX MATCH "include[ \t]*[\"<]([^/\">]+)/([^\">]*)" found "${line}")
      set(target "${CMAKE_MATCH_1}")
      list(FIND layers "${target}" target_rank)
      if(target_rank GREATER rank)
        file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
        list(APPEND problems "${where} (${layer}) includes ${target}/${CMAKE_MATCH_2}, a layer above it")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  # Listed one to a line as they are (a fatal message would be re-wrapped), then the failure.
  list(LENGTH problems n)
  message(NOTICE "layers link downward only (${LAYERS}); ${n} include(s) point upward:")
  foreach(problem ${problems})
    message(NOTICE "  ${problem}")
  endforeach()
  message(FATAL_ERROR "move the code down, or let the lower layer own an interface the upper one implements")
endif()
message(STATUS "layer includes: ${checked} files of ${LAYERS}, none includes a layer above it")
