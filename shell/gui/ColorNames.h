#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Colours as the settings file holds them: a name such as "clBtnFace" or
// "clRed" (any case), or a number (decimal, "$" or "0x" hex) in the
// 0x00BBGGRR form; 0x800000nn stands for system colour nn.
namespace colornames {

// The colour value, or nothing for an unknown name, a malformed number or a
// value that is no drawable colour ("clNone", "clDefault").
std::optional<std::uint32_t> ParseColorText(const std::string& text);

bool IsSystemColor(std::uint32_t value);
// System colour number (0x800000nn gives nn).
int SystemColorIndex(std::uint32_t value);

struct Rgb {
  int R, G, B;
  bool operator==(const Rgb&) const = default;
};
// Red, green and blue of a parsed value; system colours give the usual desktop defaults.
Rgb ToRgb(std::uint32_t value);

}  // namespace colornames
