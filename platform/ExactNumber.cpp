/*
 * Turns decimal text into exact GMP fractions and back, rounding only when a whole number, fixed
 * decimals or a double is asked for. A double comes in through its shortest text, read by the same
 * parser as typed numbers, and goes out through fixed-decimal text given to strtod. That text is
 * made by scaling the fraction by a power of ten and rounding once, half to even.
 */
#include "ExactNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

// An extended float reaches about 1e4932; a longer exponent is refused
// before it can make a huge power of ten.
constexpr long kMaxExponent = 5000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

mpz_class PowerOfTen(unsigned long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
  return p;
}

}  // namespace

mpz_class ExactNumber::RoundHalfEven() const {
  const mpz_class& num = q_.get_num();
  const mpz_class& den = q_.get_den();
  mpz_class quot, rem;
  // Floor division keeps rem non-negative below zero too: -5/2 gives quot -3 and rem 1, an exact
  // half, so the odd -3 steps up to -2.
  mpz_fdiv_qr(quot.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  // quot <= q < quot + 1; rem / den is the part above quot.
  const int half = cmp(mpz_class(2 * rem), den);
  if (half > 0 || (half == 0 && mpz_odd_p(quot.get_mpz_t()))) ++quot;
  return quot;
}

mpz_class ExactNumber::RoundHalfAwayFromZero() const {
  const mpq_class half(1, 2);
  // Half a unit is added away from zero, then the fraction is cut: -5/2 becomes -3, while -12/5
  // becomes -29/10 and gives -2.
  mpq_class shifted = sgn(q_) < 0 ? mpq_class(q_ - half) : mpq_class(q_ + half);
  mpz_class n;
  mpz_tdiv_q(n.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
  return n;
}

std::optional<ExactNumber> ExactFromShortestText(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ReadExactNumber(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)));
}

double NearestDouble(const ExactNumber& x) {
  // A decimal text long enough to pin the double; strtod rounds it correctly.
  const mpz_class& den = x.Fraction().get_den();
  // Denominators of decimal values are 2^a 5^b: their digits suffice.
  mpz_class d = den;
  unsigned long twos = mpz_remove(d.get_mpz_t(), d.get_mpz_t(), mpz_class(2).get_mpz_t());
  unsigned long fives = mpz_remove(d.get_mpz_t(), d.get_mpz_t(), mpz_class(5).get_mpz_t());
  // d is 1 only when the decimal expansion ends, after max(twos, fives) places: 40 is 2^3 * 5, so
  // 1/40 needs three, 0.025. Other fractions are rounded at 40 places.
  const int decimals = d == 1 ? static_cast<int>(std::max(twos, fives)) : 40;
  return std::strtod(x.ToFixed(decimals).c_str(), nullptr);
}

std::string ExactNumber::ToFixed(int decimals) const {
  if (decimals < 0) decimals = 0;
  const mpz_class scale = PowerOfTen(static_cast<unsigned long>(decimals));
  const mpz_class n = ExactNumber(mpq_class(q_ * scale)).RoundHalfEven();
  // The sign comes from the rounded n, so -0.004 at two decimals gives "0.00".
  const bool negative = sgn(n) < 0;
  std::string digits = mpz_class(abs(n)).get_str();
  // Zeros are added until one digit stands before the point: 5 at two decimals becomes "005", then
  // "0.05".
  if (digits.size() <= static_cast<size_t>(decimals))
    digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
  std::string out = negative ? "-" : "";
  out += digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  if (decimals > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(decimals));
  return out;
}

std::optional<ExactNumber> ReadExactNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long fractionDigits = 0;
  bool anyDigit = false;
  while (i < text.size() && IsDigit(text[i])) {
    digits += text[i++];
    anyDigit = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      digits += text[i++];
      ++fractionDigits;
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    while (i < text.size() && IsDigit(text[i])) {
      exponent = exponent * 10 + (text[i++] - '0');
      // Tested at each digit, before exponent can overflow. The bound is looser than kMaxExponent
      // because fraction digits may still offset a large exponent.
      if (exponent > 10 * kMaxExponent) return std::nullopt;
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  // Leading zeros do not count towards the size of the number.
  size_t firstNonZero = digits.find_first_not_of('0');
  mpz_class mantissa(firstNonZero == std::string::npos ? std::string("0") : digits.substr(firstNonZero));
  const long scale = exponent - fractionDigits;
  if (sgn(mantissa) != 0) {
    // The decimal point's place relative to the first nonzero digit: 0.00123 has three such digits
    // and scale -5, giving -2. Zero has no such digit and skips this.
    const long magnitude = static_cast<long>(digits.size() - firstNonZero) + scale;
    if (magnitude > kMaxExponent || magnitude < -kMaxExponent) return std::nullopt;
  }
  mpq_class q(mantissa);
  if (scale > 0) q *= PowerOfTen(static_cast<unsigned long>(scale));
  else if (scale < 0) q /= PowerOfTen(static_cast<unsigned long>(-scale));
  if (negative) q = -q;
  return ExactNumber(q);
}

}  // namespace platform
