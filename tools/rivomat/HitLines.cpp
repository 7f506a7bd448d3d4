#include "HitLines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

#include "TextFile.h"
#include "TextUtil.h"

namespace rivomat {

namespace {

using uchar = unsigned char;

// What a line keeps of a byte: CR and LF end it, the other control bytes and
// DEL are left out, every other byte stays.
enum : uchar { kKept, kDropped, kLineEnd };
constexpr std::array<uchar, 256> kKind = [] {
  std::array<uchar, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = (b < 32 || b == 127) ? kDropped : kKept;
  t['\r'] = t['\n'] = kLineEnd;
  return t;
}();

// One byte for each byte and its capital: A-Z, and Å Ä Ö Ü both as the second
// byte of their UTF-8 (85 84 96 9C) and as Windows-1252 (C5 C4 D6 DC). Bytes
// that LowerCaseNordic turns into one another in either encoding fold alike.
constexpr std::array<uchar, 256> kFold = [] {
  std::array<uchar, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<uchar>(b);
  for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<uchar>(b + 32);
  for (int b : {0x84, 0x85, 0x96, 0x9C, 0xC4, 0xC5, 0xD6, 0xDC}) t[b] = static_cast<uchar>(b + 0x20);
  return t;
}();

// How common a folded byte is in text (higher: more common); the sieve scans
// for the word's least common byte.
int Commonness(uchar b) {
  static constexpr const char* kLetters = "zqxjkvbpygfwmucldrhsnioate";  // rising
  if (b == ' ') return 300;
  if (const char* at = std::strchr(kLetters, b); b != 0 && at) return 100 + 7 * static_cast<int>(at - kLetters);
  if (b == ',' || b == '.' || b == 0xC3) return 150;
  if (b >= '0' && b <= '9') return 90;
  return 60;
}

const char* LineEnd(const char* p, const char* end) {
  while (p < end && kKind[static_cast<uchar>(*p)] != kLineEnd) ++p;
  return p;
}

// The first byte in [p, end) that is a or b; end when none is.
const char* FindEither(const char* p, const char* end, uchar a, uchar b) {
  if (a == b) {
    const void* at = std::memchr(p, a, static_cast<std::size_t>(end - p));
    return at ? static_cast<const char*>(at) : end;
  }
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b));
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
    if (m) return p + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  for (; p < end; ++p)
    if (static_cast<uchar>(*p) == a || static_cast<uchar>(*p) == b) return p;
  return end;
}

// Whether a byte in [p, end) is one a line leaves out.
bool HasDropped(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x1F), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, low), low);  // bytes up to 0x1F
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(ends, control), _mm_cmpeq_epi8(v, del)))) return true;
  }
#endif
  for (; p < end; ++p)
    if (kKind[static_cast<uchar>(*p)] == kDropped) return true;
  return false;
}

}  // namespace

HitLineFinder::HitLineFinder(const std::string& search) : needle_(astro::LowerCaseNordic(search)) {
  // A line never keeps a control byte: a word holding one is in no line.
  for (char c : needle_)
    if (kKind[static_cast<uchar>(c)] != kKept) needle_.clear();
  // A word that is not whole UTF-8 may match inside a letter: such words
  // are looked for line by line.
  sieve_ = platform::IsValidUtf8(needle_);
  if (!sieve_ || needle_.empty()) return;
  utf8_ = MakePattern(needle_);
  std::string cp1252;
  twoPatterns_ = platform::EncodeCp1252(needle_, cp1252) && cp1252 != needle_;
  if (twoPatterns_) cp1252_ = MakePattern(cp1252);
}

HitLineFinder::Pattern HitLineFinder::MakePattern(const std::string& bytes) {
  Pattern p;
  for (char c : bytes) p.folded += static_cast<char>(kFold[static_cast<uchar>(c)]);
  for (std::size_t k = 1; k < p.folded.size(); ++k)
    if (Commonness(static_cast<uchar>(p.folded[k])) < Commonness(static_cast<uchar>(p.folded[p.anchor])))
      p.anchor = k;
  // A folded byte stands for itself and at most one other (its capital).
  const auto capital = [](uchar x) { return x >= 0x20 && kFold[x - 0x20] == x ? static_cast<uchar>(x - 0x20) : x; };
  p.a = static_cast<uchar>(p.folded[p.anchor]);
  p.b = capital(p.a);
  if (p.folded.size() > 1) {
    const std::size_t partner = p.anchor >= p.folded.size() - 1 - p.anchor ? 0 : p.folded.size() - 1;
    p.delta = static_cast<std::ptrdiff_t>(partner) - static_cast<std::ptrdiff_t>(p.anchor);
    p.pa = static_cast<uchar>(p.folded[partner]);
    p.pb = capital(p.pa);
  }
  return p;
}

