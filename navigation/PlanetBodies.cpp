/*
 * Ties each planet to its window name and position routine in one constant table, and finds rows
 * by planet or by name with a linear walk. Results point into that table, so they stay valid for
 * the whole run and must not be freed.
 */
#include "PlanetBodies.h"

#include <array>

namespace nav {

namespace {

using P = Planet;

constexpr std::array<PlanetBody, 7> kBodies = {{
    {P::Mercury, "MERCURY", astro::MercuryPosition},
    {P::Venus, "VENUS", astro::VenusPosition},
    {P::Mars, "MARS", astro::MarsPosition},
    {P::Jupiter, "JUPITER", astro::JupiterPosition},
    {P::Saturn, "SATURN", astro::SaturnPosition},
    {P::Uranus, "URANUS", astro::UranusPosition},
    {P::Neptune, "NEPTUNE", astro::NeptunePosition},
}};

}  // namespace

const PlanetBody& BodyOf(Planet p) {
  for (const PlanetBody& b : kBodies)
    if (b.Which == p) return b;
  return kBodies[1];  // not reached: every planet has its row
}

std::span<const PlanetBody> AllPlanetBodies() { return kBodies; }

const PlanetBody* PlanetNamed(const std::string& name, std::span<const Planet> among) {
  // BodyOf returns a reference into the table, so the address taken here outlives the call.
  for (Planet p : among)
    if (name == BodyOf(p).Name) return &BodyOf(p);
  return nullptr;
}

const PlanetBody* PlanetNamed(const std::string& name) {
  for (const PlanetBody& b : kBodies)
    if (name == b.Name) return &b;
  return nullptr;
}

}  // namespace nav
