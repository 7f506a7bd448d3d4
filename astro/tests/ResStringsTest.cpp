/*
 * Checks the lookup of fixed texts by number: their exact characters, one text stored under two
 * numbers, and which numbers have a text at all. A number without an entry yields an empty string,
 * not an error.
 */
#include <gtest/gtest.h>

#include "ResStrings.h"

using astro::ResStr;

// Leading and trailing blanks belong to the texts, so the comparison is exact and trimming would
// fail it.
TEST(ResStrings, KeepsBlanksAndSpecialCharacters) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {65120, "Not bat -file "},
      {65152, " copied with name "},
      {65161, "Previous file \u00b4Kaprol3.~txt\u00b4 restored"},
      {65166, "Poista merkit ennen tallennusta toiminnolla \u00b4N\u00e4yt\u00e4 ilman\u00b4. "},
      {65173, "Today  "},
      {65174, "Tomorrow  "},
      {65150, "If you will use it, move it to the Kaprol foulder"},
      {65162, "SATURN"},
      {65184, "File copy error"},
      {65190, " File missing or cannot be opened "},
      {65210, "\\Tursoli\\Kaprol3\\"},
      {65223, " files copied *"},
      {65225, "Kaprol3.txt"},
      {65231, "New version not available"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResStr(c.id), c.text) << c.id;
}

TEST(ResStrings, SameTextUnderTwoIdentifiers) {
  EXPECT_EQ(ResStr(65143), "Address not valid");
  EXPECT_EQ(ResStr(65143), ResStr(65212));
}

TEST(ResStrings, AbsentIdentifiersAreEmptyAndTheRestPresent) {
  int present = 0;
  for (int id = 65100; id <= 65250; ++id) {
    // 65120 to 65231 are 112 numbers; the gaps take out 2 + 4, which leaves the 106 expected
    // below.
    bool absent = id < 65120 || id > 65231 || id == 65134 || id == 65135 ||
                  (id >= 65216 && id <= 65219);
    if (absent) {
      EXPECT_EQ(ResStr(id), "") << id;
    } else {
      EXPECT_NE(ResStr(id), "") << id;
      ++present;
    }
  }
  EXPECT_EQ(present, 106);
  EXPECT_EQ(astro::ResStrCount(), 106);
  EXPECT_EQ(ResStr(0), "");
  EXPECT_EQ(ResStr(-1), "");
}
