// The independent reference for the tests, the fuzzers and the benchmarks: squares by GMP,
// and the table rows a typed number must give, worked out from the text on its own terms.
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

struct ReferenceRows {
  std::string candidate;
  std::string result;
};

// The candidate as a plain integer: every byte but a point is a digit (anything but "0" to
// "9" counting as 0), each point after the first adds a 0 digit, then the candidate digit.
inline std::string reference_candidate(const std::string& number, int digit) {
  std::string digits;
  int points = 0;
  for (char c : number) {
    if (c == '.') {
      ++points;
    } else {
      digits += (c >= '0' && c <= '9') ? c : '0';
    }
  }
  if (points > 1) digits.append(static_cast<std::size_t>(points - 1), '0');
  return digits + static_cast<char>('0' + digit);
}

// The fraction is what follows the last point, plus the candidate digit. The square keeps
// twice as many fractional digits, and drops one leading zero.
inline ReferenceRows reference_rows(const std::string& number, int digit) {
  const std::string digits = reference_candidate(number, digit);
  const auto last_point = number.rfind('.');
  const bool has_point = last_point != std::string::npos;
  const std::size_t fraction = has_point ? number.size() - last_point : 1;

  const std::string square = gmp_square_digits(digits, 2 * digits.size());

  std::string whole = square.substr(0, square.size() - 2 * fraction);
  if (!whole.empty() && whole[0] == '0') whole.erase(0, 1);
  return {number + (has_point ? "" : ".") + static_cast<char>('0' + digit),
          whole + "." + square.substr(square.size() - 2 * fraction)};
}
