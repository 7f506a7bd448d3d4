/*
 * Turns a value text and a step count into a bounded whole number, working on exact fractions
 * throughout.
 */
#include "UpDownStep.h"

#include <algorithm>

#include "ExactNumber.h"

namespace conv {

int StepWholeNumber(std::string_view valueText, int steps, int lowest, int highest) {
  const auto value = platform::ReadExactNumber(valueText);
  const mpq_class q = value ? value->Fraction() : mpq_class(0);
  mpz_class target;
  if (steps > 0) {
    mpz_cdiv_q(target.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    // Rounding up has already used one step of a fractional value: 2.5 with 3 steps goes to 3,
    // then adds 2 and gives 5.
    target += q.get_den() == 1 ? steps : steps - 1;
  } else {
    mpz_fdiv_q(target.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    target += q.get_den() == 1 ? steps : steps + 1;
  }
  // The limits are applied to the big integer, so the narrowing below cannot overflow.
  if (target < lowest) return lowest;
  if (target > highest) return highest;
  return static_cast<int>(target.get_si());
}

}  // namespace conv
