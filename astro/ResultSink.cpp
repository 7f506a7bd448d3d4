/*
 * Holds the process-wide current sink and observer inputs, and formats the print-out rows that
 * several computations share. Each row function asks for the current sink when it is called, so
 * the output goes to whatever is installed at that moment. Without an installation, built-in
 * default objects stand in, and rows vanish.
 */
#include "ResultSink.h"

#include "AngleMath.h"
#include "AngleText.h"

namespace astro {

namespace {
ResultSink g_defaultSink;
// Never null: it starts at the default and SetResultSink replaces nullptr by it, so resultSink can
// dereference without a test.
ResultSink* g_sink = &g_defaultSink;
ObserverInputs g_defaultInputs;
ObserverInputs* g_inputs = &g_defaultInputs;
}  // namespace

ResultSink& resultSink() { return *g_sink; }

// The default is reported as nullptr, so handing the result back later restores it. Nested sinks
// must therefore end in reverse order of installation, or an ended one could be put back.
ResultSink* SetResultSink(ResultSink* s) {
  ResultSink* prev = g_sink;
  g_sink = s ? s : &g_defaultSink;
  return prev == &g_defaultSink ? nullptr : prev;
}

ObserverInputs& observerInputs() { return *g_inputs; }

// Follows the same protocol as SetResultSink: the returned pointer, nullptr included, is what
// restores the earlier inputs.
ObserverInputs* SetObserverInputs(ObserverInputs* i) {
  ObserverInputs* prev = g_inputs;
  g_inputs = i ? i : &g_defaultInputs;
  return prev == &g_defaultInputs ? nullptr : prev;
}

std::vector<std::string> RecordingSink::labels() const {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.first);
  return v;
}

// Runs parallel to labels(): the same index means the same row.
std::vector<std::string> RecordingSink::values() const {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.second);
  return v;
}

void ShowSunLongitudes(double L0, double TrueLongitude) {
  ResultSink& s = resultSink();
  s.AddRow("Geom mean long of Sun:", FormatEclipticLongitude(L0));
  // The longitude can arrive unreduced, so 370 shows as 10 degrees. The unlabelled row after it
  // repeats the same angle in ecliptic form.
  s.AddRow("True longitude of Sun:", DegreesText(Mod360Pos(TrueLongitude), 5) + DegreeSign);
  s.AddRow("", FormatEclipticLongitude(TrueLongitude));
}

void ShowSunDistance(double R, double Semidiameter) {
  ResultSink& s = resultSink();
  s.AddRow("Radius vector of Sun:", FixedText(R, 6) + "  AU");
  s.AddRow("Semidiameter of Sun:", FixedText(Semidiameter, 2) + "''");
}

void ShowSunApparent(double Omega, double Eps0, double ApparentLongitude, double RA, double Dec) {
  ResultSink& s = resultSink();
  s.AddRow("Omega:", FixedText(Omega, 4) + DegreeSign);
  s.AddRow("Obliquity of ecliptic:", FixedText(Eps0, 4) + DegreeSign);
  s.AddRow("Apparent longitude of Sun:", DegreesText(Mod360Pos(ApparentLongitude), 5));
  s.AddRow("", FormatEclipticLongitude(ApparentLongitude));
  // Degrees become hours: 187.5 / 15 is 12.5 hours.
  s.AddRow("Apparent Right Ascension:", FormatHMS(RA / 15));
  s.AddRow("Apparent Declination:", FormatDegMinSec(Dec));
}

void ShowNutation(double DeltaPsi, double DeltaEps) {
  ResultSink& s = resultSink();
  s.AddRow("Nutation in longitude:", FixedText(DeltaPsi, 4) + "''");
  s.AddRow("Nutation in obliquity:", FixedText(DeltaEps, 4) + "''");
}

void ShowEclipticGeocentric(double HelioLongitude, double HelioLatitude, double GeoLongitude,
                            double GeoLatitude, double Distance) {
  ResultSink& s = resultSink();
  s.AddRow("Ecliptical longitude:", FormatEclipticLongitude(HelioLongitude));
  s.AddRow("Ecliptical latitude:", FormatDegMinSec(HelioLatitude));
  s.AddRow("Geocentric longitude:", FormatEclipticLongitude(GeoLongitude));
  s.AddRow("Geocentric latitude:", FormatDegMinSec(GeoLatitude));
  s.AddRow("Distance to Earth:", FixedText(Distance, 4) + "  AU");
}

void ShowSiderealTime(double Hours) {
  // Already in hours, so unlike right ascension it is not divided by 15.
  resultSink().AddRow("Apparent Sidereal Time:", FormatHMS(Hours));
}

void ShowApparentPlace(double RA, double Dec) {
  ResultSink& s = resultSink();
  // Printed as given, without reduction to 0..360; the next row shows the same value in hours.
  s.AddRow("Apparent Right Ascension:", FixedText(RA, 5) + DegreeSign);
  s.AddRow("", FormatHMS(RA / 15));
  s.AddRow("Apparent Declination:", FormatDegMinSec(Dec));
}

}  // namespace astro
