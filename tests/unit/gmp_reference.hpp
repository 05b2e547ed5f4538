// The independent reference for squares: GMP, used by the tests and benchmarks only.
#pragma once

#include <gmp.h>

#include <string>

// The decimal digits of the square of a decimal number, padded with zeros to width.
inline std::string gmp_square_digits(const std::string& decimal, std::size_t width) {
  mpz_t n;
  mpz_init_set_str(n, decimal.c_str(), 10);
  mpz_mul(n, n, n);
  std::string digits(mpz_sizeinbase(n, 10) + 2, '\0');
  mpz_get_str(digits.data(), 10, n);
  digits.resize(digits.find('\0'));
  mpz_clear(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}
