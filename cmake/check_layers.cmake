# Fails when a file includes what its layer must not see. Run by the build before each layer
# library compiles:  cmake -DLAYER=<name> -DROOT=<source dir> -P this file.
#
#   model     engine/*.cpp|h (but the facade), engine/chemistry, engine/smiles, engine/molfile
#   geometry  engine/geometry
#   render    engine/render, and engine/themes beside it
#   tools     engine/tools
#   host      src/ (but src/main.cpp, the program's start, which opens the window)
#
# Each layer includes only the ones below it: the facade (engine.h, engine_*.cpp, operations,
# transactions) sits above the tools, the host above the facade and the window (shell/,
# styles/) above the host. Model and geometry are plain C++ besides: no Qt header at all, so
# that they link no Qt Gui, Svg or Widgets (drawing, fonts and images belong to engine/render).
set(facade_headers engine/engine.h engine/engine_operations.h engine/operations.h
    engine/operation_registry.h engine/edit_transaction.h engine/headless_host.h)
set(window_prefixes "shell/;styles/")
set(plain_cpp OFF)

if(LAYER STREQUAL "model")
    file(GLOB files RELATIVE ${ROOT} ${ROOT}/engine/*.cpp ${ROOT}/engine/*.h)
    list(FILTER files EXCLUDE REGEX "^engine/(engine|engine_.*|operations|operation_registry|edit_transaction|headless_host)\\.(h|cpp)$")
    file(GLOB_RECURSE more RELATIVE ${ROOT} ${ROOT}/engine/chemistry/* ${ROOT}/engine/smiles/*
         ${ROOT}/engine/molfile/*)
    list(APPEND files ${more})
    set(forbidden "engine/geometry/;engine/render/;engine/themes/;engine/tools/")
    list(APPEND forbidden ${facade_headers} ${window_prefixes})
    set(plain_cpp ON)
elseif(LAYER STREQUAL "geometry")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/geometry/*)
    set(forbidden "engine/render/;engine/themes/;engine/tools/")
    list(APPEND forbidden ${facade_headers} ${window_prefixes})
    set(plain_cpp ON)
elseif(LAYER STREQUAL "render")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/render/* ${ROOT}/engine/themes/*)
    set(forbidden "engine/tools/")
    list(APPEND forbidden ${facade_headers} ${window_prefixes})
elseif(LAYER STREQUAL "tools")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/tools/*)
    set(forbidden ${facade_headers} ${window_prefixes})
elseif(LAYER STREQUAL "host")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
    list(REMOVE_ITEM files src/main.cpp)
    set(forbidden ${window_prefixes})
else()
    message(FATAL_ERROR "check_layers: unknown layer '${LAYER}'")
endif()

set(upward "")
set(qt "")
foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
        if(line MATCHES "^[^<\"]*\"")
            foreach(prefix ${forbidden})
                string(FIND "${header}" "${prefix}" at)
                if(at EQUAL 0)
                    string(APPEND upward "\n  ${file} includes ${header}")
                endif()
            endforeach()
        elseif(plain_cpp AND header MATCHES "^Q[A-Za-z0-9_]*(/|$)")
            string(APPEND qt "\n  ${file} includes <${header}>")
        endif()
    endforeach()
endforeach()

set(problems "")
if(upward)
    if(LAYER STREQUAL "host")
        string(APPEND problems "The host (src/) includes the window's headers; the window sits "
               "above the host and reaches it, never the other way:${upward}\n")
    else()
        string(APPEND problems "The ${LAYER} layer includes from a layer above it:${upward}\n")
    endif()
endif()
if(qt)
    string(APPEND problems "The ${LAYER} layer includes Qt headers; model and geometry are plain "
           "C++ and link no Qt Gui, Svg or Widgets (drawing, fonts and images belong to "
           "engine/render):${qt}\n")
endif()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
