# Fails when a file of one engine layer includes a header of a layer above it. Run by the build
# before each layer library compiles:  cmake -DLAYER=<name> -DROOT=<source dir> -P this file.
#
#   model     engine/*.cpp|h (but the facade), engine/chemistry, engine/smiles, engine/molfile
#   geometry  engine/geometry
#   render    engine/render, and engine/themes beside it
#   tools     engine/tools
#   facade    the Engine and its operations (engine.h, engine_*.cpp, operations, transactions)
set(facade_headers engine/engine.h engine/engine_operations.h engine/operations.h
    engine/operation_registry.h engine/edit_transaction.h engine/headless_host.h)

if(LAYER STREQUAL "model")
    file(GLOB files RELATIVE ${ROOT} ${ROOT}/engine/*.cpp ${ROOT}/engine/*.h)
    list(FILTER files EXCLUDE REGEX "^engine/(engine|engine_.*|operations|operation_registry|edit_transaction|headless_host)\\.(h|cpp)$")
    file(GLOB_RECURSE more RELATIVE ${ROOT} ${ROOT}/engine/chemistry/* ${ROOT}/engine/smiles/*
         ${ROOT}/engine/molfile/*)
    list(APPEND files ${more})
    set(forbidden "engine/geometry/;engine/render/;engine/themes/;engine/tools/")
elseif(LAYER STREQUAL "geometry")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/geometry/*)
    set(forbidden "engine/render/;engine/themes/;engine/tools/")
elseif(LAYER STREQUAL "render")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/render/* ${ROOT}/engine/themes/*)
    set(forbidden "engine/tools/")
elseif(LAYER STREQUAL "tools")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/tools/*)
    set(forbidden "")
else()
    message(FATAL_ERROR "check_layers: unknown layer '${LAYER}'")
endif()
list(APPEND forbidden ${facade_headers})

set(failures "")
foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"engine/")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        foreach(prefix ${forbidden})
            string(FIND "${header}" "${prefix}" at)
            if(at EQUAL 0)
                string(APPEND failures "\n  ${file} includes ${header}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "The ${LAYER} layer includes from a layer above it:${failures}")
endif()
