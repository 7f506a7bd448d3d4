#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HitLines.h"
#include "TextFile.h"
#include "TextUtil.h"

using rivomat::HitLineFinder;

namespace {

using Lines = std::vector<std::string>;

// The rule itself, one line at a time: each line (ended by CR or LF) without
// its control bytes and DEL, UTF-8 when that is valid and Windows-1252
// otherwise, holds the word when its LowerCaseNordic does.
Lines LineByLine(const std::string& bytes, const std::string& search) {
  const std::string needle = astro::LowerCaseNordic(search);
  Lines hits;
  std::string line;
  const auto test = [&] {
    if (!needle.empty() && !line.empty()) {
      const std::string text = platform::DecodeText(line);
      if (astro::LowerCaseNordic(text).find(needle) != std::string::npos) hits.push_back(text);
    }
    line.clear();
  };
  for (unsigned char c : bytes) {
    if (c == '\r' || c == '\n') test();
    else if (c >= 32 && c != 127) line += static_cast<char>(c);
  }
  test();
  return hits;
}

// The finder fed the bytes in blocks of the given sizes (the last one repeated).
Lines Sieved(const std::string& bytes, const std::string& search, const std::vector<std::size_t>& blocks = {65536}) {
  HitLineFinder finder(search);
  Lines hits;
  const auto hit = [&](const std::string& l) { hits.push_back(l); };
  std::size_t at = 0;
  for (std::size_t k = 0; at < bytes.size(); ++k) {
    const std::size_t n = std::min(blocks[std::min(k, blocks.size() - 1)], bytes.size() - at);
    finder.Feed(bytes.data() + at, n, hit);
    at += n;
  }
  finder.Finish(hit);
  return hits;
}

bool MayHold(const std::string& bytes, const std::string& search) {
  return HitLineFinder(search).MayHold(bytes.data(), bytes.data() + bytes.size());
}

}  // namespace

