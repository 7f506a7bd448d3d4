/*
 * Checks file names against Windows-style masks in one table of names, masks and expected answers.
 */
#include <gtest/gtest.h>

#include "Mask.h"

using platform::MatchesMask;

TEST(MatchesMask, WindowsMaskSemantics) {
  struct Case {
    const char* name;
    const char* masks;
    bool taken;
  };
  const Case cases[] = {
      {"a.txt", "*.txt", true},
      {"A.TXT", "*.txt", true},
      {"a.txt.bak", "*.txt", false},
      {"c.tar.txt", "*.txt", true},
      {"a.html", "*.htm", false},  // no short names
      {"a.htm", "*.htm", true},
      {"README", "*.*", true},
      {".hidden", "*.*", true},
      {"README", "*.txt", false},
      {"README", "READ*.*", true},  // ".*" also takes no extension
      {"x.ini", "*.mdb;*.ini", true},
      {"x.mdb", "*.mdb; *.ini", true},
      {"x.in", "*.ini", false},
      {"ab.c", "a?.c", true},
      {"a.c", "a?.c", false},
      {"\xC3\xA4x.txt", "\xC3\x84?.TXT", true},  // case without regard to "ä"/"Ä"
      {"n\xE4me.txt", "*.txt", true},            // a name that is not UTF-8
      {"a.txt", "", false},
      {"a.txt", ";", false},
      {"a.txt", "../*.txt", false},
      {"a.txt", "*/*", false},
      {"a.txt", "*", true},
  };
  // Masks are parted by semicolons, a blank after one is ignored, and one match is enough. An
  // empty mask takes nothing, nor does one holding a slash. "?" stands for exactly one character,
  // so "a?.c" refuses "a.c".
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.masks), c.taken) << c.name << " / " << c.masks;
}
