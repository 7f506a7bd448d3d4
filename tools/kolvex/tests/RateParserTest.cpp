/*
 * Pins what the rate parser gives back at four levels: a line with its blanks compacted, a single
 * rate line, a whole HTTP response, and the status text made from the result. No server is
 * started: the responses are byte strings, put together here or by the kolvextest helpers. Many
 * expectations depend on exact lines of FixturePage, so a change there must be followed here.
 */
#include <gtest/gtest.h>

#include "RateParser.h"
#include "TestServers.h"

using namespace kolvex;

// Tabs are not turned into blanks. In the second case the first tab and the blank behind it stay
// while the last tab goes, so a plain trim of both ends would not give these values.
TEST(RateParserTest, CompactSpacesLeavesOneBlankBetweenFields) {
  EXPECT_EQ(CompactSpaces("  JPY   156,7  "), "JPY 156,7");
  EXPECT_EQ(CompactSpaces("a\t \t"), "a\t ");
  EXPECT_EQ(CompactSpaces("a b\t\t  "), "a b");
  EXPECT_EQ(CompactSpaces("    "), "");
  EXPECT_EQ(CompactSpaces(""), "");
}

// An empty code means that the line is not taken at all; a code without a rate means that only its
// rate was refused. The page's MTL is read as MLT, and MLT itself is not taken. A fifth decimal is
// rounded: 1,23455 gives 1.2346, but 1,00005 gives 1.0000, where plain half-up rounding would give
// 1.0001.
TEST(RateParserTest, RateLinesTakeOnlyPlainDecimalCommaRates) {
  const struct {
    const char* line;
    const char* code;  // "" not taken
    const char* rate;  // nullptr refused
  } cases[] = {
      {"EUR 1,0000", "EUR", "1.0000"},
      {"JPY   156,7", "JPY", "156.7000"},
      {"SEK 9,1234 9,2000", "SEK", "9.1234"},
      {"MTL 0,4293", "MLT", "0.4293"},
      {"MLT 0,4293", "", nullptr},
      {"XYZ 1,0", "", nullptr},
      {"USD 12", "USD", "12.0000"},
      {"USD 1,23455", "USD", "1.2346"},
      {"USD 1,00005", "USD", "1.0000"},
      {"USD 1.2345", "USD", nullptr},
      {"USD 1 450,23", "USD", nullptr},
      {"USD 1,2,3", "USD", nullptr},
      {"USD 0,00004", "USD", nullptr},
      {"USD 0,0000", "USD", nullptr},
      {"USD -1,5", "USD", nullptr},
      {"USD +1,5", "USD", nullptr},
      {"USD 1e3", "USD", nullptr},
      {"USD ,5", "USD", nullptr},
      {"USD 5,", "USD", nullptr},
      {"USD", "USD", nullptr},
      {"USD\t1,5", "", nullptr},
      {"Valuta Medelkurs", "", nullptr},
      // Read, but refused by the converter's rate rule.
      {"USD 99999999999999999999,5", "USD", nullptr},
      {"USD 100000000,0001", "USD", nullptr},
      {"USD 100000000,0000", "USD", "100000000.0000"},
  };
  for (const auto& c : cases) {
    const RateLine r = ParseRateLine(c.line);
    EXPECT_EQ(r.code, c.code) << c.line;
    if (c.rate) {
      // The assertion ends the whole test at an empty rate, so the line below never dereferences
      // one; the EXPECT checks let the next cases run.
      ASSERT_TRUE(r.rate.has_value()) << c.line;
      EXPECT_EQ(*r.rate, c.rate) << c.line;
    } else {
      EXPECT_FALSE(r.rate.has_value()) << c.line;
    }
  }
}

