// The characters where Shift_JIS conversions disagree, checked on every build: the terminal
// program's and, compiled with Emscripten and run under node, the browser's. Both convert
// through the same built-in table, and this shows that they read it the same way. No
// GoogleTest here, since the browser build has none: it prints "N passed, N failed".
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"

namespace {

using encoding::sjis_from_wide;
using encoding::wide_from_sjis;

// One expectation: what is the label printed on failure, wide the character and code its Shift_JIS
// bytes. Which directions must hold depends on the list the pair stands in.
struct Pair {
  const char* what;
  char32_t wide;
  std::string code;
};

// Characters that convert both ways.
const std::vector<Pair> kBothWays = {
    {"backslash stays a backslash", U'\\', "\x5C"},
    {"tilde stays a tilde", U'~', "\x7E"},
    {"fullwidth tilde", U'\uFF5E', "\x81\x60"},
    {"parallel to", U'\u2225', "\x81\x61"},
    {"fullwidth hyphen-minus", U'\uFF0D', "\x81\x7C"},
    {"fullwidth cent", U'\uFFE0', "\x81\x91"},
    {"fullwidth pound", U'\uFFE1', "\x81\x92"},
    {"fullwidth not", U'\uFFE2', "\x81\xCA"},
    {"fullwidth digit two", U'\uFF12', "\x82\x51"},
    {"half-width katakana a", U'\uFF71', "\xB1"},
    {"NEC row 13: circled one", U'\u2460', "\x87\x40"},
    {"NEC row 13: circled twenty", U'\u2473', "\x87\x53"},
    {"NEC row 13: roman numeral one", U'\u2160', "\x87\x54"},
    {"NEC row 13: square milli", U'\u3349', "\x87\x5F"},
    {"NEC row 13: numero", U'\u2116', "\x87\x82"},
    {"NEC row 13: contour integral", U'\u222E', "\x87\x93"},
    {"IBM: small roman numeral one", U'\u2170', "\xFA\x40"},
    {"IBM: fullwidth broken bar", U'\uFFE4', "\xFA\x55"},
    {"IBM: fullwidth apostrophe", U'\uFF07', "\xFA\x56"},
    {"IBM: first kanji", U'\u7E8A', "\xFA\x5C"},
    {"IBM: last kanji", U'\u9ED1', "\xFC\x4B"},
    {"user-defined: first", U'\uE000', "\xF0\x40"},
    {"user-defined: past trail 0x7F", U'\uE03F', "\xF0\x80"},
    {"user-defined: last", U'\uE757', "\xF9\xFC"},
};

// Characters that convert to Shift_JIS, whose code converts back to another character.
const std::vector<Pair> kOneWay = {
    {"wave dash", U'\u301C', "\x81\x60"},  {"double vertical line", U'\u2016', "\x81\x61"},
    {"minus sign", U'\u2212', "\x81\x7C"}, {"cent sign", U'\u00A2', "\x81\x91"},
    {"pound sign", U'\u00A3', "\x81\x92"}, {"not sign", U'\u00AC', "\x81\xCA"},
    {"em dash", U'\u2014', "\x81\x5C"},    {"yen sign", U'\u00A5', "\x5C"},
    {"overline", U'\u203E', "\x7E"},
};

// Codes that share a character with another: each converts to the character, and the
// character to the code preferred among them.
struct Shared {
  // Its code is checked in one direction, from bytes to character.
  Pair pair;
  // The bytes the character must be written as, which differ from pair.code.
  std::string preferred;
};
// For example 87 90 and 81 E0 both stand for U+2252. Reading 87 90 gives U+2252, but writing
// U+2252 gives 81 E0, so text read with the first code is written back with the second.
const std::vector<Shared> kShared = {
    {{"NEC row 13 approximately equal", U'\u2252', "\x87\x90"}, "\x81\xE0"},
    {{"NEC row 13 because", U'\u2235', "\x87\x9A"}, "\x81\xE6"},
    {{"IBM because", U'\u2235', "\xFA\x5B"}, "\x81\xE6"},
    {{"IBM not sign", U'\uFFE2', "\xFA\x54"}, "\x81\xCA"},
    {{"IBM roman numeral one", U'\u2160', "\xFA\x4A"}, "\x87\x54"},
    {{"IBM numero", U'\u2116', "\xFA\x59"}, "\x87\x82"},
    {{"NEC's IBM first kanji", U'\u7E8A', "\xED\x40"}, "\xFA\x5C"},
    {{"NEC's IBM small roman numeral one", U'\u2170', "\xEE\xEF"}, "\xFA\x40"},
};

// The surrogate 0xD800 and the two values past U+10FFFF are written as numbers because a character
// literal cannot name them.
const std::vector<char32_t> kNoCode = {U'\u0080', U'\u00A0', U'\u20AC', U'\u263A',
                                       0x1F600,   0xD800,    0x110000,  0xFFFFFFFF};
// Besides codes without a character, the list has a lead byte with no trail byte (81), a trail
// byte that is not allowed (81 7F), the empty string, and strings of two valid characters: "12",
// and fullwidth digit two twice. The conversion must take exactly one character and refuse the
// rest.
const std::vector<std::string> kNoCharacter = {"\x80",     "\xA0",
                                               "\xFD",     "\xFF",
                                               "\x81",     "\x85\x40",
                                               "\x81\x7F", "\x81\xFD",
                                               "\x81\x30", "\xEB\x40",
                                               "\xEF\x40", "",
                                               "12",       std::string("\x82\x51\x82\x51")};

// check keeps both counts; main prints them and takes the exit status from failed.
int passed = 0;
int failed = 0;

std::string hex(const std::string& bytes) {
  std::string out;
  // The bytes must be unsigned: where char is signed, 0x81 would be passed as a negative int and
  // print as FFFFFF81, cut short by the buffer. As it is, 81 60 becomes "8160".
  for (unsigned char b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}

// A failure is printed and counted but does not stop the run, so one run shows all the characters
// that differ.
void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
    return;
  }
  ++failed;
  std::printf("FAILED: %s\n", what.c_str());
}

