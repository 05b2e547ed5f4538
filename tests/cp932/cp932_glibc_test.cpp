// The built-in CP932 table against glibc's iconv, which the terminal program converted with
// before: every one- and two-byte code, and every character, must convert as iconv has it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "encoding/sjis.hpp"
#include "tests/support/iconv.hpp"

namespace {

using encoding::sjis_from_wide;
using encoding::wide_from_sjis;
using test_support::Iconv;

// Exactly one wchar_t counts as a conversion. Two one-byte characters such as "12" give two of
// them, hence nullopt, just as wide_from_sjis refuses a string of two characters.
std::optional<wchar_t> glibc_wide(Iconv& cd, const std::string& code) {
  const auto out = cd.convert(code.data(), code.size());
  if (!out || out->size() != sizeof(wchar_t)) return std::nullopt;
  wchar_t wc = 0;
  std::memcpy(&wc, out->data(), sizeof wc);
  return wc;
}

// Empty output counts as no code, so that it compares equal to the nullopt of sjis_from_wide.
std::optional<std::string> glibc_sjis(Iconv& cd, wchar_t wc) {
  auto out = cd.convert(&wc, sizeof wc);
  if (!out || out->empty()) return std::nullopt;
  return out;
}

TEST(Cp932Glibc, EveryCodeConvertsAsIconvHasIt) {
  Iconv cd("WCHAR_T", "CP932");
  ASSERT_TRUE(cd.ok()) << "glibc's iconv has no CP932 here";
  int differ = 0;
  for (int first = 0; first < 0x100; ++first) {
    const std::string one(1, static_cast<char>(first));
    // The && counts a code only when the two sides differ. All differences are counted, but just
    // the first ten are printed.
    if (wide_from_sjis(one) != glibc_wide(cd, one) && ++differ <= 10) ADD_FAILURE() << first;
    for (int second = 0; second < 0x100; ++second) {
      // The braces give two bytes even where one of them is zero; a C string would end there.
      const std::string two{static_cast<char>(first), static_cast<char>(second)};
      if (wide_from_sjis(two) != glibc_wide(cd, two) && ++differ <= 10)
        ADD_FAILURE() << "code " << first << " " << second;
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(Cp932Glibc, EveryCharacterConvertsAsIconvHasIt) {
  Iconv cd("CP932", "WCHAR_T");
  ASSERT_TRUE(cd.ok()) << "glibc's iconv has no CP932 here";
  int differ = 0;
  int converted = 0;
  // The range takes in the surrogates and ends one past the last code point, U+10FFFF, so values
  // that are no characters are compared too.
  for (wchar_t wc = 0; wc <= 0x110000; ++wc) {
    const auto ours = sjis_from_wide(wc);
    converted += ours ? 1 : 0;
    if (ours != glibc_sjis(cd, wc) && ++differ <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(wc);
  }
  // A value the loop does not reach.
  EXPECT_EQ(sjis_from_wide(-1), std::nullopt);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(converted, 9000);  // the loop did reach the table
}

}  // namespace