TEST(RateParserTest, FixturePageGivesTheSecondDateAndTheTakenRates) {
  const RatePage page = ParseRatePage(kolvextest::HttpResponse(kolvextest::FixturePage()).toStdString());
  ASSERT_TRUE(page.updated) << page.reason;
  EXPECT_EQ(page.date, "15.12.2026");
  // JPY 181,23455 is rounded to four decimals, SEK has the first of its two numbers, and MLT comes
  // from the MTL line, not from the line MLT 0,5000. Comparing whole maps also shows that no other
  // code, such as XYZ, slipped in.
  const std::map<std::string, std::string> expected{
      {"EUR", "1.0000"}, {"USD", "1.1651"}, {"JPY", "181.2346"}, {"SEK", "10.9234"}, {"MLT", "0.4293"}};
  EXPECT_EQ(page.rates, expected);
  // Refused (GBP, NOK, DKK, CHF), after the end line (CAD) and absent codes keep their rates.
  for (const char* kept : {"GBP", "NOK", "DKK", "CHF", "CAD", "ISK", "CYP", "IDR"})
    EXPECT_NE(std::find(page.kept.begin(), page.kept.end(), kept), page.kept.end()) << kept;
  // Of 35 codes 5 were taken, so 30 are kept; a code missing from both lists would break the sum.
  EXPECT_EQ(page.kept.size(), 35u - 5u);
  EXPECT_EQ(RateStatusText(page).rfind("Rates updated; old rates kept: GBP, NOK, DKK, CHF", 0), 0u);
}

// A rate that the converter would refuse is never taken from the page: the
// old rate stays, and the status names the refused rate and the rate kept.
TEST(RateParserTest, ARefusedPageRateKeepsTheOldOne) {
  const RateLine line = ParseRateLine("USD 99999999999999999999,5");
  // The refused text is the normalized rate, not the page's bytes: the comma becomes a point and
  // ,5 is padded to .5000.
  EXPECT_EQ(line.refusedText, "99999999999999999999.5000");
  EXPECT_EQ(line.refusal, "Too Big Number");
  EXPECT_EQ(ParseRateLine("USD 1.5").refusal, "");  // unreadable lines stay silent

  QByteArray body = kolvextest::FixturePage();
  // Both replacements change body itself. The texts sought must match the fixture byte for byte,
  // the three blanks after USD included, or nothing is replaced.
  body.replace("USD   1,1651", "USD 99999999999999999999,5").replace("JPY 181,23455", "JPY 1000000000,0");
  const RatePage page = ParseRatePage(kolvextest::HttpResponse(body).toStdString());
  ASSERT_TRUE(page.updated) << page.reason;
  EXPECT_EQ(page.rates.count("USD"), 0u);
  EXPECT_EQ(page.rates.count("JPY"), 0u);
  EXPECT_EQ(page.rates.at("EUR"), "1.0000");
  for (const char* kept : {"USD", "JPY"})
    EXPECT_NE(std::find(page.kept.begin(), page.kept.end(), kept), page.kept.end()) << kept;
  // Only the two rates over the limit are here; GBP, NOK, DKK and CHF are kept without being
  // counted as refused.
  ASSERT_EQ(page.refused.size(), 2u);
  RowTexts kept;
  kept[static_cast<size_t>(CurrencyIndex("USD"))] = "1.1650";
  // The first refused rate is named in full with the old rate from its row, and JPY is only
  // counted as one more.
  EXPECT_EQ(RateStatusText(page, kept).rfind("USD rate 99999999999999999999.5000 refused: Too Big Number; "
                                             "1.1650 kept (1 more refused); Rates updated; old rates kept: USD, JPY, GBP",
                                             0),
            0u)
      << RateStatusText(page, kept);

  // A table whose every rate is refused brings none.
  const RatePage none = ParseRatePage("HTTP/1.0 200 OK\r\n\r\nEUR 1e9\nUSD 99999999999999999999,5\n</table>\n");
  EXPECT_FALSE(none.updated);
  // EUR 1e9 is unreadable, so it adds no "more refused" count. The refusal is told even though the
  // page brought no rate.
  EXPECT_EQ(RateStatusText(none, kept),
            "USD rate 99999999999999999999.5000 refused: Too Big Number; 1.1650 kept; Rates not updated: no rate in the table");
}

