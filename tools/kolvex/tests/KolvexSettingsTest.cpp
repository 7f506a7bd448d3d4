/*
 * Checks that the converter's state survives a trip through kolvex.ini: reading it into a
 * StoredState, writing a SavedState, and what the two do with missing, malformed or refused
 * values. Tests write the ini text by hand or let WriteSavedState produce it, then compare the raw
 * file text or read it back through ReadStoredState. The fixture gives them one file path in a
 * directory emptied before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Clock.h"
#include "Currencies.h"
#include "KolvexSettings.h"
#include "Locale.h"
#include "TempHome.h"

using namespace kolvex;
namespace fs = std::filesystem;

namespace {

class KolvexSettingsTest : public ::testing::Test {
 protected:
  // Removing the directory first matters because WriteSavedState keeps a stored Form when it is
  // given none, so a file left by an earlier test could change a result.
  void SetUp() override {
    dir_ = fs::path(testsupport::TemporaryHome()) / "kolvexsettings";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  fs::path File() const { return dir_ / "kolvex.ini"; }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before an IniFile opens it.
  void Write(const std::string& text) { std::ofstream(File()) << text; }
  std::string Read() const {
    std::ifstream in(File());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

}  // namespace

TEST_F(KolvexSettingsTest, WithoutADateNothingElseIsRead) {
  Write("[MonvelForm]\nUrl=http://x/y\nEUR=1\nForm=5,6\n");
  const StoredState s = ReadStoredState(platform::IniFile(File()));
  EXPECT_FALSE(s.date.has_value());
  EXPECT_EQ(s.url, "");
  EXPECT_TRUE(s.rates.empty());
  EXPECT_FALSE(s.form.has_value());
}

TEST_F(KolvexSettingsTest, ReadsDateUrlRatesAndPosition) {
  // The section is in lower case here, so finding the date also shows that its name is matched
  // without regard to case.
  Write("[monvelform]\nDate=15.12.2026\nurl=-1\nEUR=1.0000\nIDR=http://bank/page\nJPY=181.2\n"
        "Form=120,340\n");
  const StoredState s = ReadStoredState(platform::IniFile(File()));
  ASSERT_TRUE(s.date.has_value());
  EXPECT_EQ(*s.date, "15.12.2026");
  EXPECT_EQ(s.url, DefaultRateUrl);
  // The map has an entry for every stored currency, though the file names only three; that is why
  // at("USD") below gives an empty text instead of throwing.
  EXPECT_EQ(s.rates.size(), 35u);
  EXPECT_EQ(s.rates.at("EUR"), "1.0000");
  EXPECT_EQ(s.rates.at("JPY"), "181.2");
  EXPECT_EQ(s.rates.at("IDR"), "");   // an address is no rate
  EXPECT_EQ(s.rates.at("USD"), "");   // a missing key gives an empty edit
  ASSERT_TRUE(s.form.has_value());
  EXPECT_EQ(*s.form, std::make_pair(120, 340));

  // Form needs two whole numbers around a comma: "1,2x" fails on its tail, "-1" for want of a
  // second number. Date=x still lets the rest be read, so the date's presence counts, not its
  // format.
  for (const char* form : {"", "12", "a,b", "1,2x", "-1"}) {
    Write(std::string("[MonvelForm]\nDate=x\nUrl=\nIDR=12345.5\nForm=") + form + "\n");
    const StoredState t = ReadStoredState(platform::IniFile(File()));
    EXPECT_FALSE(t.form.has_value()) << form;
    EXPECT_EQ(t.url, DefaultRateUrl);
    EXPECT_EQ(t.rates.at("IDR"), "12345.5");
  }
}

TEST_F(KolvexSettingsTest, WritesTheKeysInTheTableOrder) {
  platform::FixedLocale locale("d.M.yyyy");
  SavedState s;
  s.url = "https://bank.example/rates";
  s.date = "15.12.2026";
  // A distinct rate for each key: 1.5, 2.5, ...
  auto rateOf = [](size_t i) { return std::to_string(i + 1) + ".5"; };
  for (size_t i = 0; i < StoredRateOrder().size(); ++i) s.rates[std::string(StoredRateOrder()[i])] = rateOf(i);
  s.show = "17.12.2026";
  s.update = true;
  s.form = std::make_pair(35, 10);
  platform::IniFile ini(File());
  ASSERT_TRUE(WriteSavedState(ini, s));
  std::string expected = "[MonvelForm]\nUrl=https://bank.example/rates\nDate=15.12.2026\n";
  for (size_t i = 0; i < StoredRateOrder().size(); ++i)
    expected += std::string(StoredRateOrder()[i]) + "=" + rateOf(i) + "\n";
  expected += "Show=17.12.2026\nUpdate=1\nForm=35,10\n";
  EXPECT_EQ(Read(), expected);

  // A minimised window keeps the stored position; the rest is rewritten in place.
  s.form.reset();
  s.update = false;
  ASSERT_TRUE(WriteSavedState(ini, s));
  EXPECT_NE(Read().find("Update=0\nForm=35,10\n"), std::string::npos);
  EXPECT_EQ(ReadStoredState(ini).rates.at("KRW"), s.rates.at("KRW"));
}

// A rate the converter refuses never reaches the file: the last good rate
// stays there, and is what the next opening shows.
TEST_F(KolvexSettingsTest, ARefusedRateLeavesTheLastGoodOneInTheFile) {
  Write("[MonvelForm]\nDate=1.12.2026\nUSD=1.1650\nGBP=0.8710\nJPY=181.2000\nSEK=10.9200\n");
  platform::IniFile ini(File());
  const StoredState read = ReadStoredState(ini);
  SavedState s;
  s.date = "1.12.2026";
  s.lastGood = read.rates;
  // Starting from the rates read, only the five set below differ from lastGood.
  s.rates = read.rates;
  s.rates["USD"] = "99999999999999999999.5000";
  s.rates["GBP"] = "1,5";
  s.rates["JPY"] = "-3";
  s.rates["SEK"] = "11.05";  // a good one is stored
  s.rates["CAD"] = "abc";    // nothing good to keep
  ASSERT_TRUE(WriteSavedState(ini, s));
  const std::string text = Read();
  // The line breaks on both sides make each match a whole line, so "CAD=" passes only with nothing
  // after it.
  for (const char* line : {"\nUSD=1.1650\n", "\nGBP=0.8710\n", "\nJPY=181.2000\n", "\nSEK=11.05\n", "\nCAD=\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  const StoredState again = ReadStoredState(ini);
  EXPECT_EQ(again.rates.at("USD"), "1.1650");
  EXPECT_EQ(again.rates.at("SEK"), "11.05");
}
