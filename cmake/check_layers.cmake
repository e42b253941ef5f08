# Fails when a file includes what its layer must not see. Run by the build before each layer
# library compiles:  cmake -DLAYER=<name> -DROOT=<source dir> -P this file.
#
#   model     engine/model, engine/chemistry, engine/smiles, engine/molfile, and above them
#             engine/summary (the chemistry summary, which writes SMILES)
#   geometry  engine/geometry
#   render    engine/render, and engine/themes beside it
#   tools     engine/tools
#   facade    engine/facade (the Engine, its operations, edit transactions, the state record)
#   host      host/ (services of the desktop program; app/ starts it and opens the window)
#
# Each layer includes only the ones below it; the window (shell/, styles/) sits above the host.
# Model and geometry are plain C++ besides: no Qt header at all, so that they link no Qt Gui,
# Svg or Widgets (drawing, fonts and images belong to engine/render).
cmake_policy(SET CMP0057 NEW) # IN_LIST
set(window_prefixes "shell/;styles/;app/")
set(plain_cpp OFF)
set(summary_files "")

if(LAYER STREQUAL "model")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/model/* ${ROOT}/engine/chemistry/*
         ${ROOT}/engine/smiles/* ${ROOT}/engine/molfile/*)
    file(GLOB_RECURSE summary_files RELATIVE ${ROOT} ${ROOT}/engine/summary/*)
    set(forbidden "engine/geometry/;engine/render/;engine/themes/;engine/tools/;engine/facade/;host/")
    list(APPEND forbidden ${window_prefixes})
    set(plain_cpp ON)
elseif(LAYER STREQUAL "geometry")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/geometry/*)
    set(forbidden "engine/render/;engine/themes/;engine/tools/;engine/facade/;host/")
    list(APPEND forbidden ${window_prefixes})
    set(plain_cpp ON)
elseif(LAYER STREQUAL "render")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/render/* ${ROOT}/engine/themes/*)
    set(forbidden "engine/tools/;engine/facade/;host/")
    list(APPEND forbidden ${window_prefixes})
elseif(LAYER STREQUAL "tools")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/tools/*)
    set(forbidden "engine/facade/;host/")
    list(APPEND forbidden ${window_prefixes})
elseif(LAYER STREQUAL "facade")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/facade/*)
    set(forbidden "host/")
    list(APPEND forbidden ${window_prefixes})
elseif(LAYER STREQUAL "host")
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/host/*.cpp ${ROOT}/host/*.h)
    set(forbidden ${window_prefixes})
else()
    message(FATAL_ERROR "check_layers: unknown layer '${LAYER}'")
endif()

set(upward "")
set(qt "")
foreach(file ${files} ${summary_files})
    # The model's rooms sit below the chemistry summary; the summary sees all of them.
    set(above ${forbidden})
    if(summary_files AND NOT file IN_LIST summary_files)
        list(APPEND above "engine/summary/")
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
        if(line MATCHES "^[^<\"]*\"")
            foreach(prefix ${above})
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
        string(APPEND problems "The host (host/) includes the window's headers; the window sits "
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
