/*
 * Splits the mask list at semicolons and tries each mask in turn until one takes the name. Name
 * and mask are both case-folded to code points first, so "?" stands for a whole character and not
 * for one byte of it.
 */
#include "Mask.h"

#include <QList>
#include <QString>

#include <vector>

#include "TextFile.h"

namespace platform {
namespace {

// Case-folded code points; a name that is not UTF-8 is taken byte by byte.
std::u32string Folded(const std::string& s) {
  QString q = IsValidUtf8(s) ? QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()))
                             : QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  QList<uint> cps = q.toCaseFolded().toUcs4();
  return std::u32string(cps.begin(), cps.end());
}

bool Glob(const std::u32string& m, const std::u32string& n) {
  size_t mi = 0, ni = 0, starM = std::u32string::npos, starN = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == U'?' || m[mi] == n[ni])) {
      ++mi;
      ++ni;
    } else if (mi < m.size() && m[mi] == U'*') {
      // The star first takes nothing; its place and the name position are kept for a retry.
      starM = mi++;
      starN = ni;
    } else if (starM != std::u32string::npos) {
      // On a mismatch the last star takes one more character and the rest of the mask starts over.
      // For "*ab" on "aab" the star ends up holding the first "a".
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == U'*') ++mi;
  return mi == m.size();
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& Masks) {
  if (name.empty()) return false;
  std::u32string folded = Folded(name);
  size_t start = 0;
  while (start <= Masks.size()) {
    size_t end = Masks.find(';', start);
    if (end == std::string::npos) end = Masks.size();
    std::string mask = Trimmed(Masks.substr(start, end - start));
    start = end + 1;
    if (mask.empty() || mask.find('/') != std::string::npos) continue;
    if (mask == "*.*" || mask == "*") return true;
    std::u32string m = Folded(mask);
    if (Glob(m, folded)) return true;
    // "readme.*" is tried again as "readme", but only on names without a dot.
    if (m.size() >= 2 && m.compare(m.size() - 2, 2, U".*") == 0 &&
        folded.find(U'.') == std::u32string::npos && Glob(m.substr(0, m.size() - 2), folded))
      return true;
  }
  return false;
}

}  // namespace platform
