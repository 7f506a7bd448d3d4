#pragma once
#include <string>
#include <utility>
#include <vector>

// What the library shows while it computes, and the observer settings it reads.
namespace astro {

// Output of the library. The default does nothing.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  // One line of the label column and one of the value column.
  virtual void AddRow(const std::string& Label, const std::string& Value) {}
  // Celestial Body window's Moon labels and picture.
  virtual void ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) {}
  // Main window's Moon labels.
  virtual void ShowMainMoon(const std::string& LitPercent, const std::string& Elongation) {}
  virtual void ShowMagnitude(const std::string& Text) {}
  virtual void HideMagnitude() {}
  // "Ei koskaan" or "Aina näkyvissä".
  virtual void ShowRiseNote(const std::string& Text) {}
};

// The current sink; a do-nothing one unless installed.
ResultSink& resultSink();
// Installs s (not owned), returns the previous one; nullptr restores the default.
ResultSink* SetResultSink(ResultSink* s);

// Input of the library, read at the moment of use.
class ObserverInputs {
 public:
  virtual ~ObserverInputs() = default;
  virtual bool IsBC() const { return false; }
  // Universal time minus local time in hours.
  virtual std::string UtcMinusLocalText() const { return "0"; }
  virtual std::string HeightText() const { return "0"; }       // metres
  virtual std::string PressureText() const { return "1010"; }  // millibars
  virtual std::string TemperatureText() const { return "10"; } // degrees Celsius
};

ObserverInputs& observerInputs();
ObserverInputs* SetObserverInputs(ObserverInputs* i);

// Keeps everything shown; installs itself while it lives.
class RecordingSink : public ResultSink {
 public:
  RecordingSink() : previous_(SetResultSink(this)) {}
  ~RecordingSink() override { SetResultSink(previous_); }
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  void AddRow(const std::string& Label, const std::string& Value) override {
    rows.emplace_back(Label, Value);
  }
  void ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) override {
    ++moonPhaseCalls;
    moonPhase = {LitPercent, Elongation};
  }
  void ShowMainMoon(const std::string& LitPercent, const std::string& Elongation) override {
    ++mainMoonCalls;
    mainMoon = {LitPercent, Elongation};
  }
  void ShowMagnitude(const std::string& Text) override {
    ++magnitudeCalls;
    magnitude = Text;
  }
  void HideMagnitude() override { magnitudeHidden = true; }
  void ShowRiseNote(const std::string& Text) override {
    ++riseNoteCalls;
    riseNote = Text;
  }

  std::vector<std::string> labels() const;
  std::vector<std::string> values() const;

  std::vector<std::pair<std::string, std::string>> rows;
  std::pair<std::string, std::string> moonPhase;  // lit percent, elongation
  int moonPhaseCalls = 0;
  std::pair<std::string, std::string> mainMoon;
  int mainMoonCalls = 0;
  std::string magnitude;
  int magnitudeCalls = 0;
  bool magnitudeHidden = false;
  std::string riseNote;
  int riseNoteCalls = 0;

 private:
  ResultSink* previous_;
};

// Shows nothing while it lives, so that a computation writes into no window;
// with PassMainMoon the main window's Moon labels still get theirs.
class QuietSink : public ResultSink {
 public:
  explicit QuietSink(bool PassMainMoon = false) : passMainMoon_(PassMainMoon), previous_(SetResultSink(this)) {}
  ~QuietSink() override { SetResultSink(previous_); }
  QuietSink(const QuietSink&) = delete;
  QuietSink& operator=(const QuietSink&) = delete;
  void ShowMainMoon(const std::string& LitPercent, const std::string& Elongation) override {
    if (passMainMoon_ && previous_) previous_->ShowMainMoon(LitPercent, Elongation);
  }

 private:
  bool passMainMoon_;
  ResultSink* previous_;
};

// Fixed observer settings; installs itself while it lives.
class FixedInputs : public ObserverInputs {
 public:
  FixedInputs() : previous_(SetObserverInputs(this)) {}
  ~FixedInputs() override { SetObserverInputs(previous_); }
  FixedInputs(const FixedInputs&) = delete;
  FixedInputs& operator=(const FixedInputs&) = delete;

  bool IsBC() const override { return bc; }
  std::string UtcMinusLocalText() const override { return utcMinusLocal; }
  std::string HeightText() const override { return height; }
  std::string PressureText() const override { return pressure; }
  std::string TemperatureText() const override { return temperature; }

  bool bc = false;
  std::string utcMinusLocal = "0";
  std::string height = "0";
  std::string pressure = "1010";
  std::string temperature = "10";

 private:
  ObserverInputs* previous_;
};

// Shared print-out rows; callers add them only when their Show flag is set.
// Angles in degrees, R and distances in AU, semidiameters and nutation in arc seconds.
void ShowSunLongitudes(double L0, double TrueLongitude);
void ShowSunDistance(double R, double Semidiameter);
void ShowSunApparent(double Omega, double Eps0, double ApparentLongitude, double RA,
                     double Dec);
void ShowNutation(double DeltaPsi, double DeltaEps);
void ShowEclipticGeocentric(double HelioLongitude, double HelioLatitude, double GeoLongitude,
                            double GeoLatitude, double Distance);
void ShowSiderealTime(double Hours);
void ShowApparentPlace(double RA, double Dec);

}  // namespace astro
