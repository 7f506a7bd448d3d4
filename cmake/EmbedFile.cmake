# cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -P EmbedFile.cmake
# Writes a header holding the file's bytes as a string_view constant.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "#pragma once\n#include <string_view>\n// Generated from ${INPUT}.\n"
  "inline constexpr std::string_view ${NAME}{\"${escaped}\", sizeof(\"${escaped}\") - 1};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
