#include <gtest/gtest.h>

#include "TempHome.h"
#include "TextFile.h"

using namespace platform;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST(TextFile, DecodesUtf8AndWindows1252) {
  EXPECT_EQ(DecodeText("\xC3\xA4\xC2\xA4"), "\xC3\xA4\xC2\xA4");         // "ä¤" in UTF-8 stays
  EXPECT_EQ(DecodeText("\x80\xE4\xA4"), "\xE2\x82\xAC\xC3\xA4\xC2\xA4");  // "€ä¤" in 1252
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFx"), "x");                           // BOM dropped
  EXPECT_EQ(Utf8ToCp1252("\xC3\x85\xE2\x82\xAC\xE4\xB8\xAD"), "\xC5\x80?");
}

TEST(TextFile, SplitsEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(TextFile, RoundTripOfOldFileWritesUtf8) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "a.txt", "1.1.2025\t\xA4\xC5land\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(dir / "a.txt", lines));
  ASSERT_TRUE(WriteTextLines(dir / "a.txt", lines));
  EXPECT_EQ(ReadBytes(dir / "a.txt"), "1.1.2025\t\xC2\xA4\xC3\x85land\n");
  ASSERT_TRUE(ReadTextLines(dir / "a.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"1.1.2025\t\xC2\xA4\xC3\x85land"}));
}

TEST(TextFile, MissingFileAndFailedWrite) {
  auto dir = MakeTempDir();
  std::vector<std::string> lines{"x"};
  EXPECT_FALSE(ReadTextLines(dir / "none.txt", lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(WriteTextLines(dir / "none" / "x.txt", {"a"}));
}

TEST(TextFile, CopyNeverClobbersWithoutOverwrite) {
  auto dir = MakeTempDir();
  WriteBytes(dir / "src", "new");
  WriteBytes(dir / "dst", "old");
  EXPECT_FALSE(CopyFileSafe(dir / "src", dir / "dst", false));
  EXPECT_EQ(ReadBytes(dir / "dst"), "old");
  EXPECT_TRUE(CopyFileSafe(dir / "src", dir / "dst", true));
  EXPECT_EQ(ReadBytes(dir / "dst"), "new");
  EXPECT_TRUE(CopyFileSafe(dir / "src", dir / "fresh", false));
  EXPECT_EQ(ReadBytes(dir / "fresh"), "new");
  EXPECT_FALSE(CopyFileSafe(dir / "missing", dir / "x", true));
  // No temporary files are left behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++count;
  EXPECT_EQ(count, 3);
}
