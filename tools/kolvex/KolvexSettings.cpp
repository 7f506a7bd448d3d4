/*
 * Moves the window's state between kolvex.ini and plain structs. ReadStoredState fills in defaults
 * for missing values, and WriteSavedState gathers the values in a fixed order and rewrites the
 * section in one call. Both walk StoredRateOrder(), so the same codes are read and written.
 */
#include "KolvexSettings.h"

#include "Clock.h"
#include "Converter.h"
#include "Currencies.h"
#include "Folders.h"
#include "TextUtil.h"

namespace kolvex {

// The euro reference rates of the Bank of Finland's Finnish-Swedish page.
const char* const DefaultRateUrl = "https://www.suomenpankki.fi/fi/Tilastot/valuuttakurssit/";

std::string SettingsPath() { return platform::DataDir + "kolvex.ini"; }

namespace {

constexpr const char* kAbsent = "-1";

// The smallest int serves as the mark for unreadable text, so that number itself also counts as
// unreadable.
std::optional<int> WholeNumber(const std::string& text) {
  constexpr int kNotANumber = -2147483647 - 1;
  const int v = platform::StrToIntDef(text, kNotANumber);
  if (v == kNotANumber) return std::nullopt;
  return v;
}

}  // namespace

StoredState ReadStoredState(const platform::IniFile& ini) {
  StoredState s;
  const std::string date = ini.ReadString(kSection, "Date", kAbsent);
  // Without a date the result stays empty, the address too: DefaultRateUrl is filled in only
  // further down.
  if (date == kAbsent) return s;
  s.date = date;

  const std::string form = ini.ReadString(kSection, "Form", kAbsent);
  if (form != kAbsent) {
    const auto top = WholeNumber(astro::GetFields(form, ",", 1, 1));
    const auto left = WholeNumber(astro::GetFields(form, ",", 2, 1));
    // Both halves must be whole numbers: "120,40" gives Top 120 and Left 40, while "120,x" leaves
    // the position unset.
    if (top && left) s.form = std::make_pair(*top, *left);
  }

  const std::string url = ini.ReadString(kSection, "Url", kAbsent);
  s.url = (url != kAbsent && !url.empty()) ? url : DefaultRateUrl;

  for (std::string_view code : StoredRateOrder()) {
    std::string value = ini.ReadString(kSection, std::string(code), "");
    // An address stored by an old version under IDR is no rate.
    if (code == "IDR" && value.find(':') != std::string::npos) value.clear();
    // A code without a stored value still gets an entry, with empty text.
    s.rates[std::string(code)] = value;
  }
  return s;
}

bool WriteSavedState(platform::IniFile& ini, const SavedState& s) {
  std::vector<std::pair<std::string, std::string>> values;
  values.emplace_back("Url", s.url);
  values.emplace_back("Date", s.date);
  // The maps are const, so a missing code is looked up with find and becomes empty text instead of
  // a new entry.
  auto text = [](const std::map<std::string, std::string>& m, const std::string& code) {
    auto it = m.find(code);
    return it == m.end() ? std::string() : it->second;
  };
  for (std::string_view code : StoredRateOrder()) {
    const std::string c(code);
    values.emplace_back(c, RateToStore(text(s.rates, c), text(s.lastGood, c)));
  }
  values.emplace_back("Show", s.show);
  values.emplace_back("Update", s.update ? "1" : "0");
  if (s.form)
    values.emplace_back("Form", std::to_string(s.form->first) + "," + std::to_string(s.form->second));
  return ini.RewriteSection(kSection, values);
}

std::string TodayText() {
  const platform::LocalDateTime now = platform::LocalNow();
  return astro::ShortDateText(now.year, now.month, now.day);
}

}  // namespace kolvex
