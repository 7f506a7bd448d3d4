#pragma once

// Equinoxes and solstices (Meeus, Astronomical Algorithms, 1st edition).
namespace astro {

inline constexpr int MarchEquinox = 0;
inline constexpr int JuneSolstice = 1;
inline constexpr int SeptemberEquinox = 2;
inline constexpr int DecemberSolstice = 3;

// JDE of the event of Year (astronomical numbering). Years below 1000 take
// the mean instant of the table for -1000..1000, the others that for
// 1000..3000; neither is limited. Throws std::out_of_range for another Event.
double EquinoxSolsticeJDE(int Year, int Event);

}  // namespace astro