// Files the whole-file test must let through: the word is in a line however
// its letters are written there. Each is checked against the line rule too.
TEST(RivomatHitLines, SieveNeverMissesALineTheRuleFinds) {
  const struct {
    const char* name;
    std::string bytes;
    const char* search;
    Lines listed;
  } cases[] = {
      {"another case", "a\r\nxx NeEdLe yy\r\nb", "needle", {"xx NeEdLe yy"}},
      {"typed in capitals", "xx needle\n", "NEEDLE", {"xx needle"}},
      {"tab inside the word", "ne\tedle\r\n", "needle", {"needle"}},
      {"tab after the word's least common letter", "needl\te\r\n", "needle", {"needle"}},
      {"control bytes and DEL inside", std::string("n\x01" "ee\x7F" "d\x1Fle\n"), "NEEDLE", {"needle"}},
      {"NUL inside", std::string("nee\0dle", 7), "needle", {"needle"}},
      {"last line without its end", "x\r\nthe needle", "needle", {"the needle"}},
      {"\xC3\xA4 as UTF-8, capital", "K\xC3\x84S\r\n", "\xC3\xA4", {"K\xC3\x84S"}},
      {"\xC3\xA4 as Windows-1252, capital", "K\xC4S\r\n", "\xC3\xA4", {"K\xC3\x84S"}},
      {"\xC3\x84 typed, small in Windows-1252", "k\xE4s\n", "\xC3\x84", {"k\xC3\xA4s"}},
      {"\xC3\xA5 \xC3\xB6 \xC3\xBC in both cases and both encodings",
       "\xC3\x85\xC3\xB6\xC3\x9C\n\xE5\xD6\xFC\n", "\xC3\xA5\xC3\x96\xC3\xBC",
       {"\xC3\x85\xC3\xB6\xC3\x9C", "\xC3\xA5\xC3\x96\xC3\xBC"}},
      {"letters of two lengths in one word", "HYV\xC4\xC4 P\xC4IV\xC4\xC4\r\nhyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4\r\n",
       "hyv\xC3\xA4\xC3\xA4 P\xC3\x84IV\xC3\x84\xC3\x84",
       {"HYV\xC3\x84\xC3\x84 P\xC3\x84IV\xC3\x84\xC3\x84", "hyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4"}},
      {"encodings mixed line by line", "p\xC3\xA4iv\xC3\xA4\r\np\xE4iv\xE4\r\nplain\r\n", "P\xC3\x84IV\xC3\x84",
       {"p\xC3\xA4iv\xC3\xA4", "p\xC3\xA4iv\xC3\xA4"}},
      {"a tab inside a UTF-8 letter", "k\xC3\t\xA4s\n", "K\xC3\x84S", {"k\xC3\xA4s"}},
      {"a byte-order mark before a Windows-1252 line", "\xEF\xBB\xBFk\xE4s\n", "k\xC3\xA4s", {"k\xC3\xA4s"}},
      {"UTF-8 bytes in a Windows-1252 line read as two letters", "\xC3\xA4 \xFF\n", "\xC3\x83\xC2\xA4",
       {"\xC3\x83\xC2\xA4 \xC3\xBF"}},
      {"the euro sign in both encodings", "\x80 5\n\xE2\x82\xAC 6\n", "\xE2\x82\xAC", {"\xE2\x82\xAC 5", "\xE2\x82\xAC 6"}},
      {"a byte Windows-1252 leaves undefined", "x\x81y\xE4\n", "x\xC2\x81y", {"x\xC2\x81y\xC3\xA4"}},
      {"\xC3\xA9 stays apart from \xC3\x89", "\xC3\x89\n\xC3\xA9\n\xC9\n\xE9\n", "\xC3\xA9", {"\xC3\xA9", "\xC3\xA9"}},
      {"\xC3\x89 typed finds \xC3\x89 only", "\xC3\x89\n\xC3\xA9\n\xC9\n", "\xC3\x89", {"\xC3\x89", "\xC3\x89"}},
      {"a word that is not whole UTF-8", "\xE4\xB8\x80\n\xE4\n", "\xE4", {"\xE4\xB8\x80"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineByLine(c.bytes, c.search), c.listed);
    EXPECT_EQ(Sieved(c.bytes, c.search), c.listed);
    EXPECT_EQ(Sieved(c.bytes, c.search, {1}), c.listed);
    EXPECT_TRUE(MayHold(c.bytes, c.search));
  }
}

// Files the whole-file test passes over: no line of them can hold the word.
TEST(RivomatHitLines, SievePassesOverFilesWithoutTheWord) {
  const struct {
    const char* name;
    std::string bytes;
    const char* search;
  } cases[] = {
      {"other words", "need less\r\nidle noodle\r\n", "needle"},
      {"a word across CR LF", "nee\r\ndle\r\n", "needle"},
      {"a word across LF", "nee\ndle", "needle"},
      {"a word across CR", "nee\rdle", "needle"},
      {"plain a for \xC3\xA4", "kas\nKAS\n", "k\xC3\xA4s"},
      {"\xC3\xA9 is no e", "caf\xE9\ncaf\xC3\xA9\n", "cafe"},
      {"a control byte in the word", "a\tb\n", "a\tb"},
      {"an empty word", "anything\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineByLine(c.bytes, c.search), Lines{});
    EXPECT_EQ(Sieved(c.bytes, c.search), Lines{});
    EXPECT_FALSE(MayHold(c.bytes, c.search));
  }
}

// Random files of the bytes that matter (letters in both encodings and both
// cases, halves of UTF-8 letters, control bytes, line ends) and random words,
// fed in random blocks: the finder lists what the line rule lists, and the
// whole-file test never refuses a file the rule finds a line in.
TEST(RivomatHitLines, RandomFilesAsTheLineRuleFindsThem) {
  const std::vector<std::string> pieces = {
      "a", "A", "n", "N", "e", "E", "d", "l", " ", "~", "ne", "NEE", "needle", "NeEdLe",
      "\xC3\xA4", "\xC3\x84", "\xE4", "\xC4", "\xC3", "\xA4", "\x84", "\xC3\xA5", "\xC3\x85", "\xE5", "\xC5",
      "\xC3\xB6", "\xC3\x96", "\xF6", "\xD6", "\xC3\xBC", "\xC3\x9C", "\xFC", "\xDC", "\xC3\xA9", "\xC3\x89", "\xE9",
      "\xC9", "\xE2\x82\xAC", "\x80", "\x81", "\xFF", "\xEF\xBB\xBF", "\t", "\x01", std::string(1, '\0'), "\x7F",
      "\r", "\n", "\r\n"};
  const std::vector<std::string> letters = {
      "a", "A", "n", "e", "E", "d", "l", " ", "~", "\xC3\xA4", "\xC3\x84", "\xC3\xA5", "\xC3\x96", "\xC3\xBC",
      "\xC3\x89", "\xC3\xA9", "\xC3\x83", "\xC2\xA4", "\xE2\x82\xAC", "\xC2\x81", "\xC3\xBF"};
  std::mt19937 rng(20240521);
  const auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  int withHits = 0, without = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    for (int n = static_cast<int>(rng() % 120); n > 0; --n) bytes += pick(pieces);
    std::string search;
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) search += pick(letters);
    // Now and then a word cut from the file itself, so that long words are found too.
    if (round % 4 == 0 && bytes.size() > 8) {
      const std::size_t at = rng() % (bytes.size() - 4);
      const std::string cut = bytes.substr(at, 2 + rng() % 6);
      if (platform::IsValidUtf8(cut)) search = cut;
    }
    std::vector<std::size_t> blocks;
    for (int n = 0; n < 4; ++n) blocks.push_back(1 + rng() % 40);
    const Lines expected = LineByLine(bytes, search);
    SCOPED_TRACE(::testing::PrintToString(bytes) + " / " + ::testing::PrintToString(search));
    ASSERT_EQ(Sieved(bytes, search, blocks), expected);
    ASSERT_EQ(Sieved(bytes, search), expected);
    if (!expected.empty()) {
      ASSERT_TRUE(MayHold(bytes, search));
    }
    (expected.empty() ? without : withHits) += 1;
  }
  // Both outcomes were tried often.
  EXPECT_GT(withHits, 2000);
  EXPECT_GT(without, 2000);
}
