#pragma once
#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A number held as an exact fraction, so that decimal texts such as "0.575"
// keep their value and money rounds at the cent as a person would expect.
class ExactNumber {
 public:
  ExactNumber() = default;
  explicit ExactNumber(long whole) : q_(whole) {}
  explicit ExactNumber(mpq_class q) : q_(std::move(q)) { q_.canonicalize(); }

  const mpq_class& Fraction() const { return q_; }
  int Sign() const { return sgn(q_); }
  ExactNumber Abs() const { return ExactNumber(mpq_class(abs(q_))); }
  double ToDouble() const { return q_.get_d(); }

  // The nearest whole number, halves to the even neighbour.
  mpz_class RoundHalfEven() const;
  // The nearest whole number, halves away from zero.
  mpz_class RoundHalfAwayFromZero() const;
  // The value rounded half to even at `decimals` places, written with a
  // point, no grouping, a leading "-" only when the rounded value is not zero.
  std::string ToFixed(int decimals) const;

  friend ExactNumber operator+(const ExactNumber& a, const ExactNumber& b) { return ExactNumber(mpq_class(a.q_ + b.q_)); }
  friend ExactNumber operator-(const ExactNumber& a, const ExactNumber& b) { return ExactNumber(mpq_class(a.q_ - b.q_)); }
  friend ExactNumber operator*(const ExactNumber& a, const ExactNumber& b) { return ExactNumber(mpq_class(a.q_ * b.q_)); }
  // b must not be zero.
  friend ExactNumber operator/(const ExactNumber& a, const ExactNumber& b) { return ExactNumber(mpq_class(a.q_ / b.q_)); }
  friend bool operator==(const ExactNumber& a, const ExactNumber& b) { return a.q_ == b.q_; }
  friend bool operator<(const ExactNumber& a, const ExactNumber& b) { return a.q_ < b.q_; }
  friend bool operator>(const ExactNumber& a, const ExactNumber& b) { return a.q_ > b.q_; }

 private:
  mpq_class q_;
};

// The exact value of a finite double's shortest decimal text ("1.005" for
// the double nearest 1.005); nothing for infinities and NaN.
std::optional<ExactNumber> ExactFromShortestText(double x);
// The double nearest to the exact value (correctly rounded).
double NearestDouble(const ExactNumber& x);

// Reads a number as typed: optional leading blanks, optional sign, digits
// with an optional decimal point, optional exponent ("e" or "E", optional
// sign, digits). Empty text, any other character, or an exponent beyond the
// range of an extended float gives nothing.
std::optional<ExactNumber> ReadExactNumber(std::string_view text);

}  // namespace platform
