# Turns every file named in ASSETS into a byte array of one generated C++
# source, so the program carries its pictures and texts and opens no file.
# Called as: cmake -DOUT=file.cpp -DASSETS="a;b" -P embed_assets.cmake
set(body "// Generated at build time from assets/: do not edit.\n#include \"assets/assets.hpp\"\n#include <cstring>\n\nnamespace {\n")
set(table "")
set(i 0)
foreach(path IN LISTS ASSETS)
  get_filename_component(name "${path}" NAME)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  # A trailing zero byte lets text assets be read as C strings too; size excludes it.
  string(APPEND body "const unsigned char a${i}[] = {\n${bytes}0x00};\n")
  string(APPEND table "    {\"${name}\", a${i}, ${size}},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND body "struct Entry { const char* name; const unsigned char* data; std::size_t size; };\nconst Entry entries[] = {\n${table}    {nullptr, nullptr, 0}};\n}  // namespace\n\n")
string(APPEND body "Asset asset_get(const char* name) {\n  for (const Entry* e = entries; e->name; ++e)\n    if (std::strcmp(e->name, name) == 0) return {e->data, e->size};\n  return {nullptr, 0};\n}\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
