/*
 * Turns a colour text from the settings into a 32-bit value and that value into red, green and
 * blue. ParseColorText trims the text, tries the name table, then a number, and lets only drawable
 * values through; ToRgb then splits a plain colour into its bytes or looks a system colour up in a
 * table. The top byte tells the kinds apart, and parsing and conversion share the same system
 * colour table, so they agree on which numbers exist.
 */
#include "ColorNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "PlainText.h"

namespace colornames {
namespace {

constexpr std::uint32_t kSystem = 0x80000000u;

struct Named {
  std::string_view name;
  std::uint32_t value;
};

// Values hold blue in the high byte and red in the low one, hence clRed is 0x0000FF. clNone and
// clDefault are listed so that they are recognised as names, but their top bytes 0x1F and 0x20
// make Drawable turn them down.
constexpr Named kNames[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},      {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},       {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},        {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},      {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},    {"clNone", 0x1FFFFFFF},     {"clDefault", 0x20000000},
    {"clScrollBar", kSystem | 0},          {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},      {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},               {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},        {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},         {"clCaptionText", kSystem | 9},
    {"clActiveBorder", kSystem | 10},      {"clInactiveBorder", kSystem | 11},
    {"clAppWorkSpace", kSystem | 12},      {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},     {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},         {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},           {"clInactiveCaptionText", kSystem | 19},
    {"clBtnHighlight", kSystem | 20},      {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},           {"clInfoText", kSystem | 23},
    {"clInfoBk", kSystem | 24},            {"clHotLight", kSystem | 26},
    {"clGradientActiveCaption", kSystem | 27}, {"clGradientInactiveCaption", kSystem | 28},
    {"clMenuHighlight", kSystem | 29},      {"clMenuBar", kSystem | 30},
};

// Desktop defaults of the system colours 0..30; {-1} marks an unused number.
constexpr std::array<Rgb, 31> kSystemRgb{{
    {200, 200, 200}, {0, 0, 0},       {153, 180, 209}, {191, 205, 219}, {240, 240, 240},
    {255, 255, 255}, {100, 100, 100}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {180, 180, 180}, {244, 247, 252}, {171, 171, 171}, {51, 153, 255},  {255, 255, 255},
    {240, 240, 240}, {160, 160, 160}, {109, 109, 109}, {0, 0, 0},       {67, 78, 84},
    {255, 255, 255}, {105, 105, 105}, {227, 227, 227}, {0, 0, 0},       {255, 255, 225},
    {-1, -1, -1},    {0, 102, 204},   {185, 209, 234}, {215, 228, 242}, {51, 153, 255},
    {240, 240, 240},
}};

// The whole text must be digits after the prefix; leftovers, a bare "$" and overflow give nothing.
std::optional<std::uint32_t> ParseNumber(std::string_view s) {
  bool hex = false;
  if (!s.empty() && s.front() == '$') {
    hex = true;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  if (hex) {
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
  }
  // from_chars takes a minus sign but no plus, so the plus is removed first.
  if (s.front() == '+') s.remove_prefix(1);
  // Signed, so that -2147483633 becomes 0x8000000F, which is clBtnFace. Decimal numbers above
  // 2147483647 are out of range; such values have to come as hex or as negatives.
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  // Negative numbers are how the settings file writes system colours.
  return static_cast<std::uint32_t>(v);
}

bool Drawable(std::uint32_t v) {
  const std::uint32_t high = v >> 24;
  if (high == 0x00 || high == 0x02) return true;  // 0x02: palette-relative RGB
  if (high == 0x80) {
    const std::uint32_t idx = v & 0x00FFFFFFu;
    // Rejects numbers past 30 and the unused 25, whose entry holds -1.
    return idx < kSystemRgb.size() && kSystemRgb[idx].R >= 0;
  }
  return false;
}

}  // namespace

std::optional<std::uint32_t> ParseColorText(const std::string& text) {
  // The view borrows from text, which outlives it here; trimming moves only the view's ends and
  // copies nothing.
  std::string_view s(text);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::optional<std::uint32_t> v;
  for (const Named& n : kNames) {
    if (platform::SameTextIgnoringAsciiCase(n.name, s)) {
      v = n.value;
      break;
    }
  }
  if (!v) v = ParseNumber(s);
  if (!v || !Drawable(*v)) return std::nullopt;
  return v;
}

bool IsSystemColor(std::uint32_t value) { return (value >> 24) == 0x80; }

// Does not check the kind: for a plain colour it returns the colour bits, so ask IsSystemColor
// first.
int SystemColorIndex(std::uint32_t value) { return static_cast<int>(value & 0x00FFFFFFu); }

Rgb ToRgb(std::uint32_t value) {
  if (IsSystemColor(value)) {
    const auto idx = static_cast<std::size_t>(SystemColorIndex(value));
    if (idx < kSystemRgb.size() && kSystemRgb[idx].R >= 0) return kSystemRgb[idx];
    // Black stands in for an undefined system number. ParseColorText lets none through, so this
    // serves values that came another way.
    return {0, 0, 0};
  }
  // For example clSkyBlue, 0xF0CAA6, gives red 166, green 202, blue 240. The top byte is ignored,
  // so a palette-relative value converts like a plain one.
  return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>((value >> 16) & 0xFF)};
}

}  // namespace colornames
