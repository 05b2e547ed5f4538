// UTF-16 to and from UTF-8, as the Windows console and command line need it: whole characters
// kept, pairs joined, and half a pair or a broken byte marked rather than dropped.
#include "encoding/utf16.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace encoding;

TEST(Utf16, ToUtf8JoinsPairsAndMarksHalves) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
    bool whole;  // no half pair, so the UTF-8 gives the same UTF-16 back
  };
  const Case cases[] = {
      {u"a平\uFFFF", "a平\xEF\xBF\xBF", true},      // the Basic Multilingual Plane
      {u"\xD842\xDFB7", "𠮷", true},                // a pair
      {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF", true},  // the last code point
      {u"a\xD842"
       u"b",
       "a\xEF\xBF\xBD"
       "b",
       false},                                               // a high surrogate alone
      {u"\xDFB7", "\xEF\xBF\xBD", false},                    // a low surrogate alone
      {u"-\xD842", "-\xEF\xBF\xBD", false},                  // a high one cut off by the end
      {u"\xDFB7\xD842", "\xEF\xBF\xBD\xEF\xBF\xBD", false},  // a pair the wrong way round
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8) << c.utf8;
    if (c.whole) {
      EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << c.utf8;
    }
  }
}

TEST(Utf16, FromUtf8MarksEveryBrokenByte) {
  EXPECT_EQ(utf16_from_utf8("a\xE5\xB9"), u"a\xFFFD\xFFFD");          // a character cut short
  EXPECT_EQ(utf16_from_utf8("\xED\xA1\x82"), u"\xFFFD\xFFFD\xFFFD");  // a surrogate in UTF-8
}

TEST(Utf16, JoinsAndAppendsPairs) {
  EXPECT_EQ(join_surrogates(0xD842, 0xDFB7), U'𠮷');
  EXPECT_EQ(join_surrogates(0xD800, 0xDC00), U'\U00010000');
  std::u16string out;
  append_utf16(out, U'\uFFFF');
  append_utf16(out, U'\U00010000');
  EXPECT_EQ(out, u"\uFFFF\xD800\xDC00");
}

}  // namespace