TEST(RateParserTest, TableRulesAndDateLines) {
  // No Content-Length is given here, so these pages are accepted on their table's end line alone.
  auto parse = [](const std::string& body) { return ParseRatePage("HTTP/1.0 200 OK\r\n\r\n" + body); };
  // A table opened by "EUR" at the start of a line; UTF-8 date line; all 35 codes.
  std::string all = "<p>Päivitetty/Uppdaterad 1.2.2027\nEUR 1,0\n";
  // These 34 codes and EUR make 35. The page's spelling MTL is needed, since a line with MLT would
  // not be taken.
  for (const char* c : {"USD", "JPY", "GBP", "SEK", "NOK", "DKK", "CHF", "ISK", "EEK", "LVL", "LTL",
                        "CAD", "HKD", "AUD", "NZD", "MTL", "ZAR", "CYP", "PLN", "SGD", "SKK", "THB",
                        "CZK", "HUF", "RUB", "SAR", "MAD", "KWD", "AED", "MYR", "INR", "KRW", "TND", "IDR"})
    all += std::string(c) + " 2,5\n";
  all += "</table>\n";
  RatePage page = parse(all);
  EXPECT_TRUE(page.updated);
  EXPECT_EQ(page.date, "1.2.2027");
  EXPECT_EQ(page.rates.size(), 35u);
  // With nothing kept, the status has no list of old rates.
  EXPECT_EQ(RateStatusText(page), "Rates updated");

  // No date line: the date is empty.
  page = parse("Valuta Medelkurs\nEUR 1,0\n<end>\n");
  EXPECT_TRUE(page.updated);
  EXPECT_EQ(page.date, "");
  EXPECT_EQ(page.rates.at("EUR"), "1.0000");

  // Lines after the end line are not read.
  page = parse("EUR 1,0\n<p>\nUSD 1,1\n");
  // Here <p> ends the table, as <end> did above.
  EXPECT_EQ(page.rates.count("USD"), 0u);
}

// The first five cases carry a full fixture page, so a good table must not outweigh a bad status
// line or an encoding header. The status 2000 must not pass for 200.
TEST(RateParserTest, WhenNoRateComesTheReasonIsGiven) {
  const struct {
    // A std::string because two responses hold a zero byte. Their lengths, 15 and 29, are counted
    // by hand and must change with the literals.
    std::string response;
    const char* status;
  } cases[] = {
      {kolvextest::HttpResponse(kolvextest::FixturePage(), true, "HTTP/1.1 404 Not Found").toStdString(),
       "Rates not updated: the server answered HTTP/1.1 404 Not Found"},
      {kolvextest::HttpResponse(kolvextest::FixturePage(), true, "HTTP/1.1 2000 OK").toStdString(),
       "Rates not updated: the server answered HTTP/1.1 2000 OK"},
      {kolvextest::HttpResponse(kolvextest::FixturePage(), true, "HTTP/2 200").toStdString(),
       "Rates not updated: the server answered HTTP/2 200"},
      {kolvextest::HttpResponse(kolvextest::FixturePage(), true, "HTTP/1.1 200 OK",
                                "Content-Encoding: gzip\r\n").toStdString(),
       "Rates not updated: the page is encoded (content-encoding)"},
      {kolvextest::HttpResponse(kolvextest::FixturePage(), false, "HTTP/1.1 200 OK",
                                "Transfer-Encoding: chunked\r\n").toStdString(),
       "Rates not updated: the page is encoded (transfer-encoding)"},
      {kolvextest::HttpResponse(kolvextest::CutFixturePage(), false).toStdString(),
       "Rates not updated: the rate table is cut short"},
      {kolvextest::HttpResponse("<html><p>No rates today</p></html>").toStdString(),
       "Rates not updated: no rate table on the page"},
      {kolvextest::HttpResponse("EUR x\nUSD 1.5\n</table>").toStdString(),
       "Rates not updated: no rate in the table"},
      // Bytes that are no status line are not shown; a status line only up to its first unreadable byte.
      {std::string("\x8f\x03\xe1\x9a\x00" "A\xf0~\x90sx\r\n\r\n", 15) + std::string(2000, '\xa7'),
       "Rates not updated: the server's answer is not HTTP"},
      {std::string("HTTP/1.1 500 Oops \x01\xfe\x00junk\r\n\r\n", 29) + std::string(2000, 'x'),
       "Rates not updated: the server answered HTTP/1.1 500 Oops"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5", "Rates not updated: no page in the answer"},
      {"", "Rates not updated: no answer"},
  };
  for (const auto& c : cases) {
    const RatePage page = ParseRatePage(c.response);
    EXPECT_FALSE(page.updated) << c.status;
    EXPECT_TRUE(page.rates.empty()) << c.status;
    EXPECT_EQ(RateStatusText(page), c.status);
  }
}
