/*
 * Turns a saved HTTP answer into exchange rates and a status text. ReadHead checks the status line
 * and headers and finds where the body starts; ParseRatePage then walks the body line by line and
 * hands table lines to ParseRateLine. Rates count only once their table has been closed, so a page
 * that breaks off midway gives none from its unfinished table. ShortAnswerReason uses the same
 * head check to explain answers too short to be the page, and RateStatusText words the result for
 * the user.
 */
#include "RateParser.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ExactNumber.h"
#include "PlainText.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace kolvex {
namespace {

// Codes read from the page, as the page writes them.
constexpr std::array<const char*, 35> kPageCodes{
    "EUR", "USD", "JPY", "GBP", "SEK", "NOK", "DKK", "CHF", "ISK", "EEK", "LVL", "LTL",
    "CAD", "HKD", "AUD", "NZD", "MTL", "ZAR", "CYP", "PLN", "SGD", "SKK", "THB", "CZK",
    "HUF", "RUB", "SAR", "MAD", "KWD", "AED", "MYR", "INR", "KRW", "TND", "IDR"};

constexpr int kRateDecimals = 4;
// The marker is spelled in UTF-8 bytes, which is why each line goes through DecodeText before it
// is searched.
constexpr const char* kDateMarker = "<p>P\xC3\xA4ivitetty/";

std::string ConverterCode(const std::string& pageCode) {
  // The page writes MTL where the converter's own table has MLT. Rates, kept codes and refusals
  // use the converter's spelling.
  if (pageCode == "MTL") return "MLT";
  for (const char* c : kPageCodes)
    if (pageCode == c) return pageCode;
  return "";
}

std::string TrimControls(const std::string& s) {
  size_t b = 0, e = s.size();
  // The cast matters: with a signed char, bytes from 0x80 up would be negative and the letters
  // they belong to would be trimmed.
  auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (b < e && blankOrControl(s[b])) ++b;
  while (e > b && blankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool AllDigits(const std::string& s) {
  // The empty test is needed because all_of is true for no characters.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, or digits, one comma and digits; anything else is not a rate we
// can read without guessing.
std::optional<std::string> RateText(const std::string& field) {
  // "7,4355" becomes "7.4355". ",5" and "7," fail for an empty side, and "1,2,3" fails because its
  // fraction would be "2,3".
  const size_t comma = field.find(',');
  std::string whole = field.substr(0, comma);
  std::string fraction = comma == std::string::npos ? "" : field.substr(comma + 1);
  if (!AllDigits(whole)) return std::nullopt;
  if (comma != std::string::npos && !AllDigits(fraction)) return std::nullopt;
  const auto value = platform::ReadExactNumber(whole + "." + fraction);
  if (!value) return std::nullopt;
  std::string text = value->ToFixed(kRateDecimals);
  // Tested after the rounding, so 0,00001 is refused as well as a plain zero.
  if (text == "0.0000") return std::nullopt;
  return text;
}

// The response's status and headers; false with a reason when the page
// cannot be read as plain text.
bool CheckHead(const std::vector<std::string>& head, std::string& reason) {
  if (head.empty()) {
    reason = "no answer";
    return false;
  }
  const std::string status = TrimControls(head[0]);
  // "HTTP/1.1 200" is exactly 12 characters: the minor version is at 7, a space at 8 and the code
  // at 9 to 11. A 13th character must be a space, so a code of 2000 does not pass as 200.
  const bool http1 = status.size() >= 12 && status.compare(0, 7, "HTTP/1.") == 0 &&
                     std::isdigit(static_cast<unsigned char>(status[7])) && status[8] == ' ';
  if (!http1 || status.compare(9, 3, "200") != 0 || (status.size() > 12 && status[12] != ' ')) {
    // Bytes that are no status line are not shown: they tell the user nothing.
    if (status.compare(0, 5, "HTTP/") != 0) {
      reason = "the server's answer is not HTTP";
      return false;
    }
    // Shows at most 60 characters and stops at the first one that is not printable ASCII, so the
    // server's text cannot upset the status line.
    size_t shown = 0;
    while (shown < status.size() && shown < 60 && static_cast<unsigned char>(status[shown]) >= ' ' &&
           static_cast<unsigned char>(status[shown]) < 0x7F)
      ++shown;
    reason = "the server answered " + TrimControls(status.substr(0, shown));
    return false;
  }
  for (size_t i = 1; i < head.size(); ++i) {
    const size_t colon = head[i].find(':');
    if (colon == std::string::npos) continue;
    const std::string name = platform::LowerAscii(TrimControls(head[i].substr(0, colon)));
    const std::string value = platform::LowerAscii(TrimControls(head[i].substr(colon + 1)));
    // The lines are read as plain text, so a chunked or compressed body is turned down here
    // instead of being misread.
    if ((name == "transfer-encoding" || name == "content-encoding") && value != "identity") {
      reason = "the page is encoded (" + name + ")";
      return false;
    }
  }
  return true;
}

// The status line and headers up to the empty line; `body` is set to the
// first line after it. False with a reason when no page can follow.
bool ReadHead(const std::vector<std::string>& lines, size_t& body, std::string& reason) {
  std::vector<std::string> head;
  bool headEnded = false;
  for (body = 0; body < lines.size(); ++body) {
    if (TrimControls(lines[body]).empty()) {
      headEnded = true;
      ++body;
      break;
    }
    head.push_back(lines[body]);
  }
  // The head is judged before its missing end, so an error status is reported even when no blank
  // line follows.
  if (!CheckHead(head, reason)) return false;
  if (!headEnded) {
    reason = "no page in the answer";
    return false;
  }
  return true;
}

}  // namespace

std::string CompactSpaces(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // Runs of spaces shrink to one so that the field numbers hold: "  USD   1,0772 " becomes "USD
    // 1,0772". Tabs inside the line stay.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.back() == '\t') out.pop_back();
  size_t b = 0;
  while (b < out.size() && out[b] == ' ') ++b;
  return out.substr(b);
}

// An empty code means the line is not about a known currency. A code with neither rate nor refusal
// means its number could not be read, and a refusal comes with the text that was turned down.
RateLine ParseRateLine(const std::string& line) {
  RateLine r;
  const std::string s = CompactSpaces(line);
  r.code = ConverterCode(astro::GetFields(s, " ", 1, 1));
  if (r.code.empty()) return r;
  const std::string field = astro::GetFields(s, " ", 2, 1);
  // "1 450,23": a whole number followed by more digits may be a grouped
  // number; refuse rather than read 1.
  const std::string next = astro::GetFields(s, " ", 3, 1);
  if (field.find(',') == std::string::npos && !next.empty() &&
      std::isdigit(static_cast<unsigned char>(next[0])))
    return r;
  const auto text = RateText(field);
  if (!text) return r;
  // The page's rates pass the same rule as typed ones, so none is shown or
  // stored that the converter would refuse.
  if (std::string reason = RateRefusalReason(*text); !reason.empty()) {
    r.refusedText = *text;
    r.refusal = std::move(reason);
    return r;
  }
  r.rate = text;
  return r;
}

RatePage ParseRatePage(const std::string& response) {
  RatePage page;
  const std::vector<std::string> lines = platform::SplitLines(response);
  size_t i = 0;
  if (!ReadHead(lines, i, page.reason)) return page;

  bool open = false, seenTable = false;
  std::map<std::string, std::string> table;  // rates of the table being read
  std::map<std::string, RateLine> tableRefused;
  std::map<std::string, RateLine> refused;
  std::string date;
  for (; i < lines.size(); ++i) {
    const std::string line = TrimControls(platform::DecodeText(lines[i]));
    if (line.find(kDateMarker) != std::string::npos) date = astro::GetFields(line, " ", 2, 1);
    if (line.find("Valuta") != std::string::npos && line.find("Medelkurs") != std::string::npos)
      open = true;
    // A line starting with a tag ends the table and moves its rates to the page. A later table
    // overrides an earlier one code by code, and a code is never left both accepted and refused.
    if (open && !line.empty() && line[0] == '<') {
      open = false;
      // Only a table closed by its end line is whole.
      for (auto& [code, rate] : table) {
        page.rates[code] = rate;
        refused.erase(code);
      }
      for (auto& [code, refusedLine] : tableRefused) {
        refused[code] = refusedLine;
        page.rates.erase(code);
      }
      table.clear();
      tableRefused.clear();
    }
    // An EUR line opens a table by itself, which also covers a heading line that starts with a tag
    // and so closed the table at once.
    if (!open && line.compare(0, 3, "EUR") == 0) open = true;
    if (open && !line.empty()) {
      seenTable = true;
      RateLine r = ParseRateLine(line);
      if (r.code.empty()) continue;
      if (r.rate) {
        // Within a table the last usable line for a code wins, whether it brings a rate or a
        // refusal. An unreadable line leaves the earlier result alone.
        table[r.code] = *r.rate;
        tableRefused.erase(r.code);
      } else if (!r.refusal.empty()) {
        tableRefused[r.code] = r;
        table.erase(r.code);
      }
    }
  }
  // Walks the page's code order instead of the map's alphabetical one. The codes ConverterCode
  // returns for this list are all in Currencies(), so the index is never -1.
  for (const char* c : kPageCodes)
    if (auto it = refused.find(ConverterCode(c)); it != refused.end())
      page.refused.push_back({Refusal::Of::Rate, static_cast<size_t>(CurrencyIndex(it->first)),
                              it->second.refusedText, it->second.refusal});
  // Rates from a closed table are enough for success even if a later table breaks off. Otherwise
  // the page returns here with a reason and without being marked as updated.
  if (page.rates.empty()) {
    if (!table.empty() || open) page.reason = "the rate table is cut short";
    else if (seenTable) page.reason = "no rate in the table";
    else page.reason = "no rate table on the page";
    return page;
  }
  page.updated = true;
  page.date = date;
  for (const char* c : kPageCodes) {
    const std::string code = ConverterCode(c);
    // Refused codes land here too, as they have no entry in the page's rates.
    if (!page.rates.count(code)) page.kept.push_back(code);
  }
  return page;
}

// An error or redirection is explained by its status line. The byte count in the message covers
// the whole answer, head included.
std::string ShortAnswerReason(const std::string& response) {
  const std::vector<std::string> lines = platform::SplitLines(response);
  size_t body = 0;
  std::string reason;
  if (!ReadHead(lines, body, reason)) return reason;
  for (; body < lines.size(); ++body)
    if (!TrimControls(lines[body]).empty())
      return "the answer is too short for the rate page (" + std::to_string(response.size()) + " bytes)";
  return "the page is empty";
}

std::string NotUpdatedText(const std::string& reason) { return "Rates not updated: " + reason; }

// Refusals come first, whether or not the page was updated. With CYP and IDR missing, the text
// ends in "old rates kept: CYP, IDR".
std::string RateStatusText(const RatePage& page, const RowTexts& kept) {
  std::string text = RefusalText(page.refused, kept);
  if (!text.empty()) text += "; ";
  if (!page.updated) return text + NotUpdatedText(page.reason);
  if (page.kept.empty()) return text + "Rates updated";
  std::string codes;
  for (const auto& c : page.kept) codes += (codes.empty() ? "" : ", ") + c;
  return text + "Rates updated; old rates kept: " + codes;
}

}  // namespace kolvex
