#pragma once

// The Alma window's section of settings.ini. The settings dialog's "Show
// Alma" choice writes Every; the Alma window reads it at start.
namespace nav {

inline constexpr const char* kAlmSection = "AlmForm";
inline constexpr const char* kAlmEveryKey = "Every";  // "1": the daily run at start

}  // namespace nav
