# Data files compiled into the program. Included by the top CMakeLists; also
# run as a script (cmake -P) at build time to turn one file into a C++ byte
# array:  cmake -DEMBED_IN=file -DEMBED_OUT=file.cpp -DEMBED_NAME=symbol -P embed.cmake
# The array is `const uint8_t NAME[]` with its length in `const int32_t NAME_size`.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${EMBED_IN}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE "${EMBED_OUT}"
    "// Generated from ${EMBED_IN} by cmake/embed.cmake; do not edit.\n"
    "#include <cstdint>\n\n"
    "extern const uint8_t ${EMBED_NAME}[] = {\n  ${bytes}\n};\n"
    "extern const int32_t ${EMBED_NAME}_size = ${size};\n")
  return()
endif()

# kesh_embed(TARGET FILE SYMBOL): compiles FILE into TARGET as SYMBOL.
# (This script's path kept here: inside the function the list dir is the caller's.)
set(KESH_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
function(kesh_embed target input symbol)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DEMBED_IN=${input} -DEMBED_OUT=${out} -DEMBED_NAME=${symbol}
            -P ${KESH_EMBED_SCRIPT}
    DEPENDS "${input}" "${KESH_EMBED_SCRIPT}"
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# The built-in font sheet (graphics/font/make_font_sheet.py regenerates it).
kesh_embed(kesh_graphics "${CMAKE_CURRENT_SOURCE_DIR}/graphics/font/font_sheet.png" font_sheet_png)
