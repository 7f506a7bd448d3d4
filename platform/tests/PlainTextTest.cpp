/*
 * Checks the helpers that treat text as bytes and fold only A-Z, so that text in UTF-8 or
 * Windows-1252 passes through unharmed.
 */
#include <gtest/gtest.h>

#include "PlainText.h"

using namespace platform;

TEST(PlainText, LowerAsciiChangesOnlyAsciiCapitals) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"README.TXT", "readme.txt"},
      {"Content-Length", "content-length"},
      {"\xC3\x84" "BC", "\xC3\x84" "bc"},  // Ä as UTF-8 stays
      {"A\xC4" "B", "a\xC4" "b"},          // Ä as Windows-1252 stays
      {"@[`{", "@[`{"},                   // the neighbours of A-Z and a-z
  };
  for (const auto& c : cases) EXPECT_EQ(LowerAscii(c.in), c.out) << c.in;
}

TEST(PlainText, SameTextIgnoringAsciiCase) {
  EXPECT_TRUE(SameTextIgnoringAsciiCase("MamForm", "MAMFORM"));
  EXPECT_TRUE(SameTextIgnoringAsciiCase("", ""));
  EXPECT_FALSE(SameTextIgnoringAsciiCase("Bird.wav", "Bird.wa"));
  EXPECT_FALSE(SameTextIgnoringAsciiCase("\xC4", "\xE4"));  // Windows-1252 capitals are not folded
  // "[" and "{" differ by 0x20, just as "A" and "a" do, so folding by that bit alone would take
  // them for equal.
  EXPECT_FALSE(SameTextIgnoringAsciiCase("[", "{"));
}

TEST(PlainText, MarkTabsAndBreaks) {
  std::vector<std::string> lines = {"a\tb\t", "", "\t", "plain"};
  MarkTabsAndBreaks(lines);
  // The tab itself stays behind its "->" mark; only a wholly empty line becomes "<cr>".
  EXPECT_EQ(lines, (std::vector<std::string>{"a->\tb->\t", "<cr>", "->\t", "plain"}));
}