const char* HitLineFinder::Pattern::NextPair(const char* begin, const char* from, const char* end) const {
  // Anchors whose partner would lie outside [begin, end) cannot start a word.
  const char* p = std::max(from, begin - std::min<std::ptrdiff_t>(delta, 0));
  const char* last = end - std::max<std::ptrdiff_t>(delta, 0);  // anchors end here
  const auto is = [](const char* at, uchar x, uchar y) {
    return static_cast<uchar>(*at) == x || static_cast<uchar>(*at) == y;
  };
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vb = _mm_set1_epi8(static_cast<char>(b));
  const __m128i vpa = _mm_set1_epi8(static_cast<char>(pa)), vpb = _mm_set1_epi8(static_cast<char>(pb));
  for (; last - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + delta));
    const __m128i m = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                    _mm_or_si128(_mm_cmpeq_epi8(w, vpa), _mm_cmpeq_epi8(w, vpb)));
    if (const int bits = _mm_movemask_epi8(m)) return p + __builtin_ctz(static_cast<unsigned>(bits));
  }
#endif
  for (; p < last; ++p)
    if (is(p, a, b) && is(p + delta, pa, pb)) return p;
  return end;
}

const char* HitLineFinder::Pattern::Next(const char* begin, const char* from, const char* end, bool plain) const {
  const std::size_t m = folded.size();
  const auto scan = [&](const char* at) { return plain && delta != 0 ? NextPair(begin, at, end) : FindEither(at, end, a, b); };
  for (const char* q = scan(from); q < end; q = scan(q + 1)) {
    // After the anchor: the word's next bytes, dropped bytes between them passed over.
    const char* j = q + 1;
    std::size_t k = anchor + 1;
    for (; k < m; ++k, ++j) {
      while (j < end && kKind[static_cast<uchar>(*j)] == kDropped) ++j;
      if (j == end || kFold[static_cast<uchar>(*j)] != static_cast<uchar>(folded[k])) break;
    }
    if (k < m) continue;
    // Before it, back to the start of the bytes.
    std::ptrdiff_t i = q - begin;
    for (k = anchor; k > 0; --k) {
      do --i;
      while (i >= 0 && kKind[static_cast<uchar>(begin[i])] == kDropped);
      if (i < 0 || kFold[static_cast<uchar>(begin[i])] != static_cast<uchar>(folded[k - 1])) break;
    }
    if (k == 0) return q;
  }
  return end;
}

bool HitLineFinder::LineHolds(const char* begin, const char* end, std::string& text) const {
  std::string line;
  line.reserve(static_cast<std::size_t>(end - begin));
  for (const char* p = begin; p < end; ++p)
    if (kKind[static_cast<uchar>(*p)] == kKept) line += *p;
  if (needle_.empty() || line.empty()) return false;
  text = platform::DecodeText(line);
  return astro::LowerCaseNordic(text).find(needle_) != std::string::npos;
}

bool HitLineFinder::MayHold(const char* begin, const char* end) const {
  if (needle_.empty()) return false;
  if (!sieve_) return true;
  const bool plain = !HasDropped(begin, end);
  return utf8_.Next(begin, begin, end, plain) != end ||
         (twoPatterns_ && cp1252_.Next(begin, begin, end, plain) != end);
}

void HitLineFinder::Scan(const char* begin, const char* end, const Hit& hit) {
  const char* next8 = nullptr;     // the next place each pattern matches, once looked for
  const char* next1252 = nullptr;
  const bool plain = sieve_ && !HasDropped(begin, end);
  for (const char* cur = begin; cur < end;) {
    const char* at = cur;
    if (sieve_) {
      if (!next8 || next8 < cur) next8 = utf8_.Next(begin, cur, end, plain);
      at = next8;
      if (twoPatterns_) {
        if (!next1252 || next1252 < cur) next1252 = cp1252_.Next(begin, cur, end, plain);
        if (next1252 < at) at = next1252;
      }
      if (at == end) return;
    }
    const char* start = at;
    while (start > cur && kKind[static_cast<uchar>(start[-1])] != kLineEnd) --start;
    const char* stop = LineEnd(at, end);
    std::string text;
    if (LineHolds(start, stop, text)) hit(text);
    cur = stop < end ? stop + 1 : end;
  }
}

void HitLineFinder::Feed(const char* data, std::size_t n, const Hit& hit) {
  if (needle_.empty()) return;
  const char* end = data + n;
  const char* p = data;
  if (!tail_.empty()) {
    const char* stop = LineEnd(p, end);
    tail_.append(p, stop);
    if (stop == end) return;
    Scan(tail_.data(), tail_.data() + tail_.size(), hit);
    tail_.clear();
    p = stop;
  }
  // Whole lines are sieved here; the last one, not yet ended, waits for its end.
  const char* last = end;
  while (last > p && kKind[static_cast<uchar>(last[-1])] != kLineEnd) --last;
  if (last > p) Scan(p, last, hit);
  tail_.assign(last, end);
}

void HitLineFinder::Finish(const Hit& hit) {
  if (!tail_.empty()) Scan(tail_.data(), tail_.data() + tail_.size(), hit);
  tail_.clear();
}

}  // namespace rivomat