void check_to_sjis(const Pair& p) {
  const auto got = sjis_from_wide(p.wide);
  // An empty optional is unequal to any string, so a missing conversion fails here and is reported
  // as "none".
  check(got == p.code, std::string(p.what) + ": to Shift_JIS gave " + (got ? hex(*got) : "none") +
                           ", not " + hex(p.code));
}

void check_to_wide(const Pair& p) {
  const auto got = wide_from_sjis(p.code);
  // The character is printed as a decimal number: U+FF5E shows as 65374.
  check(got == p.wide, std::string(p.what) + ": from " + hex(p.code) + " gave " +
                           (got ? std::to_string(*got) : "none"));
}

}  // namespace

int main() {
  // Each pair here counts as two checks, one for each direction.
  for (const auto& p : kBothWays) {
    check_to_sjis(p);
    check_to_wide(p);
  }
  for (const auto& p : kOneWay) {
    check_to_sjis(p);
    // Wave dash is written as 81 60, but 81 60 is read as the fullwidth tilde of kBothWays, so the
    // way back must not end at the wave dash.
    check(wide_from_sjis(p.code) != p.wide, std::string(p.what) + ": converts back");
  }
  for (const auto& s : kShared) {
    check_to_wide(s.pair);
    // The same character, now paired with its preferred code, so that check_to_sjis can serve here
    // as well.
    check_to_sjis({s.pair.what, s.pair.wide, s.preferred});
  }
  for (char32_t wc : kNoCode)
    check(!sjis_from_wide(wc), "U+" + std::to_string(wc) + " has no code, yet converted");
  for (const auto& code : kNoCharacter)
    check(!wide_from_sjis(code), hex(code) + " is no character, yet converted");
  std::printf("%d passed, %d failed\n", passed, failed);
  // The exit status is what tells a test runner of a failure; the printed counts are for people.
  return failed == 0 ? 0 : 1;
}
