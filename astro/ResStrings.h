#pragma once
#include <string>

namespace astro {

// The main program's shared texts, fetched by their fixed identifiers
// (65120..65231). An identifier outside the table gives an empty text.
std::string ResStr(int id);
// Number of entries in the table.
int ResStrCount();

}  // namespace astro
