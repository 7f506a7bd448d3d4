#pragma once
// The planets the navigation computations take, each with its body name and
// its position routine: one table. Each computation keeps its own order of
// them as data beside it (PairScanPlanet, kSightPlanets, kAlertPlanets).
#include <span>
#include <string>

#include "Planets.h"

namespace nav {

// Numbered as the library numbers them (3 is the Earth).
enum class Planet { Mercury = 1, Venus = 2, Mars = 4, Jupiter = 5, Saturn = 6, Uranus = 7, Neptune = 8 };

struct PlanetBody {
  Planet Which;
  const char* Name;  // the body name of the windows: "JUPITER"
  astro::TPlanetPosition (*Position)(double T, bool Show);
};

const PlanetBody& BodyOf(Planet P);
// All seven, in the library's order.
std::span<const PlanetBody> AllPlanetBodies();
// The planet of a body name among the given ones; nullptr for any other name.
const PlanetBody* PlanetNamed(const std::string& Name, std::span<const Planet> Among);
// The same among all seven.
const PlanetBody* PlanetNamed(const std::string& Name);

}  // namespace nav
