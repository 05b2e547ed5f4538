// The table rows a typed number must give, worked out from the text on its own terms with GMP.
#pragma once

#include <gmp.h>

#include <string>

struct ReferenceRows {
  std::string candidate;
  std::string result;
};

// Every byte but a point is a digit (anything but "0" to "9" counting as 0); each point after
// the first adds a 0 digit; the fraction is what follows the last point, plus the candidate
// digit. The square keeps twice as many fractional digits, and drops one leading zero.
inline ReferenceRows reference_rows(const std::string& number, int digit) {
  std::string digits;
  int points = 0;
  std::size_t after_last_point = 0;
  for (char c : number) {
    if (c == '.') {
      ++points;
      after_last_point = 0;
      continue;
    }
    digits += (c >= '0' && c <= '9') ? c : '0';
    ++after_last_point;
  }
  if (points > 1) digits.append(static_cast<std::size_t>(points - 1), '0');
  digits += static_cast<char>('0' + digit);
  const std::size_t fraction = points == 0 ? 1 : after_last_point + 1;

  mpz_t n;
  mpz_init_set_str(n, digits.c_str(), 10);
  mpz_mul(n, n, n);
  std::string square(mpz_sizeinbase(n, 10) + 2, '\0');
  mpz_get_str(square.data(), 10, n);
  square.resize(square.find('\0'));
  mpz_clear(n);
  square.insert(0, 2 * digits.size() - square.size(), '0');

  std::string whole = square.substr(0, square.size() - 2 * fraction);
  if (!whole.empty() && whole[0] == '0') whole.erase(0, 1);
  return {number + (points == 0 ? "." : "") + static_cast<char>('0' + digit),
          whole + "." + square.substr(square.size() - 2 * fraction)};
}
