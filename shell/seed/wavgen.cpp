// Writes the program's alert sounds: short 16-bit mono tone patterns.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One stretch of sound. The pitch at time t is freq + sweep * t, so {600, 0.5, 1200} climbs from
// 600 to 1200 Hz.
struct Tone {
  double freq;   // Hz; 0 for silence
  double secs;
  double sweep;  // Hz per second
};

// Low byte first, as WAV files need on any machine.
void Put16(std::FILE* f, uint16_t v) { std::fputc(v & 0xFF, f), std::fputc(v >> 8, f); }
void Put32(std::FILE* f, uint32_t v) { Put16(f, v & 0xFFFF), Put16(f, v >> 16); }

// Builds all samples in memory first, because the header in front of them must hold their total
// size.
bool Write(const std::string& path, const std::vector<Tone>& tones) {
  const int rate = 22050;
  std::vector<int16_t> samples;
  for (const Tone& t : tones) {
    int n = static_cast<int>(t.secs * rate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
      double time = static_cast<double>(i) / rate;
      double f = t.freq + t.sweep * time;
      // Summing the phase step by step keeps the wave unbroken while the pitch sweeps.
      phase += 2 * M_PI * f / rate;
      // The volume ramps over 220.5 samples (10 ms) at both ends of a tone.
      double env = std::min(1.0, std::min(i, n - i) / (0.01 * rate));  // no clicks
      double v = t.freq > 0 ? 0.5 * env * std::sin(phase) : 0;
      samples.push_back(static_cast<int16_t>(v * 32767));
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36.
  Put32(f, 36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, 1);
  Put32(f, rate);
  Put32(f, rate * 2);
  Put16(f, 2);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, data);
  for (int16_t s : samples) Put16(f, static_cast<uint16_t>(s));
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string dir = std::string(argv[1]) + "/";
  bool ok = true;
  // &= does not short-circuit, so after a failed file the others are still written and only the
  // exit code tells.
  ok &= Write(dir + "Qtc.wav", {{880, 0.12, 0}, {0, 0.06, 0}, {880, 0.12, 0}});
  ok &= Write(dir + "bird.wav", {{2400, 0.08, 6000}, {0, 0.05, 0}, {2600, 0.08, 6000}, {0, 0.05, 0}, {2800, 0.1, -4000}});
  ok &= Write(dir + "bugle.wav", {{392, 0.2, 0}, {523, 0.2, 0}, {659, 0.2, 0}, {784, 0.4, 0}});
  ok &= Write(dir + "baby.wav", {{500, 0.3, 600}, {0, 0.1, 0}, {520, 0.3, 500}});
  ok &= Write(dir + "horn.wav", {{220, 0.5, 0}, {0, 0.1, 0}, {220, 0.5, 0}});
  ok &= Write(dir + "rooster.wav", {{600, 0.15, 1500}, {900, 0.2, 0}, {900, 0.4, -800}});
  ok &= Write(dir + "ship.wav", {{110, 1.0, 0}});
  ok &= Write(dir + "siren.wav", {{600, 0.5, 1200}, {1200, 0.5, -1200}, {600, 0.5, 1200}});
  return ok ? 0 : 1;
}
